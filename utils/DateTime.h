#pragma once
// Calendar date-times and time spans in 100-nanosecond ticks. A date-time
// counts ticks from 0001-01-01 00:00:00 and carries its kind: UTC, local
// (the device's time zone) or unspecified.
#include <cstdint>
#include <string>

namespace utils {

class TimeSpan {
public:
    static constexpr int64_t TICKS_PER_MILLISECOND = 10'000;
    static constexpr int64_t TICKS_PER_SECOND = 10'000'000;
    static constexpr int64_t TICKS_PER_MINUTE = 60 * TICKS_PER_SECOND;
    static constexpr int64_t TICKS_PER_HOUR = 60 * TICKS_PER_MINUTE;
    static constexpr int64_t TICKS_PER_DAY = 24 * TICKS_PER_HOUR;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(int64_t ticks) : _ticks(ticks) {}
    constexpr TimeSpan(int hours, int minutes, int seconds)
        : _ticks(hours * TICKS_PER_HOUR + minutes * TICKS_PER_MINUTE + seconds * TICKS_PER_SECOND) {}
    constexpr TimeSpan(int days, int hours, int minutes, int seconds)
        : _ticks(days * TICKS_PER_DAY + hours * TICKS_PER_HOUR + minutes * TICKS_PER_MINUTE +
                 seconds * TICKS_PER_SECOND) {}
    static TimeSpan FromSeconds(double seconds);
    static constexpr TimeSpan Zero() { return TimeSpan(); }

    constexpr int64_t Ticks() const { return _ticks; }
    // Components, truncated toward zero (negative for a negative span).
    constexpr int Days() const { return static_cast<int>(_ticks / TICKS_PER_DAY); }
    constexpr int Hours() const { return static_cast<int>(_ticks / TICKS_PER_HOUR % 24); }
    constexpr int Minutes() const { return static_cast<int>(_ticks / TICKS_PER_MINUTE % 60); }
    constexpr int Seconds() const { return static_cast<int>(_ticks / TICKS_PER_SECOND % 60); }
    constexpr double TotalSeconds() const { return static_cast<double>(_ticks) / TICKS_PER_SECOND; }
    constexpr double TotalMilliseconds() const { return static_cast<double>(_ticks) / TICKS_PER_MILLISECOND; }

    constexpr TimeSpan operator+(TimeSpan other) const { return TimeSpan(_ticks + other._ticks); }
    constexpr TimeSpan operator-(TimeSpan other) const { return TimeSpan(_ticks - other._ticks); }
    constexpr TimeSpan operator-() const { return TimeSpan(-_ticks); }
    constexpr auto operator<=>(const TimeSpan&) const = default;

private:
    int64_t _ticks = 0;
};

enum class DateTimeKind { Unspecified, Utc, Local };

class DateTime {
public:
    constexpr DateTime() = default;
    constexpr DateTime(int64_t ticks, DateTimeKind kind) : _ticks(ticks), _kind(kind) {}
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
             DateTimeKind kind = DateTimeKind::Unspecified);

    // The wall clock (engine::WallClock: the system's, or the run's own) now, in UTC and in the device's time zone.
    static DateTime UtcNow();
    static DateTime Now();

    constexpr int64_t Ticks() const { return _ticks; }
    constexpr DateTimeKind Kind() const { return _kind; }
    int Year() const;
    int Month() const;
    int Day() const;
    int DayOfYear() const;
    int Hour() const { return static_cast<int>(_ticks / TimeSpan::TICKS_PER_HOUR % 24); }
    int Minute() const { return static_cast<int>(_ticks / TimeSpan::TICKS_PER_MINUTE % 60); }
    int Second() const { return static_cast<int>(_ticks / TimeSpan::TICKS_PER_SECOND % 60); }
    int Millisecond() const { return static_cast<int>(_ticks / TimeSpan::TICKS_PER_MILLISECOND % 1000); }

    // Local and unspecified readings are taken as the device's time zone when converted to UTC;
    // UTC and unspecified ones as UTC when converted to local.
    DateTime ToLocalTime() const;
    DateTime ToUniversalTime() const;

    DateTime AddSeconds(double seconds) const;
    DateTime operator+(TimeSpan span) const { return DateTime(_ticks + span.Ticks(), _kind); }
    DateTime operator-(TimeSpan span) const { return DateTime(_ticks - span.Ticks(), _kind); }
    // The difference of the clock readings (kinds are not converted).
    TimeSpan operator-(const DateTime& other) const { return TimeSpan(_ticks - other._ticks); }
    // Equal readings compare equal whatever their kind.
    bool operator==(const DateTime& other) const { return _ticks == other._ticks; }
    auto operator<=>(const DateTime& other) const { return _ticks <=> other._ticks; }

    // "2024-03-05 13:45:12.345" (for messages and tests).
    std::string ToString() const;

private:
    int64_t _ticks = 0;
    DateTimeKind _kind = DateTimeKind::Unspecified;
};

}  // namespace utils
