#pragma once
// The ad-mediation SDK as the game uses it: an SDK key and an initialisation
// that reports when it is complete; interstitials and rewarded videos that
// are loaded, asked whether they are ready, and shown; a banner that is
// created at a position and shown or hidden. Every placement is named by its
// ad unit id, and every event names the ad unit it concerns.
//
// Events are delivered on the main thread only: an implementation posts them
// (from any thread) and the engine raises them at the start of the next
// frame, before any component updates, in the order they were posted.
//
// The mediation in use is an engine extension. A phone build adds its own
// before first use (engine.AddExtension<AdMediation>(...)); otherwise the
// engine's built-in ad network (BuiltInAdNetwork) serves.
#include <mutex>
#include <string>
#include <vector>

#include "engine/platform/ads/AdTexts.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/UIEvent.h"

namespace engine {

enum class AdFormat { Interstitial, Rewarded, Banner };
enum class AdEventKind { Loaded, LoadFailed, Displayed, DisplayFailed, Hidden, Clicked, RewardReceived };
enum class BannerPosition { BottomCenter };

const char* AdFormatName(AdFormat format);
const char* AdEventKindName(AdEventKind kind);

// The events of one ad format; each listener gets the ad unit id.
struct AdPlacementEvents {
    ui::UIEvent<const std::string&> onLoaded;
    ui::UIEvent<const std::string&> onLoadFailed;
    ui::UIEvent<const std::string&> onDisplayed;
    ui::UIEvent<const std::string&> onDisplayFailed;
    ui::UIEvent<const std::string&> onHidden;
    ui::UIEvent<const std::string&> onClicked;
    ui::UIEvent<const std::string&> onRewardReceived;  // rewarded videos only

    ui::UIEvent<const std::string&>& For(AdEventKind kind);
};

class AdMediation : public EngineExtension {
public:
    // The engine's mediation: the one added to it, else its built-in ad network.
    static AdMediation& Current();

    virtual void SetSdkKey(const std::string& sdkKey) = 0;
    // Starts the SDK; onSdkInitialized is raised once it is ready.
    virtual void InitializeSdk() = 0;

    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    virtual void ShowInterstitial(const std::string& adUnitId) = 0;

    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId) = 0;

    // Creating a banner loads it; it shows once it is loaded and shown.
    virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;

    ui::UIEvent<> onSdkInitialized;
    AdPlacementEvents interstitialEvents;
    AdPlacementEvents rewardedEvents;
    AdPlacementEvents bannerEvents;

    AdPlacementEvents& EventsOf(AdFormat format);

    // The words of the views an implementation draws itself (see AdTexts.h); without a source they are "".
    void SetTextSource(AdTextSource source) { _textSource = std::move(source); }
    std::string Text(AdText text) const { return _textSource ? _textSource(text) : std::string(); }

    // Raises the posted events; the engine calls it at the start of each frame.
    void DeliverPostedEvents();
    void OnFramePhase(FramePhase phase) override;

protected:
    // Any thread. The initialisation event is posted with PostSdkInitialized.
    void Post(AdFormat format, AdEventKind kind, const std::string& adUnitId);
    void PostSdkInitialized();
    // Main thread, at the start of a frame before the posted events are raised:
    // the implementation's own per-frame work.
    virtual void BeforeDelivery() {}

private:
    struct Posted {
        bool sdkInitialized = false;
        AdFormat format = AdFormat::Interstitial;
        AdEventKind kind = AdEventKind::Loaded;
        std::string adUnitId;
    };

    AdTextSource _textSource;
    std::mutex _mutex;
    std::vector<Posted> _posted;
    std::vector<Posted> _delivering;  // reused between frames
};

}  // namespace engine
