#pragma once
// Timestamps relative to the Unix epoch, a replaceable clock, same-day tests
// and English ordinal numbers.
//
// The 32-bit millisecond forms (GetTimestamp / GetServerTimestamp with "ms")
// cannot hold present-day counts (a signed 32-bit count of milliseconds runs
// out 24.8 days after the epoch): they saturate, giving INT32_MAX (or
// INT32_MIN before the epoch). Use GetServerTimestampLong or
// GetTimestampDouble for real millisecond values.
#include <cstdint>
#include <functional>
#include <string>

#include "utils/DateTime.h"

namespace utils {

class TimeUtils {
public:
    static const DateTime Epoch;
    static TimeSpan ServerDeltaTime;
    // The replaceable clock; empty means the system clock.
    static std::function<DateTime()> CurrentGetTimeMethod;
    // Seconds added to every timestamp (times 1000 for milliseconds).
    static int DeltaTime;

    static DateTime GetNow();
    static DateTime Now();
    static DateTime UtcNow();
    static DateTime GetNowWithAnticheat();
    // The same day at 00:00:00, keeping the milliseconds and smaller parts.
    static DateTime ClearTime(const DateTime& time);
    static DateTime GetDateTime(int timestamp);
    static DateTime GetDateTime(double timestamp);
    static DateTime GetDateTimeUTC(int timestamp);
    static float GetDelta(double timestamp);
    // "ms": milliseconds, anything else: seconds.
    static int GetTimestamp(const std::string& type);
    static int GetTimestamp(const DateTime& date);
    static double GetTimestampDouble(const std::string& type);
    static int GetServerTimestamp(const std::string& type);
    static int64_t GetServerTimestampLong(const std::string& type);
    static bool IsSameDayLocal(const DateTime& date0, const DateTime& date1);
    static bool IsSameDayLocal(int timestamp, const DateTime& date1);
    static bool IsSameDayUTC(const DateTime& date0, const DateTime& date1);
    static bool IsSameDayUTC(int timestamp, const DateTime& date1);
    // 1st, 2nd, 3rd, 4th, 11th, 21st ...
    static std::string OrdinalNumber(int num);
};

}  // namespace utils
