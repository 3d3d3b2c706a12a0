#include <gtest/gtest.h>

#include "AnalyticsTestSupport.h"
#include "services/analytics/AnalyticsService.h"
#include "tests/support/LocalHttpServer.h"

namespace services::analytics {
namespace {

using testing::AnalyticsRig;
using testing::ParamsText;

// The members are built in order before the constructor body activates: _rig first, because
// _analytics is a reference obtained from it.
class AnalyticsProvidersTest : public ::testing::Test {
protected:
    AnalyticsProvidersTest() { _rig.Activate(); }
    AnalyticsRig _rig{
        AnalyticsRig::Fields(testing::DEV_KEY, testing::APP_ID, testsupport::LocalHttpServer::ClosedUrl())};
    AnalyticsService& _analytics = _rig.Service();
};

TEST_F(AnalyticsProvidersTest, AWonLevelReachesTheEventLogExactlyAndAtOnce) {
    // Catalogue index 6 (number 12), a new game, 95 seconds long, the twentieth level start.
    _analytics.LevelStart("normal", "Level0012", 7, "new_game", 20);
    // 1520 frames of 1/16 s make exactly 95 s, the time expected in the record.
    _rig.StepSeconds(95 * 16, 0.0625);
    _analytics.LevelFinish("normal", "win", 0, "Level0012", 7, "new_game", 0, 20);
    auto onDisk = _rig.OnDisk();  // both are flushed: no send operation was asked for
    ASSERT_EQ(onDisk.size(), 2u);
    EXPECT_EQ(onDisk[1].name, "level_finish");
    // Comparing from "event" on leaves out whatever the line holds before it, while the rest must
    // match to the last brace.
    const std::string line = engine::AnalyticsEventLog::ToLine(onDisk[1]);
    EXPECT_EQ(line.substr(line.find(R"("event")")),
              R"("event":"level_finish","params":{"level_diff":"normal","time":95,"result":"win","mistakes":0,)"
              R"("level_name":"Level0012","level_number":7,"start_type":"new_game","hint":0,"level_count":20}})");
}

TEST_F(AnalyticsProvidersTest, AStageFinishCarriesIsFirstAsAnInteger) {
    _analytics.StageFinish("normal", "win", 1, 0, "Level0003", 3, 3, "new_game", 0, 5);
    _analytics.StageFinish("normal", "win", 0, 0, "Level0003", 3, 3, "replay_game", 0, 6);
    auto onDisk = _rig.OnDisk();
    ASSERT_EQ(onDisk.size(), 2u);
    // No stage was started, so the time depends on how long the app has run. The expected text
    // takes it from the record itself, at index 1, and compares the other parameters literally.
    EXPECT_EQ(ParamsText(onDisk[0]),
              R"({"level_diff":"normal","time":)" + std::to_string(std::get<int64_t>(onDisk[0].parameters[1].second)) +
                  R"(,"result":"win","is_first":1,"mistakes":0,"level_name":"Level0003","level_number":3,)"
                  R"("stage_number":3,"start_type":"new_game","hint":0,"level_count":5})");
    // Index 3 is is_first, after level_diff, time and result. The int64_t matters, as a value of
    // another type would compare unequal.
    EXPECT_EQ(onDisk[1].parameters[3], (std::pair<std::string, engine::AnalyticsValue>{"is_first", int64_t{0}}));
}

TEST_F(AnalyticsProvidersTest, EveryOtherReportHasItsNameAndParametersInOrder) {
    struct Case {
        std::function<void(AnalyticsService&)> report;
        const char* name;
        const char* params;
    };
    // The ad calls take the ad type before the placement, but the record lists the placement
    // first. Tutorial steps are padded to two digits, so 3 gives 03_intro, while 100 keeps its
    // three digits.
    const Case cases[] = {
        {[](AnalyticsService& a) { a.LevelStart("normal", "Level0001", 1, "new_game", 1); }, "level_start",
         R"({"level_diff":"normal","level_name":"Level0001","level_number":1,"start_type":"new_game","level_count":1})"},
        {[](AnalyticsService& a) { a.StageStart("normal", "Level0001", 1, 2, "repeat_game", 9); }, "stage_start",
         R"({"level_diff":"normal","level_name":"Level0001","level_number":1,"stage_number":2,)"
         R"("start_type":"repeat_game","level_count":9})"},
        {[](AnalyticsService& a) { a.LevelSkip("normal", "Level0002"); }, "level_skip",
         R"({"level_diff":"normal","level_name":"Level0002"})"},
        {[](AnalyticsService& a) { a.LevelErrorSkipFinish("Level0002", "no skeleton"); }, "level_error_skip",
         R"({"level_name":"Level0002","reason":"no skeleton"})"},
        {[](AnalyticsService& a) { a.TutorialStep("intro", 3); }, "tutorial", R"({"step":"03_intro"})"},
        {[](AnalyticsService& a) { a.TutorialStep("shop", 12); }, "tutorial", R"({"step":"12_shop"})"},
        {[](AnalyticsService& a) { a.TutorialStep("late", 100); }, "tutorial", R"({"step":"100_late"})"},
        {[](AnalyticsService& a) { a.TutorialFinish(); }, "tutorial", R"({"step":"finish"})"},
        {[](AnalyticsService& a) { a.RateUs("after_4_levels", 5); }, "rate_us",
         R"({"show_reason":"after_4_levels","rate_result":5})"},
        {[](AnalyticsService& a) { a.VideoAdsStarted("interstitial", "before_level", "start"); }, "video_ads_started",
         R"({"placement":"before_level","ad_type":"interstitial","result":"start","connection":false})"},
        {[](AnalyticsService& a) { a.VideoAdsAvailable("rewarded", "add_continue_level_free", "not_available"); },
         "video_ads_available",
         R"({"placement":"add_continue_level_free","ad_type":"rewarded","result":"not_available","connection":false})"},
        {[](AnalyticsService& a) { a.AddCoinsAfterLevel(); }, "add_coins_after_level", "{}"},
        {[](AnalyticsService& a) { a.AddContinueLevelFree(); }, "add_continue_level_free", "{}"},
        {[](AnalyticsService& a) { a.LoseDialogContinueCoins(); }, "lose_dialog_continue_coins", "{}"},
    };
    // The cases share one rig, so the log grows and the newest event is the last. The fatal check
    // stops the test before back() would be called on an empty vector.
    for (const Case& c : cases) {
        c.report(_analytics);
        auto reported = _rig.Reported();
        ASSERT_FALSE(reported.empty()) << c.name;
        EXPECT_EQ(reported.back().name, c.name);
        EXPECT_EQ(ParamsText(reported.back()), c.params) << c.name;
    }
    // None of the reports above added a conversion event; login comes from activation.
    EXPECT_EQ(_rig.ConversionEvents(), std::vector<std::string>{"login"});
}

TEST_F(AnalyticsProvidersTest, AWatchedRewardedVideoReachesOnlyAppMetricaOnce) {
    // While IgnoreWatch is set, outcomes other than banner ones are dropped.
    _analytics.SetIgnoreWatch(false);
    _analytics.VideoAdsWatch("add_coins_after_level", "rewarded", "watched", 1);
    // A watched outcome is held for a second; 40 frames of 1/30 s are 1.33 s, enough for the
    // delayed send.
    _rig.Step(40);
    std::vector<engine::AnalyticsEvent> watches;
    for (auto& e : _rig.Reported())
        if (e.name == "video_ads_watch") watches.push_back(e);
    ASSERT_EQ(watches.size(), 1u);
    EXPECT_EQ(ParamsText(watches[0]),
              R"({"placement":"add_coins_after_level","ad_type":"rewarded","result":"watched","connection":false})");
    EXPECT_EQ(_rig.ConversionEvents(), std::vector<std::string>{"login"});
    EXPECT_EQ(_rig.AttributionRecords().size(), 1u);  // its start only
}

}  // namespace
}  // namespace services::analytics
