/*
 * Queues ad events under a mutex and raises them from the queue when the engine enters its Input
 * phase. An implementation posts from whatever thread it is on, and OnFramePhase then runs
 * BeforeDelivery and DeliverPostedEvents in that order, so events posted by the per-frame work
 * reach listeners in the same frame. EventsOf and For together turn a queued format and kind into
 * the one event to invoke.
 */
#include "engine/platform/ads/AdMediation.h"

#include "engine/platform/ads/BuiltInAdNetwork.h"

namespace engine {

const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::Banner:
            return "banner";
    }
    return "interstitial";
}

const char* AdEventKindName(AdEventKind kind) {
    switch (kind) {
        case AdEventKind::Loaded:
            return "loaded";
        case AdEventKind::LoadFailed:
            return "load failed";
        case AdEventKind::Displayed:
            return "displayed";
        case AdEventKind::DisplayFailed:
            return "failed to display";
        case AdEventKind::Hidden:
            return "hidden";
        case AdEventKind::Clicked:
            return "clicked";
        case AdEventKind::RewardReceived:
            return "reward received";
    }
    return "loaded";
}

ui::UIEvent<const std::string&>& AdPlacementEvents::For(AdEventKind kind) {
    switch (kind) {
        case AdEventKind::Loaded:
            return onLoaded;
        case AdEventKind::LoadFailed:
            return onLoadFailed;
        case AdEventKind::Displayed:
            return onDisplayed;
        case AdEventKind::DisplayFailed:
            return onDisplayFailed;
        case AdEventKind::Hidden:
            return onHidden;
        case AdEventKind::Clicked:
            return onClicked;
        case AdEventKind::RewardReceived:
            return onRewardReceived;
    }
    return onLoaded;
}

AdMediation& AdMediation::Current() {
    Engine& engine = Engine::Current();
    // A miss constructs the built-in network, whose constructor loads its settings through
    // Resources.
    if (auto* mediation = engine.FindExtension<AdMediation>()) return *mediation;
    return engine.AddExtension<AdMediation>(std::make_unique<BuiltInAdNetwork>());
}

AdPlacementEvents& AdMediation::EventsOf(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return interstitialEvents;
        case AdFormat::Rewarded:
            return rewardedEvents;
        case AdFormat::Banner:
            return bannerEvents;
    }
    return interstitialEvents;
}

void AdMediation::OnFramePhase(FramePhase phase) {
    // Without this check BeforeDelivery would run in other phases too, and BuiltInAdNetwork would
    // add one frame's delta time to its clock more than once.
    if (phase != FramePhase::Input) return;
    BeforeDelivery();
    DeliverPostedEvents();
}

void AdMediation::Post(AdFormat format, AdEventKind kind, const std::string& adUnitId) {
    std::lock_guard lock(_mutex);
    _posted.push_back({false, format, kind, adUnitId});
}

void AdMediation::PostSdkInitialized() {
    std::lock_guard lock(_mutex);
    // The format and kind are fillers: delivery tests the flag first and ignores them.
    _posted.push_back({true, AdFormat::Interstitial, AdEventKind::Loaded, {}});
}

void AdMediation::DeliverPostedEvents() {
    {
        std::lock_guard lock(_mutex);
        if (_posted.empty()) return;
        // Swapping lets listeners run without the lock. A listener that shows an ad ends up in
        // Post, which would deadlock on the non-recursive mutex; instead its event lands in
        // _posted and waits for the next frame. The clear at the end keeps the swapped-in queue
        // empty.
        _delivering.swap(_posted);
    }
    for (const Posted& event : _delivering) {
        if (event.sdkInitialized) {
            onSdkInitialized.Invoke();
        } else {
            EventsOf(event.format).For(event.kind).Invoke(event.adUnitId);
        }
    }
    _delivering.clear();
}

}  // namespace engine
