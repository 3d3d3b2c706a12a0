#pragma once
// Unix-time conversion and the countdown text ("1 DAYS 01:01:01", "01:02:05", "01:15").
#include <cstdint>
#include <string>

#include "utils/DateTime.h"

namespace utils {

class DateTimeExtensions {
public:
    static const DateTime Epoch;

    static DateTime FromUnixTime(int64_t unixTime);
    // Whole seconds from the epoch to the date's clock reading (no time-zone conversion).
    static int64_t ToUnixTime(const DateTime& date);
    // A span that has run out (negative) reads as "00:00", like a countdown at its end.
    static std::string TimeSpanToString(const TimeSpan& timeSpan);
    static std::string TimeSpanToString(int timeSpanInSeconds);
    // Seconds from 0001-01-01 00:00 to the date.
    static double TotalSeconds(const DateTime& date);
};

}  // namespace utils
