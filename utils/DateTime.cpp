/*
 * Converts between tick counts and calendar fields by way of whole days counted from 1970-01-01.
 * The constructor turns a date into days and then ticks; the date getters and ToString go back
 * through CivilOf. Conversions between UTC and local time shift the ticks by the device's offset
 * at that instant and change the kind.
 */
#include "utils/DateTime.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "engine/base/Format.h"
#include "engine/runtime/WallClock.h"

namespace utils {

namespace {
// Days from 1970-01-01 to a civil date (proleptic Gregorian), and back.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and the leap
    // day comes last, where it shifts no other month.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Months from March follow a 153-days-per-five-months pattern: 5 March gives (0 + 2) / 5 + 5 -
    // 1 = 4 days since 1 March.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years, or 146097 days. For 1970-01-01 the era is 4 and doe is 135080, so
    // 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

struct Civil {
    int year;
    unsigned month;
    unsigned day;
};

Civil CivilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365; day 0 has doe 135080, so (135080 - 92 + 3 -
    // 0) / 365 = 369, the March-based year 1969.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(y + (m <= 2)), m, d};
}

// Ticks from 0001-01-01 to 1970-01-01.
constexpr int64_t UNIX_EPOCH_TICKS = 621'355'968'000'000'000;

// Rounds down where plain division rounds toward zero: one tick before 1970 must fall on day -1,
// 1969-12-31, not on day 0.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

Civil CivilOf(int64_t ticks) {
    return CivilFromDays(FloorDiv(ticks - UNIX_EPOCH_TICKS, TimeSpan::TICKS_PER_DAY));
}

// The device's offset from UTC at a UTC instant, in seconds.
long LocalOffsetAt(std::time_t utcSeconds) {
    // localtime_r fills this local struct, so calls on several threads share no buffer.
    std::tm local{};
    localtime_r(&utcSeconds, &local);
    return local.tm_gmtoff;
}
}  // namespace

TimeSpan TimeSpan::FromSeconds(double seconds) {
    // Rounds to the nearest tick, so a fraction with no exact binary form does not lose one.
    return TimeSpan(static_cast<int64_t>(std::llround(seconds * TICKS_PER_SECOND)));
}

// Fields are not range-checked: the month must be 1 to 12, while a larger day or hour just adds
// on, so 32 January becomes 1 February.
DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond, DateTimeKind kind)
    : _ticks(UNIX_EPOCH_TICKS +
             DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * TimeSpan::TICKS_PER_DAY +
             hour * TimeSpan::TICKS_PER_HOUR + minute * TimeSpan::TICKS_PER_MINUTE +
             second * TimeSpan::TICKS_PER_SECOND + millisecond * TimeSpan::TICKS_PER_MILLISECOND),
      _kind(kind) {}

DateTime DateTime::UtcNow() {
    using namespace std::chrono;
    auto sinceEpoch = duration_cast<nanoseconds>(engine::WallClock::Now().time_since_epoch()).count();
    // One tick is 100 nanoseconds; a remainder below that is dropped.
    return DateTime(UNIX_EPOCH_TICKS + sinceEpoch / 100, DateTimeKind::Utc);
}

DateTime DateTime::Now() {
    return UtcNow().ToLocalTime();
}

int DateTime::Year() const {
    return CivilOf(_ticks).year;
}

int DateTime::Month() const {
    return static_cast<int>(CivilOf(_ticks).month);
}

int DateTime::Day() const {
    return static_cast<int>(CivilOf(_ticks).day);
}

int DateTime::DayOfYear() const {
    Civil c = CivilOf(_ticks);
    return static_cast<int>(DaysFromCivil(c.year, c.month, c.day) - DaysFromCivil(c.year, 1, 1)) + 1;
}

DateTime DateTime::ToLocalTime() const {
    if (_kind == DateTimeKind::Local) return *this;
    auto utcSeconds = static_cast<std::time_t>(FloorDiv(_ticks - UNIX_EPOCH_TICKS, TimeSpan::TICKS_PER_SECOND));
    // Only the offset lookup uses whole seconds; adding to the ticks keeps the fraction.
    return DateTime(_ticks + LocalOffsetAt(utcSeconds) * TimeSpan::TICKS_PER_SECOND, DateTimeKind::Local);
}

DateTime DateTime::ToUniversalTime() const {
    if (_kind == DateTimeKind::Utc) return *this;
    // The offset at the local reading taken as UTC, then corrected once with the offset there
    // (exact except within the hour a clock change skips or repeats).
    auto guess = static_cast<std::time_t>(FloorDiv(_ticks - UNIX_EPOCH_TICKS, TimeSpan::TICKS_PER_SECOND));
    long offset = LocalOffsetAt(guess);
    // Where +2 h falls back to +1 h at 01:00 UTC, a reading of 01:30 that day first finds +1 h,
    // then +2 h at 00:30 UTC, and becomes 23:30 UTC the day before.
    offset = LocalOffsetAt(guess - offset);
    return DateTime(_ticks - offset * TimeSpan::TICKS_PER_SECOND, DateTimeKind::Utc);
}

DateTime DateTime::AddSeconds(double seconds) const {
    return *this + TimeSpan::FromSeconds(seconds);
}

std::string DateTime::ToString() const {
    Civil c = CivilOf(_ticks);
    return engine::Format("{0:0000}-{1:00}-{2:00} {3:00}:{4:00}:{5:00}.{6:000}", c.year, c.month, c.day, Hour(),
                          Minute(), Second(), Millisecond());
}

}  // namespace utils
