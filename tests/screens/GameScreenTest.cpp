// The game screen as a player meets it: the answers of each stage as picture
// buttons, the stage bar filling, the marks on a chosen answer, and its three
// buttons.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/GameSettings.h"
#include "core/NotificationParams.h"
#include "engine/math/Rect.h"
#include "engine/platform/Device.h"
#include "engine/platform/ads/BuiltInAdNetwork.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "screens/AnswerButton.h"
#include "screens/BlockProgressBar.h"
#include "screens/BlockProgressBarElement.h"
#include "screens/GameScreen.h"
#include "screens/GameWindowAnswers.h"
#include "screens/GameWindowStages.h"
#include "tests/screens/ScreensTestSupport.h"

namespace screens {
namespace {

using core::ViewName;

// Plays the game screen by taps and reads the outcome from the live views, the log, the
// notifications and the sounds. Tests of a chosen answer go through TapAnswer, while those of the
// bar and of hiding dispatch the notifications by hand. The helpers look the screen up afresh at
// each call, so they follow a restart inside a loop, but the screen must be open. Marks, scales
// and the panel are animated, so a test waits out the matching duration before it reads them.
class GameScreenTest : public testing::ScreensTest {
protected:
    GameScreen* Screen() { return Open<GameScreen>(ViewName::GameScreen); }
    GameWindowAnswers& Answers() { return *Screen()->answerContainer; }
    BlockProgressBar& Bar() { return *Screen()->gameWindowStages->blockProgressBar; }
    // The index becomes part of the object's path, so 1 looks up "SafeArea/Answers/Answer1". An
    // index without an object gives null, which a caller must check before it reads the button.
    AnswerButton* AnswerAt(int index) {
        engine::GameObject* object = Find(Screen(), "SafeArea/Answers/Answer" + std::to_string(index));
        return object ? object->GetComponent<AnswerButton>() : nullptr;
    }
    // The picture and the button behind it are greyed separately, so one of them alone does not
    // count.
    static bool Grey(const AnswerButton* button) {
        return button->image->Grayscale() && button->imageButton->Grayscale();
    }
    // The scale must be exactly one: a mark still growing counts as not shown, so wait
    // AnswerButton::MARK_DURATION before expecting true.
    static bool Marked(const engine::Ref<engine::GameObject>& mark) {
        return mark->GetTransform()->LocalScale() == engine::Vector3::One();
    }
};

TEST_F(GameScreenTest, AStageShowsItsAnswersInOrderAtTheOriginalScale) {
    StartAtFirstAnswers(testing::ScreensBoot());
    Wait(0.6);  // the panel bounces in
    // The count is asserted first because the loop below pairs each button with a picture by
    // index.
    ASSERT_EQ(Answers().Buttons().size(), 2u);
    const char* pictures[] = {"images/answers/apple", "images/answers/fish"};
    for (int i = 0; i < 2; ++i) {
        AnswerButton* button = AnswerAt(i);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->image->sprite, engine::Resources::Load<engine::Sprite>(pictures[i]));
        EXPECT_EQ(button->isCorrect, i == 0);
        // An answer rests at 0.9 of its size, which leaves room for the chosen one to grow to 1.1.
        EXPECT_FLOAT_EQ(button->GetTransform()->LocalScale().x, 0.9f);
        EXPECT_FALSE(Marked(button->checkMark));
        EXPECT_FALSE(Marked(button->crossMark));
    }
    EXPECT_TRUE(Log().Contains("Show Idle animation GameShowAnswersHandler"));
}

TEST_F(GameScreenTest, ARightAnswerGrowsGetsItsTickAndFillsTheStageBar) {
    StartAtFirstAnswers(testing::ScreensBoot());
    EXPECT_EQ(StageBlocks(), (std::vector<bool>{false, false}));
    // In the first stage index 0 is the right answer and index 1 the wrong one; the other tests
    // rely on this too.
    TapAnswer(0);
    EXPECT_EQ(Notifications().Count("GameOnAnswer(0)"), 1u);
    EXPECT_TRUE(Log().Contains("Answer 0"));
    EXPECT_EQ(Sounds().back(), "answer");
    // The duration comes from default settings, not from the running game's, so it holds as long
    // as the boot leaves that value alone.
    Wait(core::GameSettings{}.answerScaleDuration);
    EXPECT_FLOAT_EQ(AnswerAt(0)->GetTransform()->LocalScale().x, 1.1f);
    EXPECT_FLOAT_EQ(AnswerAt(1)->GetTransform()->LocalScale().x, 0.9f);
    // The tap starts the growth, but the verdict comes with this later notification, so the marks'
    // time is counted from here.
    ASSERT_TRUE(StepUntilNotified("GameShowSelectedAnswer"));
    Wait(AnswerButton::MARK_DURATION);
    EXPECT_TRUE(Marked(AnswerAt(0)->checkMark));
    EXPECT_FALSE(Marked(AnswerAt(0)->crossMark) || Marked(AnswerAt(1)->checkMark) || Marked(AnswerAt(1)->crossMark));
    EXPECT_FALSE(Grey(AnswerAt(0)) || Grey(AnswerAt(1)));
    // One of the level's two stages is done, so one of the two blocks is filled.
    EXPECT_EQ(StageBlocks(), (std::vector<bool>{true, false}));
}

TEST_F(GameScreenTest, AfterOneAnswerTheOthersOfTheStageDoNothingAndStaySilent) {
    StartAtFirstAnswers(testing::ScreensBoot());
    TapAnswer(0);
    Wait(0.2);  // the answer sound is over
    Tap(AnswerAt(1));
    Tap(AnswerAt(0));
    // The counts of both answers are added so that a second answer of either index would make 2
    // and fail.
    EXPECT_EQ(Notifications().Count("GameOnAnswer(0)") + Notifications().Count("GameOnAnswer(1)"), 1u);
    const std::vector<std::string> sounds = Sounds();
    // The first tap's sound has ended by now, so an "answer" found here could come only from the
    // two later taps.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "answer"), 0);
    EXPECT_TRUE(AnswerAt(1)->isBlocked);
}

TEST_F(GameScreenTest, AWrongAnswerTurnsGreyWithItsCrossAndTheLoseDialogCountsDown) {
    StartAtFirstAnswers(testing::ScreensBoot());
    TapAnswer(1);
    ASSERT_TRUE(StepUntilNotified("GameShowSelectedAnswer"));
    Wait(AnswerButton::MARK_DURATION);
    EXPECT_TRUE(Grey(AnswerAt(1)));
    EXPECT_TRUE(Marked(AnswerAt(1)->crossMark));
    // The right answer is left as it was, without grey or tick: losing does not give the solution
    // away.
    EXPECT_FALSE(Grey(AnswerAt(0)) || Marked(AnswerAt(0)->checkMark) || Marked(AnswerAt(0)->crossMark));
    ui::BaseViewController* lose = StepUntilOpen(ViewName::LoseDialog);
    ASSERT_NE(lose, nullptr);
    const std::string seconds = TextOf(lose, "SafeArea/Panel/Ring/Seconds");
    // The dialog shows whole seconds, so a wait of just over one second is enough for the number
    // to drop, for example from 3 to 2.
    Wait(1.1);
    EXPECT_LT(std::stoi(TextOf(lose, "SafeArea/Panel/Ring/Seconds")), std::stoi(seconds));
}

// The index counts from zero and the labels from one, so index 1 expects "2" as the current level
// and "3" as the next.
struct StageBarCase {
    int levelIndex;  // of the catalogue of three
    const char* current;
    const char* next;  // "" with the finish mark in its place
};

TEST_F(GameScreenTest, TheStageBarShowsTheLevelNumbersAndReachesTheNextLevel) {
    const StageBarCase cases[] = {
        {0, "1", "2"}, {1, "2", "3"}, {2, "3", ""},  // the last level: nothing comes next
    };
    for (const StageBarCase& c : cases) {
        SCOPED_TRACE(c.levelIndex);
        if (c.levelIndex == 0) {
            StartAtFirstAnswers(testing::ScreensBoot());
        } else {
            // A later level is entered through the menu's Play button, and its answers must be up
            // before the bar is read.
            StartAt(c.levelIndex);
            OpenFromMenu("SafeArea/Play", ViewName::GameScreen);
            ASSERT_TRUE(StepUntilNotified("GameShowAnswers(2 answers)"));
        }
        EXPECT_EQ(TextOf(Screen(), "SafeArea/Stages/Current/Number"), c.current);
        EXPECT_EQ(TextOf(Screen(), "SafeArea/Stages/Next/Number"), c.next);
        // An empty next label is the mark of the last level, so the finish object must be active
        // in that case and inactive in the others.
        EXPECT_EQ(Find(Screen(), "SafeArea/Stages/Next/Finish")->ActiveSelf(), *c.next == '\0');
        EXPECT_EQ(Bar().nextLevelImage->sprite, Bar().nextLevelSprite);
        // A bar of four stages is set up by hand in place of the level's own, so that a partly
        // filled bar can be told from a full one.
        Dispatch(core::NotificationType::GameShowLevelStages, core::NotificationParams::Get(4));
        EXPECT_EQ(StageBlocks(), std::vector<bool>(4, false));
        // The number is a count of stages done, not an index: 3 fills blocks 0 to 2 and leaves the
        // fourth empty.
        Dispatch(core::NotificationType::GameStageComplete, core::NotificationParams::Get(3));
        EXPECT_EQ(StageBlocks(), (std::vector<bool>{true, true, true, false}));
        EXPECT_EQ(Bar().nextLevelImage->sprite, Bar().nextLevelSprite);
        Dispatch(core::NotificationType::GameStageComplete, core::NotificationParams::Get(4));
        EXPECT_EQ(StageBlocks(), std::vector<bool>(4, true));
        // The next level's picture changes to the current level's sprite at 4 of 4; at 3 of 4 it
        // still had its own.
        EXPECT_EQ(Bar().nextLevelImage->sprite, Bar().currentLevelSprite);
    }
}

TEST_F(GameScreenTest, NewAnswersWhileTheOldOnesShrinkAwayStayShown) {
    StartAtFirstAnswers(testing::ScreensBoot());
    Dispatch(core::NotificationType::GameHideAnswers);
    // Two frames put the hiding under way without letting it finish, so the new answers arrive in
    // the middle of it.
    Step(2);
    // This is a copy of the stage's answers, so the same two are shown again.
    const auto answers = CurrentLevel()->CurrentStageData().answers;
    Dispatch(core::NotificationType::GameShowAnswers, core::NotificationParams::Get(answers));
    Wait(GameScreen::SHOW_ANSWERS_DURATION);
    EXPECT_TRUE(Answers().GetGameObject()->ActiveSelf());
    EXPECT_EQ(Answers().GetTransform()->LocalScale(), engine::Vector3::One());
    // The end of the hiding deactivates the panel, so an interrupted one must never get there, or
    // the new answers would vanish.
    EXPECT_EQ(Log().CountContaining("HideAnswers end"), 0u);
}

TEST_F(GameScreenTest, HidingTheAnswersShrinksThePanelAwayAndDeactivatesIt) {
    StartAtFirstAnswers(testing::ScreensBoot());
    Dispatch(core::NotificationType::GameHideAnswers);
    // The start is logged by the dispatch itself, before the wait; the end and the deactivation
    // are checked after the full duration.
    EXPECT_TRUE(Log().Contains("HideAnswers begin"));
    Wait(GameScreen::HIDE_ANSWERS_DURATION);
    EXPECT_FALSE(Answers().GetGameObject()->ActiveSelf());
    EXPECT_TRUE(Log().Contains("HideAnswers end"));
}

// One button by its path, the notification its tap must send and the view that must open in the
// end.
struct ButtonCase {
    const char* button;
    const char* notification;
    ViewName opens;
};

TEST_F(GameScreenTest, ItsButtonsTapAndGoToTheMenuTheLevelListAndTheSettings) {
    const ButtonCase cases[] = {
        {"SafeArea/Back", "GameShowMainMenu", ViewName::MainMenuDialog},
        {"SafeArea/Levels", "ShowView(LevelsListDialog)", ViewName::LevelsListDialog},
        {"SafeArea/Settings", "ShowView(SettingsDialog)", ViewName::SettingsDialog},
    };
    for (const ButtonCase& c : cases) {
        // Each case boots again, since the tap before it has led to another view.
        StartAtFirstAnswers(testing::ScreensBoot());
        Tap(Find(Screen(), c.button));
        const std::vector<std::string> sounds = Sounds();
        EXPECT_NE(std::find(sounds.begin(), sounds.end(), "tap"), sounds.end()) << c.button;
        EXPECT_TRUE(Notifications().Contains(c.notification)) << c.button;
        EXPECT_NE(StepUntilOpen(c.opens), nullptr) << c.button;
    }
}

TEST_F(GameScreenTest, BackToTheMenuClosesTheScreenAndItsAnswers) {
    StartAtFirstAnswers(testing::ScreensBoot());
    // The menu button also has to put the answers away, which the log shows below, besides closing
    // the screen that holds them.
    Tap(Find(Screen(), "SafeArea/Back"));
    EXPECT_TRUE(StepUntilClosed(ViewName::GameScreen));
    EXPECT_TRUE(Log().Contains("HideAnswers begin"));
    EXPECT_NE(StepUntilOpen(ViewName::MainMenuDialog), nullptr);
}

}  // namespace
}  // namespace screens

namespace screens {
namespace {

// A phone's notch on the left, a rounded corner on the right and a bar at the bottom, as the device reports
// them in pixels: the screen's buttons and answers keep out of them by the template's own margins.
TEST_F(GameScreenTest, TheButtonsAndAnswersKeepOutOfTheSafeAreaInsets) {
    // The first round has no insets and checks the bare margins; the second has 96 pixels on the
    // left, 64 on the right and 40 at the bottom.
    for (engine::SafeAreaInsets insets : {engine::SafeAreaInsets{}, engine::SafeAreaInsets{96, 0, 64, 40}}) {
        game::testing::Boot boot = testing::ScreensBoot();
        boot.safeArea = insets;
        StartAtFirstAnswers(std::move(boot));
        engine::ui::Canvas* canvas = engine::ui::FindCanvas(Screen()->GetTransform())->RootCanvas();
        // The insets are in pixels and the layout is in canvas units, so units are multiplied by
        // this factor before the two are added.
        const float scale = canvas->CurrentScaleFactor();
        const float width = canvas->Rect()->Size().x * scale;
        auto centre = [&](const char* path) {
            return engine::ui::RectCenterOnScreen(
                static_cast<engine::ui::RectTransform*>(Find(Screen(), path)->GetTransform()));
        };
        // Round buttons of 76 units, 16 from the edges; the answers' row of 126 above the banner's 50 and a gap.
        EXPECT_NEAR(centre("SafeArea/Back").x, static_cast<float>(insets.left) + 54 * scale, 1.0f);
        // A button's centre is its 16 margin plus half of 76, which makes 54. At a scale of 1 with
        // 64 pixels inset, Settings is centred 118 pixels from the right edge.
        EXPECT_NEAR(centre("SafeArea/Settings").x, width - static_cast<float>(insets.right) - 54 * scale, 1.0f);
        // The row's centre is the banner's 50, a gap of 4 and half of 126, which makes 117 units
        // above the bottom inset.
        EXPECT_NEAR(centre("SafeArea/Answers").y, static_cast<float>(insets.bottom) + 117 * scale, 1.0f);
    }
}

// The ad banner stands at the bottom centre of the screen from the second level on: on every screen the game is
// laid out for, the answer cards stand above it, at rest and the chosen one grown.
TEST_F(GameScreenTest, TheAnswerCardsStandClearOfTheBannerOnEveryScreen) {
    struct Shape {
        int width, height;
        engine::SafeAreaInsets insets;
    };
    // The shapes run from a wide phone (1280 by 576 is 20:9) to a 4:3 tablet, and the last one has
    // insets as well.
    const Shape shapes[] = {{1280, 576, {}}, {1280, 720, {}}, {1024, 768, {}}, {2340, 1080, {132, 0, 132, 63}}};
    game::testing::Boot boot = testing::ScreensBoot();
    boot.adNetwork.fillRate = 1;
    boot.width = 1280;
    boot.height = 576;
    boot.draw = false;
    StartAtFirstAnswers(std::move(boot));
    // The banner normally waits for a later level; a delay of 0 makes it due in the first one,
    // where this test stays.
    Settings().levelCountBannerAdDelay = 0;
    // The request is repeated at each check until the network has a banner view to measure.
    ASSERT_TRUE(StepUntil([&] {
        Ads().ShowBanner();
        return AdNetwork().Views().Banner() != nullptr;
    }));
    Wait(0.6);  // the panel bounces in
    // Two opposite corners give the rectangle in screen pixels. Taking the smaller and larger
    // value of each axis makes it right whichever way the axes run.
    auto onScreen = [](const engine::ui::RectTransform* rect) {
        engine::Vector3 corners[4];
        rect->GetWorldCorners(corners);
        const engine::ui::Canvas* canvas = engine::ui::FindCanvas(rect)->RootCanvas();
        const engine::Vector2 min = canvas->WorldToScreen(corners[0]), max = canvas->WorldToScreen(corners[2]);
        return engine::Rect::MinMax({std::min(min.x, max.x), std::min(min.y, max.y)},
                                    {std::max(min.x, max.x), std::max(min.y, max.y)});
    };
    for (float grown : {0.9f, 1.1f})
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height) + " at " +
                         std::to_string(grown));
            // The running game is resized instead of booted again, so the same banner and cards
            // are measured in each shape; the step lets the layout take the new size and insets.
            engine::Renderer::Current().Resize(shape.width, shape.height);
            engine::Device::SetSafeArea(shape.insets);
            Step();
            const engine::Rect banner = onScreen(AdNetwork().Views().Banner());
            for (int i = 0; i < 2; ++i) {
                // The scale is set by hand, so a grown card can be measured without choosing it,
                // and the layout is refreshed before its corners are read.
                AnswerAt(i)->GetTransform()->SetLocalScale({grown, grown, 1});
                engine::ui::FindCanvas(Screen()->GetTransform())->RootCanvas()->RefreshLayout();
                const engine::Rect card =
                    onScreen(static_cast<engine::ui::RectTransform*>(AnswerAt(i)->GetTransform()));
                EXPECT_FALSE(card.Overlaps(banner))
                    << "answer " << i << " at y " << card.y << " over the banner up to " << banner.Max().y;
            }
        }
    // The safe area is set on the device as a whole, not on this test's screen, so it is put back
    // to none for whatever runs next.
    engine::Device::SetSafeArea({});
}

}  // namespace
}  // namespace screens
