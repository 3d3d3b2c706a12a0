#pragma once
// The date and time of day the game reads: when an interstitial may show
// again, which day a prompt last opened, the time stamps of its records. It
// is the system's clock, unless the run follows a clock of its own: a run at
// a fixed time step follows its engine's clock from the moment it started
// (a replay from the moment its recording started), so what the game does by
// the date and time is the same however fast the machine runs it.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Clock;

class WallClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    static TimePoint Now();
    // Milliseconds since the Unix epoch.
    static int64_t NowUnixMs();

    // From now on Now() is `start` plus the seconds `clock` has moved since
    // this call. The clock must outlive the following (UseSystem ends it).
    static void Follow(Clock& clock, TimePoint start);
    static void UseSystem();
    static bool Following();

    // "2025-03-01T09:30:12.345Z" from milliseconds since the Unix epoch, and back (nothing when malformed).
    static std::string FormatUtc(int64_t unixMs);
    static std::optional<int64_t> ParseUtc(std::string_view text);
};

}  // namespace engine
