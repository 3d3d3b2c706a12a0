#pragma once
// The game's advertising: a banner, interstitials at fixed moments of play
// (named by a placement string) and rewarded videos the player asks for.
#include <string_view>

#include "core/Delegate.h"
#include "core/MulticastDelegate.h"

namespace services::ads {

// Handed the reward when a rewarded video reports it.
using RewardCallback = core::Delegate<void()>;
// Raised when a rewarded video was asked for and cannot be shown.
using AdNotReadyHandlers = core::MulticastDelegate<void()>;

class IAdsService {
public:
    virtual ~IAdsService() = default;

    // Prepares the interstitial, rewarded and banner placements, in this order.
    virtual void AllInit() = 0;
    virtual void InitRewarded() = 0;
    virtual bool IsRewardVideoReady() const = 0;
    // True when an ad was shown or an interstitial was not due; false when a due
    // placement (or a rewarded request) had nothing loaded. While an ad covers
    // the game nothing else is shown: an interstitial is answered as not due, a
    // rewarded video as not shown. An empty callback keeps the one stored earlier.
    virtual bool ShowVideo(bool rewarded, std::string_view source, const RewardCallback& rewardCallback,
                           bool ignoreTimeout) = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    virtual bool IsVideoPlaying() const = 0;
    virtual AdNotReadyHandlers& OnAdNotReady() = 0;
    virtual void SetOnAdNotReady(AdNotReadyHandlers handlers) = 0;
};

}  // namespace services::ads
