// The wall clock of a run at a fixed step follows the run's own clock.
#include "engine/runtime/WallClock.h"

#include <gtest/gtest.h>

#include <chrono>

#include "engine/runtime/Clock.h"

namespace engine {
namespace {

TEST(WallClockTest, FollowingAClockItMovesOnlyWithItFromTheGivenStart) {
    ManualClock clock;
    clock.Set(500);                       // the following counts from where the clock is
    const int64_t start = 1740821412345;  // 2025-03-01T09:30:12.345Z
    WallClock::Follow(clock, WallClock::TimePoint{std::chrono::milliseconds(start)});
    EXPECT_TRUE(WallClock::Following());
    EXPECT_EQ(WallClock::NowUnixMs(), start);
    clock.Advance(90.5);
    EXPECT_EQ(WallClock::NowUnixMs(), start + 90500);
    EXPECT_EQ(WallClock::FormatUtc(WallClock::NowUnixMs()), "2025-03-01T09:31:42.845Z");
    WallClock::UseSystem();
    EXPECT_FALSE(WallClock::Following());
    const auto system = std::chrono::system_clock::now();
    EXPECT_LT(std::chrono::abs(WallClock::Now() - system), std::chrono::minutes(1));
}

}  // namespace
}  // namespace engine
