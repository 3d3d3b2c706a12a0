/*
 * Answers every time query from one process-wide record: the system clock when no clock is
 * followed, otherwise the start moment plus the seconds the followed clock has advanced. Follow
 * and UseSystem replace that record whole, and no lock guards it. FormatUtc and ParseUtc don't
 * touch it; they convert between Unix milliseconds and UTC text.
 */
#include "engine/runtime/WallClock.h"

#include <cstdio>
#include <ctime>
#include <string>

#include "engine/runtime/Clock.h"

namespace engine {

namespace {
struct Followed {
    Clock* clock = nullptr;
    double origin = 0;  // the clock's reading when the following began
    WallClock::TimePoint start;
};
Followed& State() {
    static Followed followed;
    return followed;
}
}  // namespace

WallClock::TimePoint WallClock::Now() {
    const Followed& followed = State();
    if (!followed.clock) return std::chrono::system_clock::now();
    const std::chrono::duration<double> elapsed(followed.clock->NowSeconds() - followed.origin);
    return followed.start + std::chrono::duration_cast<std::chrono::system_clock::duration>(elapsed);
}

int64_t WallClock::NowUnixMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(Now().time_since_epoch()).count();
}

void WallClock::Follow(Clock& clock, TimePoint start) {
    State() = {&clock, clock.NowSeconds(), start};
}

void WallClock::UseSystem() {
    State() = {};
}

bool WallClock::Following() {
    return State().clock != nullptr;
}

std::string WallClock::FormatUtc(int64_t unixMs) {
    // Rounds down rather than towards zero, so millis stays within 0 to 999: -1 gives seconds -1
    // and millis 999, printed as 1969-12-31T23:59:59.999Z.
    int64_t seconds = unixMs >= 0 ? unixMs / 1000 : -((-unixMs + 999) / 1000);
    int millis = static_cast<int>(unixMs - seconds * 1000);
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
    return text;
}

std::optional<int64_t> WallClock::ParseUtc(std::string_view text) {
    if (text.size() != 24) return std::nullopt;
    std::tm utc{};
    int millis = 0;
    char zone = 0;
    // sscanf needs a terminated string, which a string_view does not promise.
    std::string copy(text);
    if (std::sscanf(copy.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3d%c", &utc.tm_year, &utc.tm_mon, &utc.tm_mday,
                    &utc.tm_hour, &utc.tm_min, &utc.tm_sec, &millis, &zone) != 8 ||
        zone != 'Z')
        return std::nullopt;
    // tm counts years from 1900 and months from 0: 2025-03 becomes 125 and 2.
    utc.tm_year -= 1900;
    utc.tm_mon -= 1;
    return static_cast<int64_t>(timegm(&utc)) * 1000 + millis;
}

}  // namespace engine
