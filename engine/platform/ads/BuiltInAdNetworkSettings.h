#pragma once
// How the built-in ad network behaves, read from a settings asset
// ({"type": "engine::BuiltInAdNetworkSettings", ...}). Rates are shares
// between 0 and 1, durations seconds of unscaled time. The same seed with the
// same calls gives the same ad events, run after run.
namespace engine {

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
