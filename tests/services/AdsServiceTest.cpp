// The ads service on the running App over the built-in ad network, without a
// game controller: start-up, the pacing and the answer of ShowVideo, what
// reaches analytics, rewards, clicks, reloads and focus. (What it does to
// the running game, the banner rule and the faults seen by a player are
// tested with the game, in tests/game.)
#include "services/ads/AdsService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "AnalyticsTestSupport.h"
#include "core/GameSettings.h"
#include "engine/platform/ads/BuiltInAdNetwork.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "services/audio/IMusicService.h"
#include "services/player/IGameOptionsService.h"
#include "services/player/IPlayerDataService.h"
#include "tests/support/AdTestSupport.h"
#include "tests/support/LocalHttpServer.h"
#include "utils/TimeUtils.h"

namespace services::ads {
namespace {

using engine::LogLevel;
using Strings = std::vector<std::string>;

// Seconds and StepUntil turn times into frame counts with this value, so it has to match the frame
// length the harness steps by; otherwise the waits below would cover other spans than they name.
constexpr double FRAME = 1.0 / 30;
// Prefix of the service's own log lines. Matching with it keeps them apart from the network's
// lines, which start with "BuiltInAdNetwork: " and can tell of the same ad.
constexpr const char* SERVICE = "[services::ads::AdsService] ";

// Reads the asset from the source tree on each call, so a test can spoil its copy without touching
// the next one. A file that is missing or is not JSON makes parse throw, which fails the test
// before any App is started.
nlohmann::json ShippedAdsSettings() {
    std::ifstream in(std::filesystem::path(FABULA_SOURCE_DIR) / "content/settings/AdsSettings.json");
    return nlohmann::json::parse(in);
}

// Given by the tests with designated initialisers. A test that names network replaces the whole
// default, seed included, and so repeats .seed = 3; one that names only adsSettings keeps it.
struct RigOptions {
    engine::BuiltInAdNetworkSettings network{.seed = 3};
    // The account values' asset; none: no asset at all.
    std::optional<nlohmann::json> adsSettings = ShippedAdsSettings();
};

// The App on a content folder of its own (the ad account values, the ad
// network's settings, analytics pointed at a closed local port), the
// analytics SDK stand-ins writing to a data folder, and a wall clock that
// moves with the engine's frames.
class AdsRig {
public:
    explicit AdsRig(const RigOptions& options = {}) {
        const auto settings = _content.Path() / "settings";
        std::filesystem::create_directories(settings);
        // With no value the file is left out altogether, which is the "no asset" case. The stream
        // is a temporary, so the text is flushed and the file closed by the end of the statement,
        // well before the App reads it.
        if (options.adsSettings) std::ofstream(settings / "AdsSettings.json") << options.adsSettings->dump();
        testsupport::WriteAdNetworkSettings(settings / "AdNetwork.json", options.network);
        std::ofstream(settings / "AnalyticsSettings.json")
            << R"({"type": "services::analytics::AnalyticsSettings", )"
            << testing::AnalyticsRig::Fields(testing::DEV_KEY, testing::APP_ID,
                                             testsupport::LocalHttpServer::ClosedUrl())
            << "}";
        _root.emplace(_content.Path());
        // The data directory is set before anything opens files in it. AdReports later reads the
        // event file below this same folder.
        engine::Device::SetDataDirectory(_data.Path());
        engine::AnalyticsSdks::Open(_data.Path());

        fabula_testing::AppHarness::Options harness;
        harness.settingsObject = true;
        // The wall clock is tied to the frames before boot, so that times the service takes during
        // start-up and times the tests compute from UtcNow lie on one clock. Forty seconds of
        // waiting then cost only the frames.
        harness.beforeBoot = testsupport::WallClockFollows;
        _harness.emplace(std::move(harness));
        // Returns with the App running, so the tests can fetch services at once. Ads are not
        // necessarily loaded by then; StepUntilLoaded waits for those.
        _harness->StepUntilRunning();
    }
    ~AdsRig() {
        _harness.reset();
        engine::AnalyticsSdks::Close();
        testsupport::WallClockFromTheSystem();
    }

    // The tests need the concrete class for calls such as InitRewarded and LastInterstitialTime.
    // If the App held another implementation, the reference cast would throw std::bad_cast and not
    // give a wrong object.
    AdsService& Ads() { return dynamic_cast<AdsService&>(*core::App::Get<IAdsService>()); }
    engine::BuiltInAdNetwork& Network() {
        return dynamic_cast<engine::BuiltInAdNetwork&>(engine::AdMediation::Current());
    }
    // The running App's own object, not a copy: a delay written here counts for the next
    // ShowVideo, with no restart.
    core::GameSettings& Settings() { return *core::App::GetSettings()->Get<core::GameSettings>(); }
    engine::MemoryLogSink& Log() { return _harness->Log(); }
    engine::Engine& Engine() { return _harness->Engine(); }
    void Step(int frames = 1) { _harness->Step(frames); }
    // Rounds up, so at least the asked time passes: 0.5 s is 15 frames. Zero seconds step no frame
    // at all, which the focus test uses to stay at the moment of start-up.
    void Seconds(double seconds) { Step(static_cast<int>(std::ceil(seconds / FRAME))); }
    // The condition is tested before each frame, so one that already holds costs no time, and once
    // more after the last, so one met by the final frame still counts. The default limit of 20 s
    // is about 600 frames; after that the answer is false and the test's assertion reports it.
    bool StepUntil(const std::function<bool()>& done, double maxSeconds = 20) {
        for (int frame = 0; frame < static_cast<int>(maxSeconds / FRAME) && !done(); ++frame) Step();
        return done();
    }
    // Waits for both video formats, since a shown ad is used up and has to be loaded again before
    // the next request. The banner is not covered; the start-up test waits for it by its log line.
    bool StepUntilLoaded() {
        return StepUntil([this] { return Ads().IsInterstitialReady() && Ads().IsRewardVideoReady(); });
    }
    // An interstitial that is due and loaded: the first one of a run waits for nothing.
    void MakeInterstitialsDue() { Settings().firstInterstitialDelay = 0; }

    // The ad reports AppMetrica received, as "event ad_type placement result" (connection left out).
    Strings AdReports() const {
        // Events are buffered before they are written, so the buffer is flushed first; without it
        // a report just made could be absent. Reading removes nothing: each call gives all reports
        // since the rig was made, in order, and two calls can be compared.
        engine::AnalyticsSdks::EventReporting().SendEventsBuffer();
        Strings reports;
        const auto file = _data.Path() / engine::AnalyticsSdks::FOLDER / engine::AnalyticsSdks::EVENT_REPORTING_FILE;
        for (const auto& e : engine::AnalyticsEventLog::ReadFile(file)) {
            // The log holds the App's other events too; leaving them out lets the tests compare
            // the whole list of ad reports.
            if (!e.name.starts_with("video_ads_")) continue;
            // A parameter that is missing shows as "?" in the line, so the comparison fails with a
            // readable text. One that is there but is no string makes std::get throw.
            auto text = [&](const char* key) {
                for (const auto& [k, v] : e.parameters)
                    if (k == key) return std::get<std::string>(v);
                return std::string("?");
            };
            reports.push_back(e.name + " " + text("ad_type") + " " + text("placement") + " " + text("result"));
        }
        return reports;
    }

    // A tap on one of the ad network's views, as a player's finger would.
    void Tap(const engine::ui::RectTransform* rect) {
        // Fails when the view is not on screen. The assertion leaves only Tap, not the calling
        // test, which goes on with its next line.
        ASSERT_NE(rect, nullptr);
        const engine::Vector2 at = engine::ui::RectCenterOnScreen(rect);
        // Press and release fall on the same point, the middle of the view, so that they make a
        // click and not a drag. The frame after them lets its effects arrive before the test
        // looks.
        engine::ui::EventSystem::Current().PointerDown(at);
        engine::ui::EventSystem::Current().PointerUp(at);
        Step();
    }

private:
    // The order matters: _root is set from _content's path and the App uses both folders, so the
    // folders are declared first and destroyed last. _root and _harness are optional because the
    // constructor has to write the files before it can make them.
    testing::TempDirectory _content;
    testing::PrefsFolder _data;
    std::optional<testsupport::ScopedContentRoot> _root;
    std::optional<fabula_testing::AppHarness> _harness;
};

// Position of the first line that contains the part, or lines.size() when none does. A missing
// line therefore sorts after all the found ones, which the order checks below make use of.
size_t IndexOf(const Strings& lines, const std::string& part) {
    auto found = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != l.npos; });
    return static_cast<size_t>(found - lines.begin());
}

// Compares the places of five log lines to prove the order of start-up. The tracking answer has to
// come before analytics starts, and analytics before the ad SDK.
TEST(AdsServiceTest, StartUpAnswersTrackingThenStartsAnalyticsThenHandsTheKeyAndStartsTheSdk) {
    AdsRig rig;
    const Strings log = rig.Log().Messages();
    const size_t run = IndexOf(log, std::string(SERVICE) + "ADS service run");
    const size_t tracking = IndexOf(log, "TrackingAuthorization: no prompt on this platform; answered Authorized");
    const size_t analytics = IndexOf(log, "Device: made identifier");  // the event-reporting provider starting
    const size_t sdk = IndexOf(log, "BuiltInAdNetwork: initialising");
    const size_t initialised = IndexOf(log, std::string(SERVICE) + "ADS -> SDK initialised");
    // Only the last line is checked for being there. The chain run < tracking < analytics < sdk <
    // initialised then covers the rest: a line that was not found would have index log.size() and
    // break one of the comparisons.
    ASSERT_LT(initialised, log.size()) << ::testing::PrintToString(log);
    EXPECT_LT(run, tracking);
    EXPECT_LT(tracking, analytics);
    EXPECT_LT(analytics, sdk);
    EXPECT_LT(sdk, initialised);
    EXPECT_FALSE(rig.Log().Contains(LogLevel::Warning, "without an SDK key"));
    auto& analyticsService =
        dynamic_cast<analytics::AnalyticsService&>(*core::App::Get<analytics::IAnalyticsService>());
    EXPECT_EQ(analyticsService.Providers().size(), 3u);

    // Initialisation prepares the interstitial, the rewarded video and the banner.
    ASSERT_TRUE(rig.StepUntilLoaded());
    EXPECT_TRUE(rig.Log().Contains(std::string(SERVICE) + "OnInterstitialLoadedEvent"));
    // Waited for on its own, as StepUntilLoaded knows nothing of the banner. It has to be loaded
    // before the next check, or the missing view would prove nothing about hiding.
    EXPECT_TRUE(rig.StepUntil([&] { return rig.Log().Contains("BuiltInAdNetwork: banner loaded"); }));
    // Without a game controller there is no level to judge the banner by: it stays hidden.
    EXPECT_EQ(rig.Network().Views().Banner(), nullptr);
}

// Three ways of having no usable values, each on an App of its own. In all of them the error names
// the reason, the network is not initialised, requests are refused, and analytics has its three
// providers as in a normal start.
TEST(AdsServiceTest, WithoutUsableAccountValuesTheAdsStayOffAndAnalyticsStillStarts) {
    struct Case {
        const char* name;
        std::optional<nlohmann::json> settings;
        const char* error;
    };
    nlohmann::json badKey = ShippedAdsSettings();
    // Besides being malformed, this text is easy to find again: the log is searched for it below,
    // to show that the error names the field and does not quote the value.
    badKey["sdkKey"] = "not a key";
    nlohmann::json badUnit = ShippedAdsSettings();
    // The right length, sixteen hexadecimal digits, but in capitals, so it is the lower-case rule
    // alone that turns it away.
    badUnit["rewardedAdUnitId"] = "ABCDEF0123456789";
    const Case cases[] = {
        {"no asset", std::nullopt, "settings/AdsSettings.json is missing; ads stay off"},
        {"malformed key", badKey,
         "settings/AdsSettings.json: sdkKey is not 86 URL-safe base64 characters (letters, digits, - and _); ads "
         "stay off"},
        {"malformed unit id", badUnit,
         "settings/AdsSettings.json: rewardedAdUnitId is not 16 lowercase hexadecimal digits; ads stay off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsRig rig({.adsSettings = c.settings});
        EXPECT_TRUE(rig.Log().Contains(LogLevel::Error, std::string(SERVICE) + c.error))
            << ::testing::PrintToString(rig.Log().Messages(LogLevel::Error));
        EXPECT_FALSE(rig.Ads().IsConfigured());
        // Gives an initialisation that was wrongly begun time to finish, so that the next check
        // does not pass merely by being early.
        rig.Seconds(2);
        EXPECT_FALSE(rig.Network().IsInitialized());
        EXPECT_FALSE(rig.Log().Contains("not a key"));
        EXPECT_FALSE(rig.Log().Contains("ABCDEF0123456789"));
        auto& analytics = dynamic_cast<analytics::AnalyticsService&>(*core::App::Get<analytics::IAnalyticsService>());
        EXPECT_EQ(analytics.Providers().size(), 3u);
        // Nothing is ever loaded: the requests are answered as such.
        int notReady = 0;
        rig.Ads().OnAdNotReady().Add({&rig, "count", [&] { ++notReady; }});
        EXPECT_FALSE(rig.Ads().ShowVideo(true, "add_coins_after_level", {}, false));
        EXPECT_EQ(notReady, 1);
        // Without this the request below could answer true, as an interstitial that is not yet due
        // does. Once due, it has to answer false because there is nothing to show.
        rig.MakeInterstitialsDue();
        EXPECT_FALSE(rig.Ads().ShowVideo(false, "after_level", {}, false));
        EXPECT_FALSE(rig.Ads().IsVideoPlaying());
    }
}

// One row of the hold-back test. The two conditions are alternatives: a row with either one met
// expects the ad, and only the row with neither expects none.
struct HoldBackCase {
    const char* name;
    float firstInterstitialDelay;
    int levelsRunCount;
    bool shown;
};

// The limit for level starts lies between the rows: 2 starts are too few, 3 are enough even with
// 120 s still to wait. In the second row there are no starts at all, and the 0.5 s have passed
// while the ads were loading.
TEST(AdsServiceTest, TheFirstInterstitialWaitsForEnoughRunningTimeOrEnoughLevelStarts) {
    const HoldBackCase cases[] = {
        {"neither yet", 120, 2, false},
        {"enough running time", 0.5f, 0, true},
        {"enough level starts", 120, 3, true},
    };
    for (const HoldBackCase& c : cases) {
        SCOPED_TRACE(c.name);
        AdsRig rig;
        ASSERT_TRUE(rig.StepUntilLoaded());
        rig.Settings().firstInterstitialDelay = c.firstInterstitialDelay;
        core::App::Get<player::IPlayerDataService>()->SetLevelsRunCount(c.levelsRunCount);
        // The reference moment starts interstitialDelay in the past: the delay test passes at once.
        EXPECT_TRUE(rig.Ads().ShowVideo(false, "before_level", {}, false));
        // ShowVideo answers true in all three rows, so its result does not tell whether an ad
        // came; IsVideoPlaying does, and it is set before the call returns. The network shows the
        // ad a frame later, hence the step before the next check.
        EXPECT_EQ(rig.Ads().IsVideoPlaying(), c.shown);
        rig.Step();
        EXPECT_EQ(rig.Network().IsShowingAd(), c.shown);
        EXPECT_EQ(rig.AdReports(), c.shown ? (Strings{"video_ads_available interstitial before_level success",
                                                      "video_ads_started interstitial before_level start"})
                                           : Strings{});
    }
}

// Shows one interstitial, closes it, and asks again twice: first inside the 30 s wait, then after
// it. A request that comes too early is no failure, so it answers true and leaves no report
// behind.
TEST(AdsServiceTest, AnInterstitialTenSecondsAfterTheLastClosedOneIsNotDueAndReportsNothing) {
    AdsRig rig({.network = {.interstitialCloseDelay = 1, .seed = 3}});
    ASSERT_TRUE(rig.StepUntilLoaded());
    rig.MakeInterstitialsDue();
    ASSERT_TRUE(rig.Ads().ShowVideo(false, "after_level", {}, false));
    // Longer than the 1 s this network holds its close back, so the ad is closed as a player could
    // close it.
    rig.Seconds(1.5);
    rig.Network().Close();
    rig.Step();
    ASSERT_FALSE(rig.Ads().IsVideoPlaying());
    // The next ad has to be loaded before the early request; otherwise a missing ad, and not the
    // wait, could be what keeps the screen empty.
    ASSERT_TRUE(rig.StepUntilLoaded());
    rig.Seconds(2);  // the watch outcome is sent after its second of grace
    const Strings before = rig.AdReports();
    ASSERT_EQ(before.back(), "video_ads_watch interstitial after_level watched");

    // At least 12 s since the close with the 2 s above, plus the time of the reload: still short
    // of 30 s.
    rig.Seconds(10);
    EXPECT_TRUE(rig.Ads().ShowVideo(false, "after_level", {}, false));
    rig.Step();
    EXPECT_FALSE(rig.Network().IsShowingAd());
    EXPECT_EQ(rig.AdReports(), before);
    // 30 s after the close it is due again.
    rig.Seconds(20);
    EXPECT_TRUE(rig.Ads().ShowVideo(false, "after_level", {}, false));
    rig.Step();
    EXPECT_TRUE(rig.Network().IsShowingAd());
}

// A fill rate of 0 means that no load ever brings an ad. False is the answer for an ad that was
// due and could not be shown, in contrast to the true of one that was merely not due, and only
// this case is reported.
TEST(AdsServiceTest, ADueInterstitialWithNothingLoadedAnswersFalseAndReportsNotAvailable) {
    AdsRig rig({.network = {.fillRate = 0, .seed = 3}});
    rig.Seconds(2);
    rig.MakeInterstitialsDue();
    EXPECT_FALSE(rig.Ads().ShowVideo(false, "before_lose_dialog", {}, false));
    EXPECT_FALSE(rig.Ads().IsVideoPlaying());
    EXPECT_EQ(rig.AdReports(), Strings{"video_ads_available interstitial before_lose_dialog not_available"});
}

// Pins the order inside one call: all the handlers of OnAdNotReady run first, then the report goes
// out. The reward callback stays stored although no ad was shown, so HasPendingReward holds and
// nothing is paid.
TEST(AdsServiceTest, ARewardedRequestWithNothingLoadedCallsEveryHandlerBeforeItsReportAndKeepsTheCallback) {
    AdsRig rig({.network = {.fillRate = 0, .seed = 3}});
    rig.Seconds(2);
    Strings seenByHandlers;
    for (const char* id : {"first", "second"})
        rig.Ads().OnAdNotReady().Add({&rig, id, [&, id] {
                                          // Counts the reports at the moment the handler runs.
                                          // AdReports flushes the buffer first, so 0 means that
                                          // the report was not yet made, not that it was waiting
                                          // to be written.
                                          seenByHandlers.push_back(std::string(id) + " saw " +
                                                                   std::to_string(rig.AdReports().size()) + " reports");
                                      }});
    int rewards = 0;
    EXPECT_FALSE(rig.Ads().ShowVideo(true, "add_coins_after_level", {&rig, "reward", [&] { ++rewards; }}, false));
    EXPECT_EQ(seenByHandlers, (Strings{"first saw 0 reports", "second saw 0 reports"}));
    EXPECT_EQ(rig.AdReports(), Strings{"video_ads_available rewarded add_coins_after_level not_available"});
    EXPECT_TRUE(rig.Ads().HasPendingReward());
    EXPECT_EQ(rewards, 0);
}

// Taps the shown ad twice and closes it, for both kinds of video. The service has to report the
// first tap and keep the second to itself.
TEST(AdsServiceTest, OnlyTheFirstClickOfAShownAdIsReported) {
    for (bool rewarded : {false, true}) {
        SCOPED_TRACE(rewarded ? "rewarded" : "interstitial");
        AdsRig rig({.network = {.interstitialCloseDelay = 0, .seed = 3}});
        ASSERT_TRUE(rig.StepUntilLoaded());
        rig.MakeInterstitialsDue();
        const char* placement = rewarded ? "add_continue_level_free" : "hide_level_list";
        ASSERT_TRUE(rig.Ads().ShowVideo(rewarded, placement, {}, false));
        rig.Step();
        // This tap decides the outcome: "clicked" is reported here, and the close that follows
        // cannot replace it as long as the analytics guard is in place.
        rig.Tap(rig.Network().Views().Card());
        // The analytics service drops outcomes after the first it sends; lifted here, so a
        // second report of the ads service would show.
        core::App::Get<analytics::IAnalyticsService>()->SetIgnoreWatch(false);
        rig.Tap(rig.Network().Views().Card());
        // Closes through the button on screen, where other tests call Network().Close(). The 2 s
        // that follow let the outcome of the close go out, which is held for a second.
        rig.Tap(rig.Network().Views().CloseButton());
        rig.Seconds(2);
        const std::string kind = rewarded ? "rewarded" : "interstitial";
        EXPECT_EQ(rig.AdReports(), (Strings{"video_ads_available " + kind + " " + placement + " success",
                                            "video_ads_started " + kind + " " + placement + " start",
                                            "video_ads_watch " + kind + " " + placement + " clicked",
                                            // the close, which the lifted guard lets through
                                            "video_ads_watch " + kind + " " + placement + " watched"}));
        // Proves that both taps reached the ad. Without it a second tap that missed the card would
        // also leave a single "clicked" report, and the test would pass for the wrong reason.
        EXPECT_EQ(rig.Log().CountContaining("BuiltInAdNetwork: " + kind + " clicked"), 2u);
        EXPECT_FALSE(rig.Ads().IsVideoPlaying());
    }
}

struct BackToBackCase {
    const char* name;
    bool firstRewarded;   // the first ad (else an interstitial)
    bool secondRewarded;  // the ad shown a third of a second after the first one's close
    bool secondClicked;   // the player taps the second ad before closing it
};

// The first ad's outcome is still waiting out its second when the next ad shows: neither is lost,
// neither takes the other's place.
TEST(AdsServiceTest, EveryShownAdGetsExactlyOneOutcomeAlsoWhenTheNextFollowsWithinASecond) {
    const BackToBackCase cases[] = {
        {"an interstitial, then a rewarded video", false, true, false},
        {"an interstitial, then a rewarded video tapped", false, true, true},
        {"a rewarded video, then an interstitial", true, false, false},
        {"a rewarded video, then another tapped", true, true, true},
    };
    for (const BackToBackCase& c : cases) {
        SCOPED_TRACE(c.name);
        // No load time, so the second ad is there at once, and a video of 0.2 s, so the 0.5 s each
        // ad is on screen run past its end.
        AdsRig rig({.network = {.loadLatency = 0, .interstitialCloseDelay = 0, .rewardedDuration = 0.2f, .seed = 3}});
        ASSERT_TRUE(rig.StepUntilLoaded());
        rig.MakeInterstitialsDue();
        // Lifts the wait after an interstitial and the extra one after a rewarded video. With
        // either in force a second interstitial would not be due so soon, and the rows could not
        // follow each other within a second.
        rig.Settings().interstitialDelay = 0;
        rig.Settings().addInterstitialDelayAfterReward = 0;
        const std::string first = c.firstRewarded ? "add_coins_after_level" : "before_lose_dialog";
        const std::string second = c.secondRewarded ? "add_continue_level_free" : "before_level";
        ASSERT_TRUE(rig.Ads().ShowVideo(c.firstRewarded, first, {}, false));
        rig.Seconds(0.5);
        rig.Network().Close();
        rig.Step();
        ASSERT_FALSE(rig.Ads().IsVideoPlaying());
        // With the frame after the close this makes about 0.33 s, so the first ad's outcome still
        // has some two thirds of its second to wait when the next ad is asked for.
        rig.Seconds(0.3);
        ASSERT_TRUE(rig.StepUntilLoaded());
        ASSERT_TRUE(rig.Ads().ShowVideo(c.secondRewarded, second, {}, false));
        rig.Step();
        ASSERT_TRUE(rig.Network().IsShowingAd());
        if (c.secondClicked) rig.Tap(rig.Network().Views().Card());
        rig.Seconds(0.5);
        rig.Network().Close();
        rig.Seconds(2);
        const std::string firstKind = c.firstRewarded ? "rewarded" : "interstitial";
        const std::string secondKind = c.secondRewarded ? "rewarded" : "interstitial";
        // The first ad's outcome is expected before the second ad's "available", though its second
        // was not over. The next show therefore has to bring it out early, under the first ad's
        // own kind and placement, and not let it wait or be overwritten.
        EXPECT_EQ(rig.AdReports(), (Strings{"video_ads_available " + firstKind + " " + first + " success",
                                            "video_ads_started " + firstKind + " " + first + " start",
                                            "video_ads_watch " + firstKind + " " + first + " watched",
                                            "video_ads_available " + secondKind + " " + second + " success",
                                            "video_ads_started " + secondKind + " " + second + " start",
                                            "video_ads_watch " + secondKind + " " + second +
                                                (c.secondClicked ? " clicked" : " watched")}));
    }
}

// A tap on the ad opens the advertiser's page; the ad still covers the game until it is closed, and a
// rewarded one still pays.
TEST(AdsServiceTest, AClickedAdCoversTheGameUntilItIsClosedAndARewardedOneStillPays) {
    for (bool rewarded : {false, true}) {
        SCOPED_TRACE(rewarded ? "rewarded" : "interstitial");
        // The close delay of 0 concerns the interstitial and the 1 s countdown the rewarded video,
        // so one network setting serves both rounds.
        AdsRig rig({.network = {.interstitialCloseDelay = 0, .rewardedDuration = 1, .seed = 3}});
        ASSERT_TRUE(rig.StepUntilLoaded());
        rig.MakeInterstitialsDue();
        auto* music = core::App::Get<audio::IMusicService>();
        int rewards = 0;
        ASSERT_TRUE(
            rig.Ads().ShowVideo(rewarded, "add_coins_after_level", {&rig, "reward", [&] { ++rewards; }}, false));
        rig.Step();
        rig.Tap(rig.Network().Views().Card());
        rig.Seconds(1.5);  // the video's countdown ends after the click
        // Half a second past the countdown and after a click, the ad is still up and the music
        // still off. Neither the click nor the end of the video may resume the game; only the
        // close does.
        EXPECT_TRUE(rig.Network().IsShowingAd());
        EXPECT_TRUE(rig.Ads().IsVideoPlaying());
        EXPECT_FALSE(music->IsEnabled());
        EXPECT_FALSE(rig.Log().Contains(std::string(SERVICE) + "Resume game after ads"));
        // The reward is paid when the video ends, with the ad still on screen. An interstitial
        // pays nothing, even though the same callback was handed over with it.
        EXPECT_EQ(rewards, rewarded ? 1 : 0);
        rig.Network().Close();
        rig.Step();
        EXPECT_FALSE(rig.Ads().IsVideoPlaying());
        EXPECT_TRUE(music->IsEnabled());
        rig.Seconds(2);
        const std::string kind = rewarded ? "rewarded" : "interstitial";
        // The ad was clicked first and closed later, yet "clicked" is the last report: the close
        // adds no "watched" after it.
        EXPECT_EQ(rig.AdReports().back(), "video_ads_watch " + kind + " add_coins_after_level clicked");
    }
}

// Nothing asked for while an ad covers the game takes over its placement or its reward, and no
// second ad is put on screen over it (regaining focus from the advertiser's page asks for one).
TEST(AdsServiceTest, WhileAnAdCoversTheGameNoOtherIsShownAndItKeepsItsPlacementAndReward) {
    AdsRig rig({.network = {.interstitialCloseDelay = 0, .rewardedDuration = 1, .seed = 3}});
    ASSERT_TRUE(rig.StepUntilLoaded());
    rig.MakeInterstitialsDue();
    // With all waits lifted the interstitials below are due, so the ad on screen is the one thing
    // left that can hold them back.
    rig.Settings().interstitialDelay = 0;
    rig.Settings().addInterstitialDelayAfterReward = 0;
    Strings paid;
    ASSERT_TRUE(rig.Ads().ShowVideo(true, "add_continue_level_free",
                                    {&rig, "continue", [&] { paid.push_back("continue"); }}, false));
    rig.Step();
    // Past the 1 s countdown, so the reward has been paid and the callback is gone. A pending
    // reward would by itself stop the request made on regaining focus, and the check of the log
    // line would fail.
    rig.Seconds(2);
    // An interstitial is loaded, so the refusals below are not for want of an ad. It has to be
    // loaded still after them.
    ASSERT_TRUE(rig.Ads().IsInterstitialReady());
    rig.Engine().SetApplicationFocused(false);
    rig.Engine().SetApplicationFocused(true);  // no reward is pending any more, so this one asks
    // The two kinds answer differently while an ad is up: the interstitial request gets true, like
    // one that is not due, the rewarded one false, since its reward cannot be earned now.
    EXPECT_TRUE(rig.Ads().ShowVideo(false, "hide_setting_window", {}, false));
    EXPECT_FALSE(
        rig.Ads().ShowVideo(true, "add_coins_after_level", {&rig, "coins", [&] { paid.push_back("coins"); }}, false));
    EXPECT_TRUE(
        rig.Log().Contains(std::string(SERVICE) + "ADS -> An ad covers the game; application_resume is not shown"));
    rig.Step();
    EXPECT_EQ(rig.Ads().Source(), "add_continue_level_free");
    EXPECT_TRUE(rig.Ads().IsInterstitialReady());  // not used up
    // The refused rewarded request must not leave its callback behind, unlike a request that finds
    // nothing loaded. Were it kept, the end of a later video could pay "coins" for it.
    EXPECT_FALSE(rig.Ads().HasPendingReward());
    rig.Network().Close();
    rig.Seconds(2);
    EXPECT_EQ(paid, Strings{"continue"});
    // Three reports, all of the first ad. The refused requests leave no trace here, not even a
    // "not_available".
    EXPECT_EQ(rig.AdReports(), (Strings{"video_ads_available rewarded add_continue_level_free success",
                                        "video_ads_started rewarded add_continue_level_free start",
                                        "video_ads_watch rewarded add_continue_level_free watched"}));
}

// Callers may write a placement in any case. It is lowered once at the start of ShowVideo, so the
// log line, Source() and the analytics reports all show "before_level" for "Before_Level".
TEST(AdsServiceTest, SourcesAreLowerCasedBeforeUse) {
    AdsRig rig;
    ASSERT_TRUE(rig.StepUntilLoaded());
    rig.MakeInterstitialsDue();
    ASSERT_TRUE(rig.Ads().ShowVideo(false, "Before_Level", {}, false));
    EXPECT_TRUE(rig.Log().Contains(std::string(SERVICE) + "ADS -> Try show video: before_level | rewarded: False"));
    EXPECT_EQ(rig.Ads().Source(), "before_level");
    rig.Step();  // displayed
    EXPECT_EQ(rig.AdReports(), (Strings{"video_ads_available interstitial before_level success",
                                        "video_ads_started interstitial before_level start"}));
}

struct RewardCase {
    const char* name;
    bool watchedToTheEnd;
    int rewards;
};

// Follows a rewarded video from the show to the next interstitial. Closing early costs the reward
// but not the hold: both rows wait the same time for the next interstitial.
TEST(AdsServiceTest, ARewardedVideoPaysOnlyWhenItEndsAndHoldsTheNextInterstitialBack) {
    const RewardCase cases[] = {{"watched to the end", true, 1}, {"closed early", false, 0}};
    for (const RewardCase& c : cases) {
        SCOPED_TRACE(c.name);
        AdsRig rig({.network = {.rewardedDuration = 2, .seed = 3}});
        ASSERT_TRUE(rig.StepUntilLoaded());
        rig.MakeInterstitialsDue();
        int rewards = 0;
        ASSERT_TRUE(rig.Ads().ShowVideo(true, "add_coins_after_level", {&rig, "reward", [&] { ++rewards; }}, false));
        EXPECT_TRUE(rig.Ads().IsVideoPlaying());
        // The video lasts 2 s, so 2.5 s run past its end and 1 s stops halfway.
        rig.Seconds(c.watchedToTheEnd ? 2.5 : 1);
        rig.Network().Close();
        rig.Step();
        const utils::DateTime closedAt = utils::TimeUtils::UtcNow();
        EXPECT_EQ(rewards, c.rewards);
        EXPECT_EQ(rig.Ads().HasPendingReward(), !c.watchedToTheEnd);  // an early close keeps the callback
        EXPECT_FALSE(rig.Ads().IsVideoPlaying());
        // The stored time is set 15 s ahead of the close, into the future. Adding the usual 30 s
        // to it gives 45 s without a second clock. One frame of tolerance covers the step between
        // the close and the reading of closedAt.
        EXPECT_NEAR((rig.Ads().LastInterstitialTime() - closedAt).TotalSeconds(), 15, FRAME);
        rig.Seconds(2);
        // Expected for the early close as well: "watched" tells that the ad was closed without a
        // click, not that the reward was earned.
        EXPECT_EQ(rig.AdReports().back(), "video_ads_watch rewarded add_coins_after_level watched");

        // interstitialDelay 30 + addInterstitialDelayAfterReward 15 from the close: not due at 44 s, due at 46 s.
        ASSERT_TRUE(rig.StepUntilLoaded());
        auto secondsSinceClose = [&] { return (utils::TimeUtils::UtcNow() - closedAt).TotalSeconds(); };
        // The reload has already taken some time, so only the rest is waited: after 5 s, for
        // example, 39 s more. The check thus falls at 44 s whatever the loading took.
        rig.Seconds(44 - secondsSinceClose());
        EXPECT_TRUE(rig.Ads().ShowVideo(false, "win_dialog_continue", {}, false));
        EXPECT_FALSE(rig.Ads().IsVideoPlaying());
        rig.Seconds(46 - secondsSinceClose());
        EXPECT_TRUE(rig.Ads().ShowVideo(false, "win_dialog_continue", {}, false));
        EXPECT_TRUE(rig.Ads().IsVideoPlaying());
        // The interstitials pay nothing, not even in the row where the rewarded callback is still
        // pending.
        EXPECT_EQ(rewards, c.rewards);
    }
}

// Runs once for each setting of the player. The ad turns the music off in both; at its end the
// player's option decides, so music that was off must not start playing because of an ad.
TEST(AdsServiceTest, AnAdPausesTheMusicAndItsEndPlaysItAgainOnlyWhenThePlayerHasItOn) {
    for (bool musicOn : {true, false}) {
        SCOPED_TRACE(musicOn ? "music on" : "music off");
        AdsRig rig({.network = {.interstitialCloseDelay = 0, .seed = 3}});
        ASSERT_TRUE(rig.StepUntilLoaded());
        rig.MakeInterstitialsDue();
        auto* music = core::App::Get<audio::IMusicService>();
        // Both are set: the option is what the player chose, the service's flag is what is in
        // force now. The flag is false during the ad in either case, so it cannot serve to restore
        // the state.
        core::App::Get<player::IGameOptionsService>()->SetMusicOn(musicOn);
        music->SetIsEnabled(musicOn);
        ASSERT_TRUE(rig.Ads().ShowVideo(false, "hide_setting_window", {}, false));
        EXPECT_TRUE(rig.Log().Contains(std::string(SERVICE) + "Pause game for ads"));
        // No frame has passed since ShowVideo: the pause is part of the call and does not wait for
        // the ad to appear.
        EXPECT_FALSE(music->IsEnabled());
        rig.Step();
        rig.Network().Close();
        rig.Step();
        EXPECT_TRUE(rig.Log().Contains(std::string(SERVICE) + "Resume game after ads"));
        EXPECT_EQ(music->IsEnabled(), musicOn);
    }
}

// Lets every load fail and watches for growth: the number of listeners, the peak of running
// routines and the pace of the retries have to be the same after half a minute as at the start.
TEST(AdsServiceTest, AFailedLoadIsRetriedEveryThreeSecondsWithoutAnythingPilingUp) {
    AdsRig rig({.network = {.loadLatency = 0.5f, .loadFailureRate = 1, .seed = 3}});
    // Passes start-up and the first failure, so that the counts taken next describe the steady
    // rhythm of retries.
    rig.Seconds(5);
    auto& network = rig.Network();
    auto listeners = [&] {
        size_t count = 0;
        for (engine::AdFormat format : {engine::AdFormat::Interstitial, engine::AdFormat::Rewarded})
            for (engine::AdEventKind kind : {engine::AdEventKind::Loaded, engine::AdEventKind::LoadFailed,
                                             engine::AdEventKind::Hidden, engine::AdEventKind::Clicked})
                count += static_cast<size_t>(network.EventsOf(format).For(kind).ListenerCount());
        return count;
    };
    // The most routines running at once over `seconds` of frames.
    auto mostRoutines = [&](double seconds) {
        // Takes the peak and not the count at one moment, since routines come and go within a
        // cycle. The 3.5 s window spans one whole attempt, so both measurements see the same
        // phases.
        size_t most = 0;
        for (int frame = 0; frame < static_cast<int>(seconds / FRAME); ++frame) {
            rig.Step();
            most = std::max(most, rig.Engine().Routines().Count());
        }
        return most;
    };
    const size_t subscribed = listeners();
    const size_t failedBefore = rig.Log().CountContaining(std::string(SERVICE) + "OnInterstitialFailedEvent");
    const size_t routinesAtFirst = mostRoutines(3.5);  // one attempt: 3 s of waiting, 0.5 s of loading
    // Preparing the rewarded placement again meanwhile adds no listener and no second reload.
    for (int again = 0; again < 4; ++again) {
        // The first failed load already has its retry running. Preparing the placement again may
        // start one more load at once, but must not subscribe a second time or set up a second
        // chain of retries.
        rig.Ads().InitRewarded();
        rig.Seconds(7);
    }
    const size_t routinesAtLast = mostRoutines(3.5);
    // 10 attempts in 35 s.
    const size_t failed = rig.Log().CountContaining(std::string(SERVICE) + "OnInterstitialFailedEvent") - failedBefore;
    // The time between is 3.5 + 4 x 7 + 3.5 = 35 s, and an attempt takes 3 + 0.5 s, which makes
    // 10. One more or less is allowed, for an attempt that falls on either edge.
    EXPECT_GE(failed, 9u);
    EXPECT_LE(failed, 11u);
    // Each preparation was one attempt more, and the retries went on at their own pace.
    EXPECT_EQ(rig.Log().CountContaining("BuiltInAdNetwork: rewarded load failed (network error)"),
              rig.Log().CountContaining("BuiltInAdNetwork: interstitial load failed (network error)") + 4);
    EXPECT_EQ(routinesAtLast, routinesAtFirst);
    EXPECT_EQ(listeners(), subscribed);
    // A failed banner is left alone: it was tried once.
    EXPECT_EQ(rig.Log().CountContaining("BuiltInAdNetwork: banner load failed"), 1u);
    EXPECT_FALSE(rig.Ads().IsVideoPlaying());
}

// Here the load succeeds and the display fails. ShowVideo has already answered true and paused the
// game when the failure arrives a frame later, so the service has to undo the pause by itself.
TEST(AdsServiceTest, AnAdThatFailsToDisplayResumesAtOnceReloadsAndARewardedOneSaysItWasNotReady) {
    for (bool rewarded : {false, true}) {
        SCOPED_TRACE(rewarded ? "rewarded" : "interstitial");
        AdsRig rig({.network = {.displayFailureRate = 1, .seed = 3}});
        ASSERT_TRUE(rig.StepUntilLoaded());
        rig.MakeInterstitialsDue();
        int notReady = 0;
        rig.Ads().OnAdNotReady().Add({&rig, "count", [&] { ++notReady; }});
        // Taken before the attempt, to show below that an ad nobody saw does not move the time
        // from which the next interstitial is counted.
        const utils::DateTime clock = rig.Ads().LastInterstitialTime();
        EXPECT_TRUE(rig.Ads().ShowVideo(rewarded, "lose_dialog_lose_it", {}, false));  // it was handed to the SDK
        EXPECT_TRUE(rig.Ads().IsVideoPlaying());
        rig.Step();
        EXPECT_FALSE(rig.Ads().IsVideoPlaying());
        EXPECT_TRUE(core::App::Get<audio::IMusicService>()->IsEnabled());
        // Only the rewarded round calls the handler: there the player asked for the video and is
        // owed an answer, while an interstitial that fails is passed over.
        EXPECT_EQ(notReady, rewarded ? 1 : 0);
        EXPECT_EQ(rig.Log().Contains(std::string(SERVICE) + "InterstitialFailedToDisplayEvent"), !rewarded);
        EXPECT_TRUE(rig.StepUntilLoaded());  // loaded again
        rig.Seconds(2);
        // Reported as the failure it was, with no start and no outcome, and nothing held back by it.
        const std::string kind = rewarded ? "rewarded" : "interstitial";
        // One report in all: "success" must not have been sent when the ad was handed over, as the
        // display could still fail.
        EXPECT_EQ(rig.AdReports(), Strings{"video_ads_available " + kind + " lose_dialog_lose_it not_available"});
        EXPECT_EQ(rig.Ads().LastInterstitialTime(), clock);
        EXPECT_TRUE(rig.Ads().ShowVideo(false, "lose_dialog_restart", {}, false));
        EXPECT_TRUE(rig.Ads().IsVideoPlaying());  // due at once: tried again
    }
}

// One row of the focus test. runningSeconds is the time stepped after the App has started, and
// offered is whether regaining focus has to ask for an interstitial.
struct FocusCase {
    const char* name;
    double runningSeconds;
    bool rewardPending;
    bool offered;
};

TEST(AdsServiceTest, RegainingFocusOffersAnInterstitialAfterTheFirstSecondUnlessARewardIsPending) {
    const FocusCase cases[] = {
        {"within the first second", 0, false, false},
        {"later", 2, false, true},
        {"later, a reward pending", 2, true, false},
    };
    for (const FocusCase& c : cases) {
        SCOPED_TRACE(c.name);
        // With nothing to load, no ad comes up to disturb the check, and the rewarded request of
        // the last row keeps its callback pending, which is the very state that row needs.
        AdsRig rig({.network = {.fillRate = 0, .seed = 3}});
        rig.Seconds(c.runningSeconds);
        if (c.rewardPending) rig.Ads().ShowVideo(true, "add_coins_after_level", {&rig, "reward", [] {}}, false);
        // Focus has to be lost first, so that the second call is a change and counts as regaining
        // it.
        rig.Engine().SetApplicationFocused(false);
        rig.Engine().SetApplicationFocused(true);
        // Looks for the attempt and not for an ad: the line is logged when the service starts to
        // handle the request, so it is there even though nothing is loaded.
        EXPECT_EQ(rig.Log().Contains(std::string(SERVICE) + "ADS -> Try show video: application_resume | rewarded: "
                                                            "False"),
                  c.offered);
    }
}

// Goes through an interstitial with a click, a rewarded video watched to its end and the hiding of
// the banner, then searches the whole log for the four shipped values. The rig uses the same asset
// by default, so these are the values in use.
TEST(AdsServiceTest, NoAccountValueReachesTheLogOverEveryKindOfAd) {
    const nlohmann::json shipped = ShippedAdsSettings();
    {
        AdsRig rig({.network = {.interstitialCloseDelay = 0, .rewardedDuration = 0.5f, .seed = 3}});
        ASSERT_TRUE(rig.StepUntilLoaded());
        rig.MakeInterstitialsDue();
        rig.Ads().ShowVideo(false, "after_level", {}, false);
        rig.Step();
        rig.Tap(rig.Network().Views().Card());
        rig.Network().Close();
        ASSERT_TRUE(rig.StepUntilLoaded());
        rig.Ads().ShowVideo(true, "add_coins_after_level", {}, false);
        rig.Seconds(1);
        rig.Network().Close();
        rig.Ads().HideBanner();
        rig.Seconds(2);
        // Guards the loop below, which would pass on an empty log without having compared
        // anything.
        EXPECT_GT(rig.Log().Messages().size(), 20u);
        for (const std::string& line : rig.Log().Messages())
            for (const char* key : {"sdkKey", "interstitialAdUnitId", "rewardedAdUnitId", "bannerAdUnitId"})
                EXPECT_EQ(line.find(shipped[key].get<std::string>()), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace services::ads
