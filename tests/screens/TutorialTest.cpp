// The first level teaching itself: the hand over the cards in the first
// stage of the catalogue's first level after a short idle, the words beside
// it, its steps reported to analytics, and its end for good at the first
// answer; and the stage's question kept readable beside the cards.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/App.h"
#include "core/TutorialSettings.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/Level.h"
#include "screens/BesideTheCards.h"
#include "screens/GameScreen.h"
#include "screens/GameTutorial.h"
#include "screens/GameWindowAnswers.h"
#include "screens/StagePrompt.h"
#include "services/localization/ILocaleService.h"
#include "tests/screens/ScreensTestSupport.h"

namespace screens {
namespace {

using core::ViewName;

class TutorialTest : public testing::ScreensTest {
protected:
    GameTutorial* Tutorial() {
        engine::GameObject* object = Find(Open(ViewName::GameScreen), "SafeArea/Tutorial");
        return object ? object->GetComponent<GameTutorial>() : nullptr;
    }
    core::TutorialSettings& TutorialSettings() { return *core::App::GetSettings()->Get<core::TutorialSettings>(); }
    bool HandShown() {
        engine::GameObject* hand = Find(Open(ViewName::GameScreen), "SafeArea/Tutorial/Hand");
        return hand && hand->ActiveInHierarchy() && engine::ui::CanvasGroup::EffectiveAlpha(hand) > 0;
    }
    // From the first answers standing still, the idle the tutorial waits before it shows.
    void WaitTheIdle() { Wait(GameScreen::SHOW_ANSWERS_DURATION + TutorialSettings().delayBeforeShow + 0.1); }
    std::vector<std::string> TutorialCalls() {
        std::vector<std::string> calls = Analytics().CallsOf("TutorialStep");
        for (const std::string& call : Analytics().CallsOf("TutorialFinish")) calls.push_back(call);
        return calls;
    }
};

TEST_F(TutorialTest, InTheFirstStageOfTheFirstLevelAHandShowsAfterAShortIdleAndPointsAtEveryCard) {
    StartAt(0);
    ASSERT_TRUE(StepUntilNotified("GameShowAnswers(2 answers)"));
    Wait(GameScreen::SHOW_ANSWERS_DURATION + TutorialSettings().delayBeforeShow - 0.3);
    EXPECT_FALSE(HandShown()) << "not before the idle";
    EXPECT_EQ(Tutorial()->CurrentPhase(), GameTutorial::Phase::Waiting);
    Wait(0.5);
    ASSERT_TRUE(HandShown());
    EXPECT_EQ(Tutorial()->CurrentPhase(), GameTutorial::Phase::Showing);
    EXPECT_EQ(TutorialCalls(), std::vector<std::string>{"TutorialStep(first_answer, 1)"});
    const ui::BaseViewController* screen = Open(ViewName::GameScreen);
    EXPECT_EQ(TextOf(screen, "SafeArea/Tutorial/Tip/Title"), "Your turn!");
    EXPECT_EQ(TextOf(screen, "SafeArea/Tutorial/Tip/Description"), "Tap the picture that helps");
    // Round the row, pressing each card in turn: it does not give the right one away.
    std::set<int32_t> pointed;
    const float round =
        2 * (TutorialSettings().handCursorMoveDuration + GameTutorial::PRESS_DURATION + GameTutorial::PAUSE_ON_CARD);
    ASSERT_TRUE(StepUntil(
        [&] {
            pointed.insert(Tutorial()->PointedCard());
            return pointed.size() == 2;
        },
        round + 0.5));
    EXPECT_EQ(pointed, (std::set<int32_t>{0, 1}));
    // The words stand beside the cards, clear of the stage above them.
    auto* answers = Find(screen, "SafeArea/Answers")->GetComponent<GameWindowAnswers>();
    const auto* tip = engine::ui::RectTransform::Of(Find(screen, "SafeArea/Tutorial/Tip")->GetTransform());
    engine::Rect cards;
    ASSERT_TRUE(answers->CardsRect(*tip->Parent(), cards));
    const engine::Rect placed{tip->LocalPosition().x - tip->GetRect().width / 2,
                              tip->LocalPosition().y - tip->GetRect().height / 2, tip->GetRect().width,
                              tip->GetRect().height};
    EXPECT_TRUE(BesideTheCards::IsBeside(placed, cards));
}

TEST_F(TutorialTest, TheFirstAnswerEndsItForGoodAndReportsTheFinish) {
    StartAt(0);
    ASSERT_TRUE(StepUntilNotified("GameShowAnswers(2 answers)"));
    WaitTheIdle();
    ASSERT_TRUE(HandShown());
    TapAnswer(1);  // a wrong one teaches as well as a right one
    EXPECT_EQ(TutorialCalls(), (std::vector<std::string>{"TutorialStep(first_answer, 1)", "TutorialFinish()"}));
    EXPECT_EQ(engine::PlayerPrefs::GetInt(GameTutorial::DONE_KEY), 1);
    EXPECT_EQ(Tutorial()->CurrentPhase(), GameTutorial::Phase::Off);
    Wait(TutorialSettings().highlightFadeDuration + 0.1);
    EXPECT_FALSE(HandShown());

    // The lost level starts again: the first stage comes back, the hand does not.
    ASSERT_TRUE(StepUntilNotified("GameReplayLevel"));
    ASSERT_TRUE(StepUntilNotified("GameShowAnswers(2 answers)"));
    WaitTheIdle();
    EXPECT_FALSE(HandShown());
    EXPECT_EQ(TutorialCalls().size(), 2u);
}

struct NotShownCase {
    const char* name;
    int lastLevel;
    const char* key;  // a key the player's store holds at start
    int value;
};

// A player who has finished it, who has answered the first stage before (a store from before the tutorial),
// or who plays another level sees no hand, and nothing is reported.
TEST_F(TutorialTest, ItShowsOnlyToAPlayerWhoHasNotAnsweredTheFirstStage) {
    for (const NotShownCase& c :
         {NotShownCase{"finished", 0, GameTutorial::DONE_KEY, 1},
          NotShownCase{"answered before", 0, "stage_play_amount_0_0", 2}, NotShownCase{"another level", 1, "", 0}}) {
        SCOPED_TRACE(c.name);
        game::testing::Boot boot = testing::ScreensBoot();
        const NotShownCase seeded = c;
        boot.seed = [seeded] {
            if (*seeded.key) engine::PlayerPrefs::SetInt(seeded.key, seeded.value);
        };
        StartAt(c.lastLevel, std::move(boot));
        if (c.lastLevel > 0) OpenFromMenu("SafeArea/Play", ViewName::GameScreen);
        ASSERT_TRUE(StepUntilNotified("GameShowAnswers(2 answers)"));
        WaitTheIdle();
        EXPECT_FALSE(HandShown());
        EXPECT_EQ(Tutorial()->CurrentPhase(), GameTutorial::Phase::Off);
        EXPECT_TRUE(TutorialCalls().empty());
        Stop();
    }
}

// A player quick to answer never needs the hand: the tutorial is over all the same.
TEST_F(TutorialTest, AnAnswerBeforeTheHandEndsItWithoutShowingIt) {
    StartAt(0);
    ASSERT_TRUE(StepUntilNotified("GameShowAnswers(2 answers)"));
    TapAnswer(0);
    EXPECT_EQ(TutorialCalls(), std::vector<std::string>{"TutorialFinish()"});
    EXPECT_EQ(engine::PlayerPrefs::GetInt(GameTutorial::DONE_KEY), 1);
    WaitTheIdle();
    EXPECT_FALSE(HandShown());
}

// Leaving for the menu with the hand up puts it away unfinished: the next time the stage is played it comes.
TEST_F(TutorialTest, AnswersHiddenWithoutAnAnswerLeaveItToComeAgain) {
    StartAt(0);
    ASSERT_TRUE(StepUntilNotified("GameShowAnswers(2 answers)"));
    WaitTheIdle();
    ASSERT_TRUE(HandShown());
    Tap(Find(Open(ViewName::GameScreen), "SafeArea/Back"));
    ASSERT_NE(StepUntilOpen(ViewName::MainMenuDialog), nullptr);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(GameTutorial::DONE_KEY), 0);
    EXPECT_TRUE(Analytics().CallsOf("TutorialFinish").empty());
    OpenFromMenu("SafeArea/Play", ViewName::GameScreen);
    ASSERT_TRUE(StepUntilNotified("GameShowAnswers(2 answers)"));
    WaitTheIdle();
    EXPECT_TRUE(HandShown());
}

// The shipped first level on every shape: the tutorial's words and the stage's question never cover each
// other nor run under the stage bar or the corner button; where the row has room for both (20:9, 16:9) both
// are up, and where it has not (4:3) the question gives way to the tutorial.
TEST_F(TutorialTest, TheTutorialsWordsAndTheQuestionShareTheRowOrTheQuestionGivesWay) {
    struct Shape {
        int width, height;
        bool bothFit;
    };
    for (const Shape shape : {Shape{1280, 576, true}, Shape{1280, 720, true}, Shape{1024, 768, false}}) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
        game::testing::Boot boot = testing::ShippedCatalogueBoot();
        boot.width = shape.width;
        boot.height = shape.height;
        boot.draw = false;
        StartAt(0, std::move(boot));
        ASSERT_TRUE(StepUntilNotified("GameShowAnswers(2 answers)"));
        WaitTheIdle();
        Wait(StagePrompt::FADE_DURATION + TutorialSettings().highlightFadeDuration);
        ASSERT_TRUE(HandShown());
        const ui::BaseViewController* screen = Open(ViewName::GameScreen);
        auto* prompt = Find(screen, "SafeArea/Prompt")->GetComponent<StagePrompt>();
        auto rectOf = [&](const char* path) {
            const auto* rect = engine::ui::RectTransform::Of(Find(screen, path)->GetTransform());
            engine::Vector3 corners[4];
            rect->GetWorldCorners(corners);
            return engine::Rect{corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
        };
        const engine::Rect tip = rectOf("SafeArea/Tutorial/Tip");
        EXPECT_EQ(prompt->IsShown(), shape.bothFit);
        EXPECT_EQ(prompt->IsYielding(), !shape.bothFit);
        for (const char* bar : {"SafeArea/Stages", "SafeArea/Levels"})
            EXPECT_FALSE(tip.Overlaps(rectOf(bar))) << "the tip runs under " << bar;
        if (prompt->IsShown()) {
            const engine::Rect question = rectOf("SafeArea/Prompt/Pill");
            EXPECT_FALSE(tip.Overlaps(question));
            for (const char* bar : {"SafeArea/Stages", "SafeArea/Levels"})
                EXPECT_FALSE(question.Overlaps(rectOf(bar))) << "the question runs under " << bar;
        }
        Stop();
    }
}

// The shipped first level: while its answers are up, the stage's question (its intro's last words, gone by
// then) stands beside the cards in the player's language, and goes once an answer is chosen.
TEST_F(TutorialTest, TheStagesQuestionStaysReadableBesideTheCardsUntilAnAnswerIsChosen) {
    for (const char* language : {"English", "Russian"}) {
        SCOPED_TRACE(language);
        game::testing::Boot boot = testing::ShippedCatalogueBoot();
        boot.language = language;
        StartAt(0, std::move(boot));
        ASSERT_TRUE(StepUntilNotified("GameShowAnswers(2 answers)"));
        const ui::BaseViewController* screen = Open(ViewName::GameScreen);
        auto* prompt = Find(screen, "SafeArea/Prompt")->GetComponent<StagePrompt>();
        const std::string& id = CurrentLevel()->StagePromptTextId();
        ASSERT_FALSE(id.empty()) << "the first stage's intro asks its question in a bubble";
        EXPECT_FALSE(prompt->IsShown()) << "not before the cards stand still";
        Wait(GameScreen::SHOW_ANSWERS_DURATION + StagePrompt::FADE_DURATION + 0.1);
        ASSERT_TRUE(prompt->IsShown());
        const std::string question = core::App::Get<services::localization::ILocaleService>()->GetString(id);
        EXPECT_FALSE(question.empty());
        EXPECT_EQ(TextOf(screen, "SafeArea/Prompt/Pill/Text"), question);
        EXPECT_EQ(prompt->PromptTextId(), id);
        auto* answers = Find(screen, "SafeArea/Answers")->GetComponent<GameWindowAnswers>();
        const auto* pill = engine::ui::RectTransform::Of(Find(screen, "SafeArea/Prompt/Pill")->GetTransform());
        engine::Rect cards;
        ASSERT_TRUE(answers->CardsRect(*pill->Parent(), cards));
        const engine::Rect placed{pill->LocalPosition().x - pill->GetRect().width / 2,
                                  pill->LocalPosition().y - pill->GetRect().height / 2, pill->GetRect().width,
                                  pill->GetRect().height};
        EXPECT_TRUE(BesideTheCards::IsBeside(placed, cards));
        EXPECT_LE(placed.Max().x, cards.x) << "on the left of the cards";
        TapAnswer(0);
        Wait(StagePrompt::FADE_DURATION + 0.1);
        EXPECT_FALSE(prompt->IsShown()) << "the outcome plays in full view";
        Stop();
    }
}

}  // namespace
}  // namespace screens
