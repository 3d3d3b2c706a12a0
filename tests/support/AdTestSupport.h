#pragma once
// Shared by the tests that run the ads service: the built-in ad network's
// settings asset written from its record, and a wall clock (which paces
// interstitials) that moves with the engine's manual clock.
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/platform/ads/BuiltInAdNetworkSettings.h"
#include "engine/runtime/Engine.h"
#include "utils/TimeUtils.h"

namespace testsupport {

inline void WriteAdNetworkSettings(const std::filesystem::path& file, const engine::BuiltInAdNetworkSettings& n) {
    std::ofstream(file) << nlohmann::json{
        {"type", "engine::BuiltInAdNetworkSettings"},
        {"fillRate", n.fillRate},
        {"loadLatency", n.loadLatency},
        {"loadFailureRate", n.loadFailureRate},
        {"displayFailureRate", n.displayFailureRate},
        {"interstitialCloseDelay", n.interstitialCloseDelay},
        {"rewardedDuration", n.rewardedDuration},
        {"seed", n.seed}}.dump(2);
}

// From now on the wall clock reads a fixed morning plus the engine clock's seconds since this call.
inline void WallClockFollows(engine::Engine& engine) {
    const utils::DateTime start(2025, 3, 1, 9, 0, 0, 0, utils::DateTimeKind::Utc);
    engine::Clock* clock = &engine.GetClock();
    const double origin = clock->NowSeconds();
    utils::TimeUtils::CurrentGetTimeMethod = [start, clock, origin] {
        return start.AddSeconds(clock->NowSeconds() - origin);
    };
}

inline void WallClockFromTheSystem() {
    utils::TimeUtils::CurrentGetTimeMethod = &utils::TimeUtils::GetNow;
}

}  // namespace testsupport
