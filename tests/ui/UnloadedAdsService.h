#pragma once
#include <string_view>

#include "core/Service.h"
#include "services/ads/IAdsService.h"

namespace ui::testing {

// An ads service without an ad network: nothing ever loads, so every rewarded
// request is refused and reported to the OnAdNotReady handlers.
class UnloadedAdsService : public core::Service, public services::ads::IAdsService {
public:
    void AllInit() override {}
    void InitRewarded() override {}
    bool IsRewardVideoReady() const override { return false; }
    bool ShowVideo(bool rewarded, std::string_view, const services::ads::RewardCallback&, bool) override {
        if (rewarded) _onAdNotReady.Invoke();
        return false;
    }
    void ShowBanner() override {}
    void HideBanner() override {}
    bool IsVideoPlaying() const override { return false; }
    services::ads::AdNotReadyHandlers& OnAdNotReady() override { return _onAdNotReady; }
    void SetOnAdNotReady(services::ads::AdNotReadyHandlers handlers) override { _onAdNotReady = std::move(handlers); }

private:
    services::ads::AdNotReadyHandlers _onAdNotReady;
};

}  // namespace ui::testing
