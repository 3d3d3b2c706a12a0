/*
 * Checks calendar, countdown, ordinal and timestamp helpers against fixed dates. The helpers read
 * static state: a replaceable clock, two offsets and the process time zone. Tests that depend on
 * these set them first, and the fixture puts them back afterwards so that nothing leaks into the
 * next test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>

#include "utils/DateTimeExtensions.h"
#include "utils/TimeUtils.h"

namespace {

using utils::DateTime;
using utils::DateTimeKind;
using utils::TimeSpan;
using utils::TimeUtils;

// Pins the replaceable clock and the device's time zone for one test.
class TimeUtilsTest : public ::testing::Test {
protected:
    // An unset TZ and an empty one are different settings, so the flag remembers which it was.
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        _savedTz = tz ? tz : "";
        _hadTz = tz != nullptr;
    }
    void TearDown() override {
        TimeUtils::CurrentGetTimeMethod = &TimeUtils::GetNow;
        TimeUtils::DeltaTime = 0;
        TimeUtils::ServerDeltaTime = TimeSpan();
        if (_hadTz)
            setenv("TZ", _savedTz.c_str(), 1);
        else
            unsetenv("TZ");
        // The C library takes up the changed TZ when tzset runs.
        tzset();
    }
    // POSIX zone strings count hours west of UTC as positive, so "XXX-1" lies one hour east.
    static void SetZone(const char* posixZone) {
        setenv("TZ", posixZone, 1);
        tzset();
    }
    static void FixClock(DateTime utc) {
        // Captured by value, because the clock function outlives this call.
        TimeUtils::CurrentGetTimeMethod = [utc] { return utc; };
    }

private:
    std::string _savedTz;
    bool _hadTz = false;
};

TEST_F(TimeUtilsTest, ClearTimeKeepsTheDayAndTheMilliseconds) {
    DateTime cleared = TimeUtils::ClearTime(DateTime(2024, 3, 5, 13, 45, 12, 345));
    EXPECT_EQ(cleared.ToString(), "2024-03-05 00:00:00.345");
}

// Hours appear from 3600 seconds and days from 86400. For example 90061 is 86400 + 3600 + 60 + 1,
// hence 1 DAYS 01:01:01. Negative spans show as zero.
TEST_F(TimeUtilsTest, CountdownTextByMagnitude) {
    struct Case {
        int seconds;
        const char* text;
    } cases[] = {{59, "00:59"},
                 {75, "01:15"},
                 {3600, "01:00:00"},
                 {3725, "01:02:05"},
                 {86400, "1 DAYS 00:00:00"},
                 {90061, "1 DAYS 01:01:01"},
                 {12 * 86400 + 5, "12 DAYS 00:00:05"},
                 {0, "00:00"},
                 {-30, "00:00"},
                 {-90061, "00:00"}};
    for (const Case& c : cases) EXPECT_EQ(utils::DateTimeExtensions::TimeSpanToString(c.seconds), c.text) << c.seconds;
}

// Numbers ending in 11, 12 or 13 take "th" although their last digit alone would suggest
// otherwise, so 111 is 111th but 101 is 101st.
TEST_F(TimeUtilsTest, OrdinalSuffixes) {
    struct Case {
        int num;
        const char* text;
    } cases[] = {{0, "0th"},     {1, "1st"},     {2, "2nd"},     {3, "3rd"},    {4, "4th"},
                 {11, "11th"},   {12, "12th"},   {13, "13th"},   {21, "21st"},  {22, "22nd"},
                 {101, "101st"}, {111, "111th"}, {112, "112th"}, {113, "113th"}};
    for (const Case& c : cases) EXPECT_EQ(TimeUtils::OrdinalNumber(c.num), c.text);
}

TEST_F(TimeUtilsTest, SameDayNeedsTheSameYearToo) {
    DateTime a(2023, 6, 1, 10, 0, 0, 0, DateTimeKind::Utc);
    DateTime b(2024, 5, 31, 10, 0, 0, 0, DateTimeKind::Utc);  // 2024 is a leap year: day 152 in both
    // Guards the premise: with different day numbers the check below would pass without proving
    // that the year is compared.
    ASSERT_EQ(a.DayOfYear(), b.DayOfYear());
    EXPECT_FALSE(TimeUtils::IsSameDayUTC(a, b));
}

// One hour east, 23:30 on the 5th becomes 00:30 on the 6th and 00:30 becomes 01:30, so both fall
// on the same local day.
TEST_F(TimeUtilsTest, LocalAndUtcDaysDifferAcrossMidnight) {
    SetZone("XXX-1");  // one hour east of UTC
    DateTime lateUtc(2024, 3, 5, 23, 30, 0, 0, DateTimeKind::Utc);
    DateTime earlyUtc(2024, 3, 6, 0, 30, 0, 0, DateTimeKind::Utc);
    EXPECT_TRUE(TimeUtils::IsSameDayLocal(lateUtc, earlyUtc));
    EXPECT_FALSE(TimeUtils::IsSameDayUTC(lateUtc, earlyUtc));
    EXPECT_EQ(lateUtc.ToLocalTime().ToString(), "2024-03-06 00:30:00.000");
    EXPECT_EQ(lateUtc.ToLocalTime().ToUniversalTime(), lateUtc);
}

TEST_F(TimeUtilsTest, TimestampsFromTheReplaceableClockWithOffsets) {
    FixClock(DateTime(2024, 1, 1, 0, 0, 0, 500, DateTimeKind::Utc));
    const int64_t seconds = 1704067200;
    EXPECT_EQ(TimeUtils::GetTimestamp(""), seconds);  // 0.5 rounds to the even number
    EXPECT_EQ(TimeUtils::GetTimestamp("s"), seconds);
    EXPECT_DOUBLE_EQ(TimeUtils::GetTimestampDouble("ms"), seconds * 1000.0 + 500);
    // DeltaTime is in seconds, so the millisecond forms gain 10000 from it.
    TimeUtils::DeltaTime = 10;
    EXPECT_EQ(TimeUtils::GetTimestamp("seconds"), seconds + 10);
    EXPECT_EQ(TimeUtils::GetServerTimestampLong("ms"), seconds * 1000 + 500 + 10000);
    TimeUtils::ServerDeltaTime = TimeSpan(0, 1, 0);
    // Server time adds both offsets, one minute and ten seconds.
    EXPECT_EQ(TimeUtils::GetServerTimestamp(""), seconds + 60 + 10);
    // A given date replaces the clock but still gains DeltaTime; the server offset set above stays
    // out.
    EXPECT_EQ(TimeUtils::GetTimestamp(DateTime(1970, 1, 2, 0, 0, 0, 0, DateTimeKind::Utc)), 86400 + 10);
}

// The start of 2024 is 1704067200000 ms, far above the 32-bit maximum of 2147483647, and the start
// of 1969 is -31536000000 ms, below the minimum. Both stop at the limit instead of wrapping.
TEST_F(TimeUtilsTest, ThirtyTwoBitMillisecondFormsSaturate) {
    FixClock(DateTime(2024, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc));
    EXPECT_EQ(TimeUtils::GetTimestamp("ms"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(TimeUtils::GetServerTimestamp("ms"), std::numeric_limits<int32_t>::max());
    FixClock(DateTime(1970, 1, 2, 0, 0, 0, 0, DateTimeKind::Utc));  // still within range
    EXPECT_EQ(TimeUtils::GetTimestamp("ms"), 86'400'000);
    FixClock(DateTime(1969, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc));
    EXPECT_EQ(TimeUtils::GetTimestamp("ms"), std::numeric_limits<int32_t>::min());
}

TEST_F(TimeUtilsTest, UnixTimeConversions) {
    using utils::DateTimeExtensions;
    EXPECT_EQ(DateTimeExtensions::FromUnixTime(86400).ToString(), "1970-01-02 00:00:00.000");
    // The fraction is dropped, not rounded, and the Local kind does not shift the result.
    EXPECT_EQ(DateTimeExtensions::ToUnixTime(DateTime(1970, 1, 1, 0, 0, 1, 999, DateTimeKind::Local)), 1);
    // Seconds count from the first day of year 1, so the second day gives 86400.
    EXPECT_DOUBLE_EQ(DateTimeExtensions::TotalSeconds(DateTime(1, 1, 2)), 86400.0);
    EXPECT_EQ(TimeUtils::GetDateTimeUTC(60).ToString(), "1970-01-01 00:01:00.000");
    EXPECT_EQ(TimeUtils::GetDateTime(1.5).ToString(), "1970-01-01 00:00:01.500");
}

}  // namespace
