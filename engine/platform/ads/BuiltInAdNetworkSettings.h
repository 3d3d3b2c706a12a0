#pragma once
// How the built-in ad network behaves, read from a settings asset
// ({"type": "engine::BuiltInAdNetworkSettings", ...}). Rates are shares
// between 0 and 1, durations seconds of unscaled time. The same seed with the
// same calls gives the same ad events, run after run.
#include <optional>
#include <string_view>

namespace engine {

// A fault forced on the network over its settings (the --ad-fault launch
// option), to see the game play on when ads do not come.
enum class AdFault {
    None,
    NoFill,          // every load finds no ad (fill rate 0)
    FailedLoads,     // every load fails as on a broken connection
    FailedDisplays,  // every show fails to display
};

// "none", "no-fill", "failed-loads", "failed-displays".
std::string_view AdFaultName(AdFault fault);
std::optional<AdFault> ParseAdFault(std::string_view name);

struct BuiltInAdNetworkSettings {
    float fillRate = 1;                // share of loads that find an ad
    float loadLatency = 0.5f;          // from a load (or a banner's creation) to its result
    float loadFailureRate = 0;         // share of loads that fail as on a broken connection
    float displayFailureRate = 0;      // share of shows that fail to display
    float interstitialCloseDelay = 3;  // until the interstitial's close button appears
    float rewardedDuration = 5;        // the rewarded video's countdown
    int seed = 0;                      // 0: the run's seed (new every run, the recorded one in a replay)
};

}  // namespace engine
