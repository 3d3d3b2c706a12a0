/*
 * Moves between dates and Unix seconds by adding or subtracting Epoch, and writes a span as text
 * whose form depends on its largest non-zero part.
 */
#include "utils/DateTimeExtensions.h"

#include "engine/base/Format.h"

namespace utils {

const DateTime DateTimeExtensions::Epoch(1970, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc);

DateTime DateTimeExtensions::FromUnixTime(int64_t unixTime) {
    // The sum keeps Epoch's kind, so the result is UTC.
    return Epoch + TimeSpan(unixTime * TimeSpan::TICKS_PER_SECOND);
}

int64_t DateTimeExtensions::ToUnixTime(const DateTime& date) {
    // The division drops part seconds toward zero, so half a second before the epoch also gives 0.
    return (date - Epoch).Ticks() / TimeSpan::TICKS_PER_SECOND;
}

std::string DateTimeExtensions::TimeSpanToString(const TimeSpan& timeSpan) {
    if (timeSpan.Ticks() < 0) return "00:00";
    if (timeSpan.Days() > 0)
        return engine::Format("{0} DAYS {1:00}:{2:00}:{3:00}", timeSpan.Days(), timeSpan.Hours(), timeSpan.Minutes(),
                              timeSpan.Seconds());
    if (timeSpan.Hours() > 0)
        return engine::Format("{0:00}:{1:00}:{2:00}", timeSpan.Hours(), timeSpan.Minutes(), timeSpan.Seconds());
    return engine::Format("{0:00}:{1:00}", timeSpan.Minutes(), timeSpan.Seconds());
}

std::string DateTimeExtensions::TimeSpanToString(int timeSpanInSeconds) {
    // The seconds may exceed 59, as the span only sums ticks: 90061 reads as "1 DAYS 01:01:01".
    return TimeSpanToString(TimeSpan(0, 0, 0, timeSpanInSeconds));
}

double DateTimeExtensions::TotalSeconds(const DateTime& date) {
    return static_cast<double>(date.Ticks()) / TimeSpan::TICKS_PER_SECOND;
}

}  // namespace utils
