#include "services/analytics/AnalyticsService.h"

#include <gtest/gtest.h>

#include <thread>

#include "AnalyticsTestSupport.h"
#include "services/analytics/AppsFlyerProvider.h"
#include "services/analytics/FireBaseProvider.h"
#include "services/analytics/YandexMetricaProvider.h"
#include "tests/support/LocalHttpServer.h"

namespace services::analytics {
namespace {

using engine::LogLevel;
using testing::AnalyticsRig;
using testsupport::LocalHttpServer;

// The expected log lines are built as this prefix plus the message, so a match also proves which
// class logged it.
constexpr const char* SERVICE = "[services::analytics::AnalyticsService] ";

// The ad outcomes AppMetrica received, as "placement ad_type result".
std::vector<std::string> WatchOutcomes(const AnalyticsRig& rig) {
    // The outcomes come back in the order they were sent. Reading them flushes the SDK's buffer
    // first, so an empty result means nothing was sent, not that something is still in memory.
    std::vector<std::string> outcomes;
    for (const auto& e : rig.Reported()) {
        if (e.name != "video_ads_watch") continue;
        // The text relies on placement, ad type and result being the first three parameters in
        // that order. std::get throws if one of them stops being a string, which fails the test.
        outcomes.push_back(std::get<std::string>(e.parameters[0].second) + " " +
                           std::get<std::string>(e.parameters[1].second) + " " +
                           std::get<std::string>(e.parameters[2].second));
    }
    return outcomes;
}

// A new fixture is built for each test. The member order matters: the rig's settings need the
// server's address and the service reference needs the rig, and on the way out the App stops
// before the server does.
class AnalyticsServiceTest : public ::testing::Test {
protected:
    LocalHttpServer _server;
    AnalyticsRig _rig{AnalyticsRig::Fields(testing::DEV_KEY, testing::APP_ID, _server.Url("/probe"))};
    AnalyticsService& _analytics = _rig.Service();
};

TEST_F(AnalyticsServiceTest, ReportsBeforeActivationReachNoProviderAndAreNotReplayed) {
    // With no provider started these two reports have nowhere to go. The later checks show that
    // activation does not send them afterwards: the only record is its own login event.
    _analytics.LevelStart("normal", "Level0001", 1, "new_game", 1);
    _analytics.LevelCompleteCount(5);
    EXPECT_TRUE(_analytics.Providers().empty());
    _rig.Activate();
    EXPECT_TRUE(_rig.Reported().empty());
    EXPECT_EQ(_rig.ConversionEvents(), std::vector<std::string>{"login"});
    // The level start was still timed: its finish measures from it.
    _rig.StepSeconds(32, 0.0625);
    // 32 frames of 1/16 s make 2 s. The single frame that activation steps adds about 1/30 s,
    // which rounding removes, so the reported time is 2.
    _analytics.LevelFinish("normal", "win", 0, "Level0001", 1, "new_game", 0, 1);
    ASSERT_EQ(_rig.Reported().size(), 1u);
    EXPECT_EQ(_rig.Reported()[0].parameters[1].second, engine::AnalyticsValue(int64_t{2}));
}

TEST_F(AnalyticsServiceTest, ActivationStartsTheThreeProvidersInOrder) {
    _rig.Activate();
    const auto& providers = _analytics.Providers();
    ASSERT_EQ(providers.size(), 3u);
    // The position in the list is part of what is tested, so each cast checks one fixed index. A
    // provider added in front of these would fail here.
    EXPECT_NE(dynamic_cast<AppsFlyerProvider*>(providers[0]), nullptr);
    EXPECT_NE(dynamic_cast<FireBaseProvider*>(providers[1]), nullptr);
    auto* metrica = dynamic_cast<YandexMetricaProvider*>(providers[2]);
    ASSERT_NE(metrica, nullptr);
    EXPECT_TRUE(metrica->IsActivated());

    auto attribution = _rig.AttributionRecords();
    ASSERT_EQ(attribution.size(), 1u);
    EXPECT_EQ(attribution[0].parameters,
              (engine::AnalyticsParameters{
                  {"dev_key_present", true}, {"app_id_present", true}, {"min_time_between_sessions", int64_t{300}}}));
    // The profile record is read straight from the file, so the buffer has to be flushed first.
    // Reported() would not do here, because it leaves out the names that begin with "$".
    engine::AnalyticsSdks::EventReporting().SendEventsBuffer();
    auto profile = engine::AnalyticsEventLog::ReadFile(_rig.File(engine::AnalyticsSdks::EVENT_REPORTING_FILE));
    // At least two records must exist before they are indexed; more may follow without failing the
    // test.
    ASSERT_GE(profile.size(), 2u);
    EXPECT_EQ(profile[0].name, "$activate");
    EXPECT_EQ(profile[1].name, "$user_profile");
    EXPECT_EQ(profile[1].parameters[0].second, engine::AnalyticsValue(engine::Device::UniqueIdentifier()));
}

TEST_F(AnalyticsServiceTest, StageAndLevelTimesAreWholeSecondsWithHalvesToTheEvenNumber) {
    struct Case {
        int frames;  // of 1/16 s, exact in binary
        int64_t seconds;
    };
    _rig.Activate();
    // The frame counts land on or near a half: 200/16 = 12.5 gives 12 and 216/16 = 13.5 gives 14,
    // each the even neighbour. In the same way 0.5 gives 0 and 1.5 gives 2, while 9/16 = 0.5625 is
    // past the half and gives 1.
    for (Case c : {Case{200, 12}, Case{216, 14}, Case{0, 0}, Case{8, 0}, Case{24, 2}, Case{9, 1}}) {
        // Each round starts the stage again, so its time counts from this call and not from an
        // earlier case. The newest event is then the last one in the log.
        _analytics.StageStart("normal", "Level0002", 2, 1, "new_game", 3);
        _rig.StepSeconds(c.frames, 0.0625);
        _analytics.StageFinish("normal", "win", 1, 0, "Level0002", 2, 1, "new_game", 0, 3);
        auto reported = _rig.Reported();
        ASSERT_EQ(reported.back().name, "stage_finish");
        EXPECT_EQ(reported.back().parameters[1].second, engine::AnalyticsValue(c.seconds)) << c.frames;
    }
}

TEST_F(AnalyticsServiceTest, AFinishWithoutAStartMeasuresFromTheStartOfTheApplication) {
    _rig.Activate();
    // Read after activation, because activation steps a frame and so moves the game time.
    const double runningTime = _rig.Harness().Engine().GetTime().GameTime();
    _rig.StepSeconds(160, 0.0625);
    _analytics.LevelFinish("normal", "lose", 0, "Level0001", 1, "new_game", 0, 1);
    // 160 frames of 1/16 s add 10 s to the time already run. nearbyint rounds halves to even in
    // the default rounding mode, the same rule the service follows.
    EXPECT_EQ(_rig.Reported().back().parameters[1].second,
              engine::AnalyticsValue(static_cast<int64_t>(std::nearbyint(runningTime + 10))));
}

TEST_F(AnalyticsServiceTest, OnlyTheMilestones5_10_20And30AreForwarded) {
    _rig.Activate();
    // The counts next to a milestone (4, 6, 31), a multiple of five that is not one (15), zero and
    // a negative count must all send nothing. The "login" in the expected list comes from
    // activation.
    for (int count : {4, 5, 6, 10, 20, 30, 31, -5, 0, 15}) _analytics.LevelCompleteCount(count);
    EXPECT_EQ(_rig.ConversionEvents(), (std::vector<std::string>{"login", "levels_completed_5", "levels_completed_10",
                                                                 "levels_completed_20", "levels_completed_30"}));
    EXPECT_TRUE(_rig.Reported().empty());  // AppMetrica receives nothing for them
}

TEST_F(AnalyticsServiceTest, AClickAfterAWatchOfTheSameAdSendsOnlyTheClickOnce) {
    _rig.Activate();
    _analytics.VideoAdsWatch("after_level", "interstitial", "watched", 1);
    // A plain step is 1/30 s, so the watch, which waits a full second, is still held when the
    // click arrives with its higher priority of 3 against 1.
    _rig.Step(9);  // 0.3 s
    _analytics.VideoAdsWatch("after_level", "interstitial", "clicked", 3);
    // With a watch already waiting, the click takes its place but is not sent inside the call; it
    // goes out on the next frame.
    EXPECT_TRUE(WatchOutcomes(_rig).empty());
    _rig.Step();
    EXPECT_EQ(WatchOutcomes(_rig), std::vector<std::string>{"after_level interstitial clicked"});
    // 60 frames are 2 s, well past the second the watch would have waited, so a replaced watch
    // that still fired would show up as a second record.
    _rig.Step(60);
    EXPECT_EQ(WatchOutcomes(_rig).size(), 1u);
    EXPECT_TRUE(_rig.Harness().Log().Contains(std::string(SERVICE) +
                                              "VideoAdsWatchWithDelay after_level interstitial clicked"));
}

TEST_F(AnalyticsServiceTest, AClickAloneIsSentAtOnce) {
    _rig.Activate();
    _analytics.VideoAdsWatch("before_level", "interstitial", "clicked", 3);
    // Nothing was waiting, so the click is sent inside the call, without a frame being stepped.
    EXPECT_EQ(WatchOutcomes(_rig), std::vector<std::string>{"before_level interstitial clicked"});
    // Sending an outcome sets the flag, and that is what makes the service drop further outcomes
    // of the same ad.
    EXPECT_TRUE(_analytics.IgnoreWatch());
}

TEST_F(AnalyticsServiceTest, AWatchAloneWaitsOneSecondAndASecondWatchMeanwhileIsDropped) {
    _rig.Activate();
    _analytics.VideoAdsWatch("add_coins_after_level", "rewarded", "watched", 1);
    _rig.Step(15);
    _analytics.VideoAdsWatch("add_continue_level_free", "rewarded", "watched", 1);  // equal priority: dropped
    // 15 + 12 frames are 0.9 s, just short of the delay. The 6 frames after the check bring it to
    // 1.1 s. Had the dropped watch restarted the wait, nothing would be sent before 1.5 s and the
    // last check would fail.
    _rig.Step(12);                                                                  // 0.9 s in all
    EXPECT_TRUE(WatchOutcomes(_rig).empty());
    _rig.Step(6);
    EXPECT_EQ(WatchOutcomes(_rig), std::vector<std::string>{"add_coins_after_level rewarded watched"});
}

TEST_F(AnalyticsServiceTest, AfterASendOutcomesAreDroppedUntilIgnoreWatchIsCleared) {
    _rig.Activate();
    _analytics.VideoAdsWatch("after_level", "interstitial", "clicked", 3);
    // The first click has set the ignore flag, so this click is dropped although its ad type
    // differs, and so is the watch after it. The 40 frames (1.33 s) give a wrongly held watch time
    // to appear.
    _analytics.VideoAdsWatch("after_level", "rewarded", "clicked", 3);
    _analytics.VideoAdsWatch("after_level", "interstitial", "watched", 1);
    _rig.Step(40);
    EXPECT_EQ(WatchOutcomes(_rig).size(), 1u);
    _analytics.SetIgnoreWatch(false);
    _analytics.VideoAdsWatch("win_dialog_continue", "interstitial", "watched", 1);
    _rig.Step(40);
    EXPECT_EQ(WatchOutcomes(_rig), (std::vector<std::string>{"after_level interstitial clicked",
                                                             "win_dialog_continue interstitial watched"}));
}

// The next ad shows (the ads service clears IgnoreWatch) while the last one's watch waits out its second: the
// waiting outcome goes at once, and the new ad's own outcome is neither dropped nor takes its place.
TEST_F(AnalyticsServiceTest, AnOutcomeStillWaitingWhenTheNextAdShowsIsSentThenAndTheNextOneAfterIt) {
    _rig.Activate();
    _analytics.VideoAdsWatch("before_lose_dialog", "interstitial", "watched", 1);
    _rig.Step(9);  // 0.3 s
    _analytics.SetIgnoreWatch(false);
    // Only 0.3 s have passed and no frame was stepped since the flag was cleared, so the waiting
    // outcome was sent by SetIgnoreWatch itself.
    EXPECT_EQ(WatchOutcomes(_rig), std::vector<std::string>{"before_lose_dialog interstitial watched"});
    // A send normally sets the flag. Here it must end up cleared, or the new ad's outcome would be
    // dropped.
    EXPECT_FALSE(_analytics.IgnoreWatch());
    _analytics.VideoAdsWatch("add_continue_level_free", "rewarded", "watched", 1);
    _rig.Step(9);
    _analytics.SetIgnoreWatch(false);
    _analytics.VideoAdsWatch("add_coins_after_level", "rewarded", "clicked", 3);
    // Two more seconds let any wait left over from the flushed watches run out. An outcome sent
    // both by the flush and by its own timer would appear twice.
    _rig.Step(60);
    EXPECT_EQ(WatchOutcomes(_rig), (std::vector<std::string>{"before_lose_dialog interstitial watched",
                                                             "add_continue_level_free rewarded watched",
                                                             "add_coins_after_level rewarded clicked"}));
}

TEST_F(AnalyticsServiceTest, ABannerOutcomeIsSentAtOnceWhateverIgnoreWatchSays) {
    _rig.Activate();
    // The flag is set on purpose and two identical clicks with different priorities follow. Both
    // are recorded without a frame being stepped, so banners skip the flag, the delay and the
    // priority comparison.
    _analytics.SetIgnoreWatch(true);
    _analytics.VideoAdsWatch("banner_bottom", "banner", "clicked", 3);
    _analytics.VideoAdsWatch("banner_bottom", "banner", "clicked", 1);
    EXPECT_EQ(WatchOutcomes(_rig),
              (std::vector<std::string>{"banner_bottom banner clicked", "banner_bottom banner clicked"}));
    EXPECT_TRUE(_rig.Harness().Log().Contains(std::string(SERVICE) + "BannerAdsWatch banner_bottom banner clicked"));
}

TEST_F(AnalyticsServiceTest, TheLogLinesNameTheLevel) {
    struct Case {
        std::function<void(AnalyticsService&)> report;
        const char* line;
    };
    // Stage reports log under the same "LevelStart" and "LevelFinish" words as level reports, so
    // those are the lines expected for them. Each case uses its own level name, because the log
    // keeps the earlier lines and a shared name could match one of those.
    const Case cases[] = {
        {[](AnalyticsService& a) { a.LevelStart("normal", "Level0003", 3, "new_game", 4); }, "LevelStart Level0003"},
        {[](AnalyticsService& a) { a.StageStart("normal", "Level0004", 4, 1, "new_game", 4); }, "LevelStart Level0004"},
        {[](AnalyticsService& a) { a.LevelFinish("normal", "win", 0, "Level0005", 5, "new_game", 0, 4); },
         "LevelFinish Level0005"},
        {[](AnalyticsService& a) { a.StageFinish("normal", "win", 0, 0, "Level0006", 6, 1, "new_game", 0, 4); },
         "LevelFinish Level0006"},
        {[](AnalyticsService& a) { a.LevelSkip("normal", "Level0007"); }, "LevelSkip Level0007"},
        {[](AnalyticsService& a) { a.LevelErrorSkipFinish("Level0008", "broken"); }, "LevelErrorSkip Level0008"},
    };
    for (const Case& c : cases) {
        // Activation is left out: the lines are logged even when no provider is there to receive
        // the event.
        c.report(_analytics);
        EXPECT_TRUE(_rig.Harness().Log().Contains(LogLevel::Info, std::string(SERVICE) + c.line)) << c.line;
    }
}

// Steps frames until the connectivity check has ended (the local server answers on its own thread).
void WaitForTheConnectivityCheck(AnalyticsRig& rig) {
    // The sleeps alone allow about a second of real time for the answer. Stepping frames without
    // sleeping could use up all 500 before the server's thread had replied.
    for (int frame = 0; frame < 500 && !rig.Service().ConnectivityChecked(); ++frame) {
        rig.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A failed ASSERT returns only from this helper, so the calling test still goes on to its own
    // checks.
    ASSERT_TRUE(rig.Service().ConnectivityChecked());
}

TEST(AnalyticsConnectivityTest, TheConnectionFlagIsWhetherTheProbeAnswered) {
    struct Case {
        int status;
        bool reachable;
    };
    // A 503 is an answer too, yet it counts as no connection: the flag depends on the status and
    // not only on being reached.
    for (Case c : {Case{200, true}, Case{503, false}}) {
        LocalHttpServer server({.status = c.status});
        AnalyticsRig rig(AnalyticsRig::Fields(testing::DEV_KEY, testing::APP_ID, server.Url("/generate")));
        rig.Activate();
        WaitForTheConnectivityCheck(rig);
        EXPECT_EQ(AnalyticsService::isInternet, c.reachable) << c.status;
        // Exactly one request per activation, also after the 503, so a failed check is not
        // repeated while the test waits.
        EXPECT_EQ(server.Requests(), 1);
        rig.Service().VideoAdsAvailable("rewarded", "add_coins_after_level", "success");
        // The fourth parameter of the ad availability event carries the connection flag, which
        // ties the check's result to what is reported.
        EXPECT_EQ(rig.Reported().back().parameters[3].second, engine::AnalyticsValue(c.reachable));
    }
    AnalyticsRig nobody(AnalyticsRig::Fields(testing::DEV_KEY, testing::APP_ID, LocalHttpServer::ClosedUrl()));
    nobody.Activate();
    WaitForTheConnectivityCheck(nobody);
    EXPECT_FALSE(AnalyticsService::isInternet);
}

TEST(AnalyticsSettingsTest, MalformedValuesAreNamedNeverQuotedAndWhatNeedsThemStaysOff) {
    LocalHttpServer server;
    // The key is too short and holds characters that are neither letters nor digits. The id has
    // the right length of 10 but contains letters, so a check of length alone would let it
    // through.
    const std::string badKey = "short-key!";
    const std::string badId = "12345abcde";
    AnalyticsRig rig(AnalyticsRig::Fields(badKey, badId, "ftp://127.0.0.1/"));
    rig.Activate();
    const auto& log = rig.Harness().Log();
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "settings/AnalyticsSettings.json: attributionDevKey is not 22 letters "
                             "and digits; attribution stays off"));
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "settings/AnalyticsSettings.json: attributionAppId is not 10 decimal "
                             "digits; attribution stays off"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "connectivityCheckUrl is not an http or https address"));
    // A badly typed key may still be a real secret, so no captured message may contain either
    // value, not only the two errors checked above.
    for (const auto& message : log.Messages()) {
        EXPECT_EQ(message.find(badKey), std::string::npos) << message;
        EXPECT_EQ(message.find(badId), std::string::npos) << message;
    }
    EXPECT_TRUE(rig.AttributionRecords().empty());
    // True without any waiting: an address that cannot be used ends the check without a probe, so
    // code waiting for it does not hang.
    EXPECT_TRUE(rig.Service().ConnectivityChecked());
    EXPECT_FALSE(AnalyticsService::isInternet);
    // The rest of analytics works as usual.
    EXPECT_EQ(rig.ConversionEvents(), std::vector<std::string>{"login"});
    // The attribution provider stays in the list even when its settings are refused; only its
    // records are missing.
    EXPECT_EQ(rig.Service().Providers().size(), 3u);
}

TEST(AnalyticsSettingsTest, AMissingAssetIsReportedAndAnalyticsStillStarts) {
    // With no text at all the rig writes no settings file, which is different from a file with bad
    // contents.
    AnalyticsRig rig(std::nullopt);
    rig.Activate();
    EXPECT_TRUE(rig.Harness().Log().Contains(LogLevel::Error, "settings/AnalyticsSettings.json is missing"));
    EXPECT_FALSE(rig.Service().AttributionConfigured());
    EXPECT_TRUE(rig.AttributionRecords().empty());
    EXPECT_EQ(rig.ConversionEvents(), std::vector<std::string>{"login"});
}

// A file that is there but cannot be read is no missing file: the error names it, where in it and what is wrong.
TEST(AnalyticsSettingsTest, ABrokenAssetIsReportedByWhatIsWrongWithItAndAnalyticsStillStarts) {
    struct Case {
        const char* name;
        std::string text;
        const char* error;  // after the file's path
    };
    // Positions are line and column, counted from 1. The first text is 50 characters long, so the
    // input ends at column 51. In the last one the "type" key starts right after the brace, at
    // column 2.
    const Case cases[] = {
        {"malformed JSON", R"({"type": "services::analytics::AnalyticsSettings",)",
         ":1:51: malformed JSON: syntax error while parsing object key - unexpected end of input; expected string "
         "literal"},
        {"not an object", R"("services::analytics::AnalyticsSettings")",
         ":1:1: a settings asset must be a JSON object, got string"},
        {"another record's file", R"({"type": "services::ads::AdsSettings"})",
         ":1:2: type: expected a settings asset of type services::analytics::AnalyticsSettings, found string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SettingsFile writes the text unchanged. The constructor that takes fields would wrap it
        // in braces and add a type, which would repair the very faults tested here.
        AnalyticsRig rig(AnalyticsRig::SettingsFile{c.text});
        rig.Activate();
        EXPECT_TRUE(rig.Harness().Log().Contains(
            LogLevel::Error, "[services::analytics::AnalyticsService] " + rig.SettingsPath().string() + c.error +
                                 "; attribution and the connectivity check stay off"))
            << ::testing::PrintToString(rig.Harness().Log().Messages(LogLevel::Error));
        EXPECT_FALSE(rig.Harness().Log().Contains("is missing"));
        EXPECT_FALSE(rig.Service().AttributionConfigured());
        EXPECT_EQ(rig.ConversionEvents(), std::vector<std::string>{"login"});
        EXPECT_EQ(rig.Service().Providers().size(), 3u);
    }
}

}  // namespace
}  // namespace services::analytics
