/*
 * Converts between DateTime values and counts of seconds or milliseconds from the Unix epoch,
 * compares calendar days and forms English ordinals. Current-time timestamps start at UtcNow,
 * which reads the replaceable clock, are measured from Epoch, rounded when the result is an
 * integer, and then shifted by DeltaTime. The server variants also add ServerDeltaTime before
 * measuring. The clock and both offsets are shared static state, so changing one affects later
 * calls everywhere.
 */
#include "utils/TimeUtils.h"

#include <cmath>
#include <limits>

namespace utils {

const DateTime TimeUtils::Epoch(1970, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc);
TimeSpan TimeUtils::ServerDeltaTime;
std::function<DateTime()> TimeUtils::CurrentGetTimeMethod = &TimeUtils::GetNow;
int TimeUtils::DeltaTime = 0;

namespace {
bool IsMilliseconds(const std::string& type) {
    return type == "ms";
}

// Nearest integer, halves to the even one.
double RoundHalfEven(double value) {
    return std::nearbyint(value);  // the default rounding mode is to nearest, ties to even
}

// Converting an out-of-range double to int is undefined in C++, so both limits are tested before
// the cast: 3e9 gives 2147483647.
int SaturateToInt(double value) {
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int>(value);
}

double Since(const DateTime& from, const DateTime& to, bool milliseconds) {
    TimeSpan span = to - from;
    return milliseconds ? span.TotalMilliseconds() : span.TotalSeconds();
}

// The 1000.0 literal makes the product a double, so a large DeltaTime cannot overflow int here.
double Offset(bool milliseconds) {
    return milliseconds ? TimeUtils::DeltaTime * 1000.0 : TimeUtils::DeltaTime;
}
}  // namespace

DateTime TimeUtils::GetNow() {
    return DateTime::UtcNow();
}

DateTime TimeUtils::Now() {
    return CurrentGetTimeMethod ? CurrentGetTimeMethod().ToLocalTime() : GetNow();
}

DateTime TimeUtils::UtcNow() {
    return CurrentGetTimeMethod ? CurrentGetTimeMethod().ToUniversalTime() : DateTime::UtcNow();
}

DateTime TimeUtils::GetNowWithAnticheat() {
    return DateTime::Now();
}

DateTime TimeUtils::ClearTime(const DateTime& time) {
    return time - TimeSpan(time.Hour(), time.Minute(), time.Second());
}

DateTime TimeUtils::GetDateTime(int timestamp) {
    return (Epoch + TimeSpan(0, 0, 0, timestamp)).ToLocalTime();
}

DateTime TimeUtils::GetDateTime(double timestamp) {
    return Epoch.AddSeconds(timestamp);
}

DateTime TimeUtils::GetDateTimeUTC(int timestamp) {
    return Epoch + TimeSpan(0, 0, 0, timestamp);
}

// Positive when the timestamp lies in the past. The subtraction stays in double until the end,
// because a float near 1.7 billion can only step by 128 seconds.
float TimeUtils::GetDelta(double timestamp) {
    return static_cast<float>(Since(Epoch, UtcNow(), false) - timestamp + DeltaTime);
}

int TimeUtils::GetTimestamp(const std::string& type) {
    bool ms = IsMilliseconds(type);
    // Rounding comes before the offset, and the order matters for halves: 10.5 with DeltaTime 1
    // gives 10 + 1 = 11, while rounding 11.5 would give 12.
    return SaturateToInt(RoundHalfEven(Since(Epoch, UtcNow(), ms)) + Offset(ms));
}

int TimeUtils::GetTimestamp(const DateTime& date) {
    return SaturateToInt(RoundHalfEven(Since(Epoch, date.ToUniversalTime(), false)) + DeltaTime);
}

double TimeUtils::GetTimestampDouble(const std::string& type) {
    bool ms = IsMilliseconds(type);
    return Since(Epoch, UtcNow(), ms) + Offset(ms);
}

int TimeUtils::GetServerTimestamp(const std::string& type) {
    bool ms = IsMilliseconds(type);
    return SaturateToInt(RoundHalfEven(Since(Epoch, UtcNow() + ServerDeltaTime, ms)) + Offset(ms));
}

int64_t TimeUtils::GetServerTimestampLong(const std::string& type) {
    bool ms = IsMilliseconds(type);
    // Both parts are converted to 64 bits before adding, so present-day millisecond counts fit
    // without saturating.
    return static_cast<int64_t>(RoundHalfEven(Since(Epoch, UtcNow() + ServerDeltaTime, ms))) +
           static_cast<int64_t>(Offset(ms));
}

bool TimeUtils::IsSameDayLocal(const DateTime& date0, const DateTime& date1) {
    DateTime a = date0.ToLocalTime(), b = date1.ToLocalTime();
    // The day number repeats every year, so the year must match too.
    return a.DayOfYear() == b.DayOfYear() && a.Year() == b.Year();
}

bool TimeUtils::IsSameDayLocal(int timestamp, const DateTime& date1) {
    return IsSameDayLocal(GetDateTime(timestamp), date1);
}

bool TimeUtils::IsSameDayUTC(const DateTime& date0, const DateTime& date1) {
    DateTime a = date0.ToUniversalTime(), b = date1.ToUniversalTime();
    return a.DayOfYear() == b.DayOfYear() && a.Year() == b.Year();
}

bool TimeUtils::IsSameDayUTC(int timestamp, const DateTime& date1) {
    return IsSameDayUTC(GetDateTimeUTC(timestamp), date1);
}

std::string TimeUtils::OrdinalNumber(int num) {
    // The tens digit decides first: 112 has tens 1 and stays "112th", while 22 has tens 2 and
    // becomes "22nd".
    int tens = num / 10 % 10;
    int units = num % 10;
    const char* suffix = "th";
    if (tens != 1) {
        if (units == 1)
            suffix = "st";
        else if (units == 2)
            suffix = "nd";
        else if (units == 3)
            suffix = "rd";
    }
    return std::to_string(num) + suffix;
}

}  // namespace utils
