/*
 * Checks that ad events posted from worker threads are queued and raised on the main thread, ahead
 * of the frame's component updates. A fake mediation answers each load from a short-lived thread,
 * listeners note what arrives, and a probe component records how much had arrived when it was
 * updated. The test's own thread acts as the main thread and moves time on with StepFrames, so
 * nothing is delivered until it asks for a frame.
 */
#include "engine/platform/ads/AdMediation.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

// A mediation whose SDK answers on a thread of its own, as vendors' SDKs do:
// every load is answered "loaded" from a worker thread.
class WorkerThreadMediation final : public AdMediation {
public:
    void SetSdkKey(const std::string&) override {}
    void InitializeSdk() override {
        // Joining at once means the event is posted before the call returns. That makes the order
        // of events the order of calls, and the thread can't outlive the object it captured.
        std::thread([this] { PostSdkInitialized(); }).join();
    }
    void LoadInterstitial(const std::string& id) override { Answer(AdFormat::Interstitial, id); }
    bool IsInterstitialReady(const std::string&) const override { return false; }
    void ShowInterstitial(const std::string&) override {}
    void LoadRewardedAd(const std::string& id) override { Answer(AdFormat::Rewarded, id); }
    bool IsRewardedAdReady(const std::string&) const override { return false; }
    void ShowRewardedAd(const std::string&) override {}
    void CreateBanner(const std::string& id, BannerPosition) override { Answer(AdFormat::Banner, id); }
    void ShowBanner(const std::string&) override {}
    void HideBanner(const std::string&) override {}

private:
    void Answer(AdFormat format, const std::string& id) {
        std::thread([this, format, id] { Post(format, AdEventKind::Loaded, id); }).join();
    }
};

// Notes, at its first Update of each frame, how many events had arrived by then.
class UpdateProbe : public Component {
public:
    // Borrowed, and read without a null check in Update, so it must be set before the first frame
    // is stepped.
    const std::vector<std::string>* events = nullptr;
    std::vector<size_t> seenAtUpdate;

protected:
    void Update() override { seenAtUpdate.push_back(events->size()); }
};

TEST(AdMediationTest, EventsPostedOnAnyThreadArriveOnTheMainThreadBeforeTheFramesUpdatesInOrder) {
    Engine engine(std::make_unique<ManualClock>());
    AdMediation& mediation = engine.AddExtension<AdMediation>(std::make_unique<WorkerThreadMediation>());
    EXPECT_EQ(&AdMediation::Current(), &mediation);
    std::vector<std::string> events;
    const std::thread::id main = std::this_thread::get_id();
    bool allOnMain = true;
    auto note = [&](const std::string& what) {
        // Once false it stays false, so a single event on another thread is enough to fail the
        // check at the end.
        allOnMain = allOnMain && std::this_thread::get_id() == main;
        events.push_back(what);
    };
    mediation.onSdkInitialized.AddListener([&] { note("initialised"); });
    mediation.interstitialEvents.onLoaded.AddListener([&](const std::string& id) { note("interstitial " + id); });
    mediation.rewardedEvents.onLoaded.AddListener([&](const std::string& id) { note("rewarded " + id); });
    mediation.bannerEvents.onLoaded.AddListener([&](const std::string& id) { note("banner " + id); });
    auto* probe = GameObject::Create("Probe")->AddComponent<UpdateProbe>();
    probe->events = &events;

    // The loads are called in another order than the listeners were added, so the expected list
    // shows that events come out as posted and not grouped by format.
    mediation.InitializeSdk();
    mediation.LoadRewardedAd("r1");
    mediation.CreateBanner("b1", BannerPosition::BottomCenter);
    mediation.LoadInterstitial("i1");
    EXPECT_TRUE(events.empty());  // nothing is raised inside the call or on the SDK's thread
    engine.StepFrames(1, 1.0 / 30);
    EXPECT_EQ(events, (std::vector<std::string>{"initialised", "rewarded r1", "banner b1", "interstitial i1"}));
    EXPECT_TRUE(allOnMain);
    // One update in the frame, and it saw all four events; had they been raised after the updates,
    // it would have seen 0.
    EXPECT_EQ(probe->seenAtUpdate, std::vector<size_t>{4});
    engine.StepFrames(1, 1.0 / 30);
    // A second frame raises nothing again, so delivered events have left the queue.
    EXPECT_EQ(events.size(), 4u);
}

}  // namespace
}  // namespace engine
