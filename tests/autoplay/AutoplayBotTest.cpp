// The bot plays the shipped screens over the test levels (Level0001 of two
// stages, Level0002 of one, Level0003 of two) through the platform's pointer
// events, and reports how it went.
#include "autoplay/AutoplayBot.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/EventSystem.h"
#include "tests/screens/ScreensTestSupport.h"

namespace autoplay {
namespace {

// Puts the bot into the engine as its launch driver, so that it plays frame by frame while the
// test only steps the harness.
class AutoplayBotTest : public screens::testing::ScreensTest {
protected:
    // The engine takes ownership of the bot, so the returned reference is good only as long as
    // that engine. AddExtension returns the LaunchDriver it was given, which the cast turns back
    // into the bot. With levels at 0 the bot plays the whole catalogue.
    AutoplayBot& Play(AnswerPolicy policy, int levels = 0, std::optional<uint32_t> seed = std::nullopt) {
        auto bot = std::make_unique<AutoplayBot>(AutoplayMode{policy, seed}, levels);
        return static_cast<AutoplayBot&>(Harness().Engine().AddExtension<engine::LaunchDriver>(std::move(bot)));
    }
    // Until the bot ends the run.
    bool StepUntilDone(double maxSeconds) {
        return StepUntil([this] { return Harness().Engine().QuitRequested(); }, maxSeconds);
    }
};

TEST_F(AutoplayBotTest, RightAnswersWinEveryLevelOfTheCatalogueAndTheBotStops) {
    StartAt(0);
    AutoplayBot& bot = Play(AnswerPolicy::Right);
    ASSERT_TRUE(StepUntilDone(120));
    EXPECT_EQ(bot.Levels(), 3);
    EXPECT_EQ(bot.Won(), 3);
    EXPECT_EQ(bot.Lost(), 0);
    // Two stages, one and two: 2 + 1 + 2 = 5.
    EXPECT_EQ(bot.Stages(), 5);
    EXPECT_FALSE(bot.Failed());
    EXPECT_EQ(Notifications().Count("ShowView(WinDialog)"), 3u);
    EXPECT_EQ(Notifications().Count("ShowView(LoseDialog)"), 0u);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("last_level_index", -1), 2);  // the last level of three, capped
    // The number of frames is left open and only the text on both sides of it is checked.
    EXPECT_TRUE(bot.Summary().starts_with("autoplay: 3 levels, 3 won, 0 lost, 5 stages, ")) << bot.Summary();
    EXPECT_TRUE(bot.Summary().ends_with(" frames")) << bot.Summary();
    EXPECT_EQ(bot.Finish(), 0);
}

TEST_F(AutoplayBotTest, WrongLosesEachLevelInItsFirstStageThenWinsIt) {
    StartAt(0);
    AutoplayBot& bot = Play(AnswerPolicy::Wrong, 2);
    ASSERT_TRUE(StepUntilDone(120));
    EXPECT_EQ(bot.Won(), 2);
    EXPECT_EQ(bot.Lost(), 2);
    // The first 2 are the wrong answers, one in each level. The others are the two stages of
    // Level0001 and the single stage of Level0002, which makes 5.
    EXPECT_EQ(bot.Stages(), 2 + 2 + 1);  // a wrong first answer, then each stage right
    EXPECT_FALSE(bot.Failed());
    int lost = 0;
    for (const std::string& call : Analytics().CallsOf("StageFinish")) {
        // Won stages are reported through the same call, so they are passed over here.
        if (call.find(", lose, ") == std::string::npos) continue;
        ++lost;
        EXPECT_NE(call.find(", 1, new_game"), std::string::npos) << "lost after the first stage: " << call;
    }
    EXPECT_EQ(lost, 2);
    EXPECT_EQ(Analytics().CallsOf("LevelFinish").size(), 4u);  // each level lost, then won
}

// Starting at index 1 means Level0002, which is why the preference checked at the end is numbered
// 2.
TEST_F(AutoplayBotTest, AReturningPlayerIsStartedFromTheMainMenu) {
    StartAt(1);
    AutoplayBot& bot = Play(AnswerPolicy::Right, 1);
    ASSERT_TRUE(StepUntilDone(60));
    EXPECT_EQ(bot.Won(), 1);
    EXPECT_TRUE(Log().Contains("autoplay: taps play"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("level_complete_2", 0), 1);
}

TEST_F(AutoplayBotTest, ARandomRunIsTheSameRunForTheSameSeed) {
    // Each run begins again from level 0 with seed 11. The summary holds the frame count, so equal
    // results mean equal timing as well as equal taps.
    auto run = [this] {
        StartAt(0);
        AutoplayBot& bot = Play(AnswerPolicy::Random, 1, 11);
        // EXPECT and not ASSERT, since a fatal assertion returns void and this lambda returns a
        // value.
        EXPECT_TRUE(StepUntilDone(600));
        EXPECT_FALSE(bot.Failed());
        std::vector<std::string> taps;
        for (const std::string& line : Log().Messages(engine::LogLevel::Info))
            if (line.starts_with("autoplay: taps")) taps.push_back(line);
        return std::make_pair(bot.Summary(), taps);
    };
    const auto first = run();
    EXPECT_EQ(run(), first);
    // Guards against two empty lists passing as equal: even a straight win of Level0001 takes two
    // answers.
    EXPECT_GE(first.second.size(), 2u);
}

TEST_F(AutoplayBotTest, AnAdOnTheWayIsWatchedToItsEndAndClosed) {
    StartAt(0);
    Settings().firstInterstitialDelay = 0;  // the first stage's end brings an interstitial
    // The ad has to be loaded before the bot starts, or the first stage could end with nothing to
    // show.
    ASSERT_TRUE(StepUntilAdsLoaded());
    AutoplayBot& bot = Play(AnswerPolicy::Right, 1);
    ASSERT_TRUE(StepUntil([this] { return AdNetwork().IsShowingAd(); }, 30));
    // Unscaled time does not depend on the time scale, so the measure holds even if the game is
    // halted under the ad.
    const double shown = Harness().Engine().GetTime().UnscaledTime();
    ASSERT_TRUE(StepUntil([this] { return !AdNetwork().IsShowingAd(); }, 30));
    const double closed = Harness().Engine().GetTime().UnscaledTime();
    // Closing sooner would mean the ad went away before its close button was due.
    EXPECT_GE(closed - shown, AdNetwork().Settings().interstitialCloseDelay);
    EXPECT_TRUE(Log().Contains("autoplay: taps the ad's close button"));
    ASSERT_TRUE(StepUntilDone(60));
    EXPECT_EQ(bot.Won(), 1);
    EXPECT_FALSE(bot.Failed());
}

// Ads come thick and fast (every interstitial due, a video asked for on the lose dialog as soon as the
// interstitial before it has closed, some displays failing): every ad that reaches the screen is reported
// available and started and then gets exactly one outcome of its own, before the next one starts; one that
// fails to display gets neither.
TEST_F(AutoplayBotTest, InARandomRunEveryShownAdGetsExactlyOneOutcome) {
    game::testing::Boot boot = screens::testing::ScreensBoot();
    boot.adNetwork = {.loadLatency = 0.2f,
                      .displayFailureRate = 0.15f,
                      .interstitialCloseDelay = 1,
                      .rewardedDuration = 1,
                      .seed = 5};
    StartAt(0, boot);
    Settings().firstInterstitialDelay = 0;
    Settings().interstitialDelay = 2;
    Settings().addInterstitialDelayAfterReward = 0;
    AutoplayBot& bot = Play(AnswerPolicy::Random, 12, 23);
    ASSERT_TRUE(StepUntilDone(1200));
    EXPECT_FALSE(bot.Failed());

    size_t shown = 0, failed = 0, outcomes = 0;
    std::string waiting;  // "placement, kind" of the ad on screen, until its outcome
    for (const std::string& call : Analytics().calls) {
        auto args = [&](const char* name) { return call.substr(std::string_view(name).size() + 1); };
        if (call.starts_with("VideoAdsStared(")) {
            EXPECT_EQ(waiting, "") << "started before the outcome of the ad before: " << call;
            const std::string rest = args("VideoAdsStared");  // kind, placement, start, ...
            const size_t comma = rest.find(", ");
            const std::string kind = rest.substr(0, comma);
            waiting = rest.substr(comma + 2, rest.find(", ", comma + 2) - comma - 2) + ", " + kind;
            ++shown;
        } else if (call.starts_with("VideoAdsWatch(")) {
            EXPECT_TRUE(args("VideoAdsWatch").starts_with(waiting + ", ") && !waiting.empty())
                << call << " while waiting for " << waiting;
            waiting.clear();
            ++outcomes;
        }
    }
    // The run ends on a win dialog, which an interstitial may still cover: its outcome is yet to come.
    const size_t onScreen = AdNetwork().IsShowingAd() ? 1 : 0;
    EXPECT_EQ(waiting.empty(), onScreen == 0) << waiting;
    for (const char* kind : {"interstitial", "rewarded"}) {
        const std::string displayed = std::string("BuiltInAdNetwork: ") + kind + " displayed";
        failed += Log().CountContaining(std::string("BuiltInAdNetwork: ") + kind + " failed to display");
        EXPECT_GT(Log().CountContaining(displayed), 5u) << kind;
    }
    EXPECT_EQ(shown, Log().CountContaining("BuiltInAdNetwork: interstitial displayed") +
                         Log().CountContaining("BuiltInAdNetwork: rewarded displayed"));
    EXPECT_EQ(outcomes, shown - onScreen);
    EXPECT_GT(failed, 0u);
    size_t success = 0;
    for (const std::string& call : Analytics().CallsOf("VideoAdsAvailable"))
        success += call.find(", success, ") != std::string::npos;
    EXPECT_EQ(success, shown);
}

TEST_F(AutoplayBotTest, AStageThatDoesNotMoveOnFailsTheRun) {
    StartAt(0);
    engine::ui::EventSystem::Current().enabled = false;  // taps reach nothing: the first stage never ends
    AutoplayBot& bot = Play(AnswerPolicy::Right);
    // Ten seconds beyond the bot's own limit, so that the bot ends the run and not this wait.
    ASSERT_TRUE(StepUntilDone(AutoplayBot::STAGE_TIMEOUT + 10));
    EXPECT_TRUE(bot.Failed());
    EXPECT_TRUE(Log().Contains(engine::LogLevel::Error, "autoplay: level 1, stage 1 did not move on within 60 s"));
    EXPECT_EQ(bot.Finish(), AutoplayBot::FAILED);
    engine::ui::EventSystem::Current().enabled = true;
}

TEST_F(AutoplayBotTest, AnErrorLineInTheLogFailsTheRun) {
    StartAt(0);
    AutoplayBot& bot = Play(AnswerPolicy::Right, 1);
    Step();
    EXPECT_FALSE(bot.Failed());
    // Checked before the error, to show that the level of the line decides and not the mere fact
    // of logging.
    engine::Log::Warning("a warning is no failure");
    EXPECT_FALSE(bot.Failed());
    engine::Log::Error("something broke");
    // No step comes between the log line and this check, so the failure has to show at once and
    // not on the next frame.
    EXPECT_TRUE(bot.Failed());
    EXPECT_EQ(bot.Finish(), AutoplayBot::FAILED);
}

}  // namespace
}  // namespace autoplay
