// Level playback on the running game: the event grammar, what each kind of
// event does, the timing of stages without an intro or an idle animation,
// looping idles, freezing and resuming the pose, and the bubbles of earlier
// stages.
#include "game/Level.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/skeleton/Bone.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/RectTransform.h"
#include "game/Bubble.h"
#include "game/StageEffect.h"
#include "services/audio/SoundService.h"
#include "tests/game/GameTestSupport.h"

namespace game::testing {
namespace {

using core::NotificationParams;
using core::NotificationType;
using Strings = std::vector<std::string>;

class LevelTest : public GameTest {
protected:
    // Needs a started game, since it reads the current engine's clock. The tests use only
    // differences between two readings.
    double Now() { return engine::Engine::Current().GetTime().GameTime(); }
    engine::Transform* Bubbles() { return Controller().bubbleContainer.Get(); }
    // Starts the level at that index from the menu (its intro begins within the call).
    void StartLevelAt(int index) {
        // The seed runs while the store is open and before the App starts, so the game already
        // finds this index when it boots. The index counts from zero: 2 plays the level whose
        // warnings are headed Level0003.
        Start({.seed = [index] { engine::PlayerPrefs::SetInt("last_level_index", index); }});
        // CurrentLevel() is null until a level exists, so the start is dispatched only once there
        // is one. A failed ASSERT leaves only this helper; the calling test goes on to its own
        // next check.
        ASSERT_TRUE(StepUntil([this] { return CurrentLevel() != nullptr; }));
        Dispatch(NotificationType::StartGameFromMainMenu);
    }
};

// One event name with what each of the four static helpers must make of it. The sound key joins
// the parts after the type with nothing between them. The bubble's text id joins the parts after
// the second with underscores, and is MISSING_TEXT_ID when there is no third part.
struct GrammarCase {
    const char* event;
    Strings parts;
    const char* soundKey;
    const char* bubbleTextId;
    bool hasArgument;
};

TEST_F(LevelTest, EventNamesSplitAtEveryUnderscoreIntoATypeAndItsArguments) {
    // Empty parts are kept. "s_door__open" splits into s, door, an empty part and open: the sound
    // key is "door" + "" + "open" = "dooropen", while the text id is "" + "_" + "open" = "_open".
    const GrammarCase cases[] = {
        {"s_door_open", {"s", "door", "open"}, "dooropen", "open", true},
        {"s_door__open", {"s", "door", "", "open"}, "dooropen", "_open", true},
        {"b_head_hello_2", {"b", "head", "hello", "2"}, "headhello2", "hello_2", true},
        {"b_head_hello_world", {"b", "head", "hello", "world"}, "headhelloworld", "hello_world", true},
        {"b_head", {"b", "head"}, "head", Level::MISSING_TEXT_ID, true},
        {"b_", {"b", ""}, "", Level::MISSING_TEXT_ID, false},
        {"fx", {"fx"}, "", Level::MISSING_TEXT_ID, false},
        {"x_y", {"x", "y"}, "y", Level::MISSING_TEXT_ID, true},
    };
    // Both outputs are shared by all the cases, so a helper that added to what the case before
    // left, instead of replacing it, would fail from the second case on.
    std::vector<std::string_view> parts;
    std::string key;
    for (const GrammarCase& c : cases) {
        SCOPED_TRACE(c.event);
        Level::SplitEventName(c.event, parts);
        EXPECT_EQ(Strings(parts.begin(), parts.end()), c.parts);
        Level::SoundEventKey(parts, key);
        EXPECT_EQ(key, c.soundKey);
        Level::BubbleEventTextId(parts, key);
        EXPECT_EQ(key, c.bubbleTextId);
        // Two parts are not enough for an argument: "b_" has an empty second part and counts as
        // having none.
        EXPECT_EQ(Level::HasArgument(parts), c.hasArgument);
    }
}

TEST_F(LevelTest, TheIntrosEventsPlayTheirSoundShowTheirBubbleMarkTheirEffectAndWarnOfTheUnknown) {
    Start();
    ASSERT_TRUE(StepUntilLogged("Show Intro Animation intro"));
    auto& sound = dynamic_cast<services::audio::SoundService&>(*core::App::Get<services::audio::ISoundService>());
    // The sound is caught while its source is still busy, hence the short limit; the size check
    // after it guards front().
    ASSERT_TRUE(StepUntil([&] { return !sound.BusySources().empty(); }, 0.3));
    ASSERT_EQ(sound.BusySources().size(), 1u);
    const engine::AudioSource* door = sound.BusySources().front();
    EXPECT_EQ(door->Clip()->Name(), "click");
    EXPECT_FLOAT_EQ(door->volume, 0.5f);
    EXPECT_GE(door->pitch, 0.9f);
    EXPECT_LE(door->pitch, 1.1f);

    // Wait rounds to whole frames and adds one: 0.5 s is 15 frames, so 16 are stepped and an event
    // due exactly at the half second has fired.
    Wait(0.5);
    EXPECT_TRUE(Log().Contains("\tShow Speech bubble - head - hello"));
    ASSERT_EQ(Bubbles()->ChildCount(), 1);
    const Bubble* bubble = Bubbles()->GetChild(0)->GetGameObject()->GetComponent<Bubble>();
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->Text(), "Hello!");
    EXPECT_TRUE(Log().Contains("Show FX - sparkle"));
    EXPECT_TRUE(Log().Contains(engine::LogLevel::Warning, "Unknown event! x"));
}

// An effect event shows its effect where the level compiler put it: at a bone (an actor's head, a prop), or
// over the middle of the screen; the effect goes once it has played, and an effect the content lacks warns.
TEST_F(LevelTest, AnEffectShowsAtItsBoneOrOverTheMiddleOfTheScreenAndGoesOnceItHasPlayed) {
    Start();
    ASSERT_TRUE(StepUntilLogged("Show Intro Animation intro"));
    Level* level = CurrentLevel();
    engine::skeleton::SkeletonAnimation* animation = level->SkeletonAnimation();
    const engine::skeleton::Bone* head = animation->GetSkeleton()->FindBone("head");
    ASSERT_NE(head, nullptr);
    // Called directly rather than through an event, so the returned object can be compared with
    // the bone in the same frame, before the animation moves on.
    engine::GameObject* atHead = level->ShowEffect("sparkle", "head");
    ASSERT_NE(atHead, nullptr);
    EXPECT_NE(atHead->GetComponent<StageEffect>(), nullptr);
    EXPECT_EQ(atHead->GetTransform()->Parent(), animation->GetGameObject()->GetTransform());
    const engine::Vector3 bone = animation->BoneWorldPosition(*head);
    EXPECT_NEAR(atHead->GetTransform()->Position().x, bone.x, 1e-3f);
    EXPECT_NEAR(atHead->GetTransform()->Position().y, bone.y, 1e-3f);

    // The skeleton has no bone "tail". The effect is still shown, at the camera's x and y, and the
    // warning tells of the fallback.
    engine::GameObject* overTheMiddle = level->ShowEffect("hearts", "tail");
    ASSERT_NE(overTheMiddle, nullptr);
    EXPECT_TRUE(Log().Contains(engine::LogLevel::Warning, "no bone 'tail' for the effect 'hearts'"));
    const engine::Vector3 middle = engine::Camera::Main()->GetTransform()->Position();
    EXPECT_NEAR(overTheMiddle->GetTransform()->Position().x, middle.x, 1e-3f);
    EXPECT_NEAR(overTheMiddle->GetTransform()->Position().y, middle.y, 1e-3f);

    // An effect that doesn't exist has no such fallback: nothing is created and the result is
    // null.
    EXPECT_EQ(level->ShowEffect("glitter", ""), nullptr);
    EXPECT_TRUE(Log().Contains(engine::LogLevel::Warning, "no effect 'glitter' (content/effects/glitter.json)"));

    // The effect destroys itself later, which would leave atHead dangling. The Ref turns false
    // instead, so it can still be asked after the wait.
    const engine::Ref<engine::GameObject> shown(atHead);
    Step();
    EXPECT_TRUE(shown) << "it plays";
    Wait(2.5);
    EXPECT_FALSE(shown) << "gone once its particles have died";
}

TEST_F(LevelTest, BubbleAndEffectEventsWithNothingAfterTheirTypeOnlyWarnNamingTheLevel) {
    StartLevelAt(2);
    ASSERT_TRUE(Log().Contains("Show Intro Animation odd"));
    // 13 frames, about 0.43 s, which is still within the 0.5 s intro.
    Wait(0.4);
    EXPECT_TRUE(
        Log().Contains(engine::LogLevel::Warning, "Level0003: the bubble event 'b' names no bone; nothing is shown"));
    EXPECT_TRUE(Log().Contains(engine::LogLevel::Warning,
                               "Level0003: the effect event 'fx' names no effect; nothing is shown"));
    // b_head has a bone but no text: it shows the record of text id "???".
    EXPECT_TRUE(Log().Contains("\tShow Speech bubble - head - ???"));
    // A single child shows that the event 'b' made no bubble; the one here comes from b_head.
    ASSERT_EQ(Bubbles()->ChildCount(), 1);
    EXPECT_EQ(Bubbles()->GetChild(0)->GetGameObject()->GetComponent<Bubble>()->Data().textId, "???");
}

TEST_F(LevelTest, AStageWithoutAnIntroIdlesAfterOneSecondAndOffersItsAnswersHalfASecondLater) {
    StartAtFirstAnswers();
    Answer(0);
    ASSERT_TRUE(StepUntilLogged("Stage 1 begin"));
    // Both times below are measured from this reading, so the second is the 1 s wait plus the 0.5
    // s to the answers. StepUntil sees a change only at a frame's end, hence the tolerance of one
    // and a half frames.
    const double begun = Now();
    EXPECT_EQ(CurrentLevel()->State(), Level::LevelState::Intro);
    ASSERT_TRUE(StepUntil([this] { return CurrentLevel()->State() == Level::LevelState::Idle; }));
    EXPECT_NEAR(Now() - begun, 1.0, 1.5 * FRAME);
    ASSERT_TRUE(StepUntilNotified("GameShowAnswers(2 answers)"));
    EXPECT_NEAR(Now() - begun, 1.5, 1.5 * FRAME);
}

TEST_F(LevelTest, AStageWithoutAnIdleAnimationKeepsTheIntrosLastPoseAndStillOffersItsAnswers) {
    StartLevelAt(2);
    ASSERT_TRUE(Log().Contains("Show Intro Animation odd"));
    const double begun = Now();
    ASSERT_TRUE(StepUntilNotified("GameShowAnswers(1 answers)"));
    EXPECT_NEAR(Now() - begun, 0.5 + 0.5, 1.5 * FRAME);  // the intro is 0.5 s long
    // Track 0 still holding the finished intro shows that no other animation took its place.
    const engine::skeleton::TrackEntry* entry = CurrentLevel()->SkeletonAnimation()->State()->GetCurrent(0);
    EXPECT_EQ(entry->AnimationName(), "odd");
    EXPECT_TRUE(entry->IsComplete());
}

TEST_F(LevelTest, ALoopingIdleNeitherEndsTheStageNorStartsASecondIdlePhase) {
    StartAtFirstAnswers();
    // A second idle phase would offer the answers again half a second after it began, and the
    // count below would be 2.
    Wait(3.5);  // three passes of the one-second idle loop
    EXPECT_GE(CurrentLevel()->SkeletonAnimation()->State()->GetCurrent(0)->CompletedPasses(), 3);
    EXPECT_EQ(Notifications().Count("GameShowAnswers(2 answers)"), 1u);
    EXPECT_FALSE(Notifications().Contains("UiBlockingOperationStart"));
    EXPECT_EQ(CurrentLevel()->State(), Level::LevelState::Idle);
}

TEST_F(LevelTest, PausingTheAnimationFreezesThePoseAndResumingGoesOnFromTheSameTime) {
    Start();
    ASSERT_TRUE(StepUntilLogged("Show Intro Animation intro"));
    // Six frames put the intro 0.2 s in, so the pause falls in the middle of a movement.
    Step(6);
    engine::skeleton::SkeletonAnimation* skeleton = CurrentLevel()->SkeletonAnimation();
    Controller().PauseAnimations();
    const double pausedAt = skeleton->State()->GetCurrent(0)->TrackTime();
    const engine::Vector3 head = *skeleton->BoneWorldPosition("head");
    Wait(1);
    // Compared exactly: a paused track must not advance at all.
    EXPECT_EQ(skeleton->State()->GetCurrent(0)->TrackTime(), pausedAt);
    EXPECT_EQ(*skeleton->BoneWorldPosition("head"), head);
    Controller().ResumeAnimations();
    Step(3);
    // Three frames are 0.1 s; had the paused second counted, the track would be more than a second
    // further on.
    EXPECT_NEAR(skeleton->State()->GetCurrent(0)->TrackTime(), pausedAt + 3 * FRAME, 1e-4);
}

TEST_F(LevelTest, AStageStartClearsTheBubblesOfTheStageBefore) {
    StartAtFirstAnswers();
    // Without a bubble left from stage 0, the zero at the end would prove nothing.
    ASSERT_EQ(Bubbles()->ChildCount(), 1);
    Answer(0);
    ASSERT_TRUE(StepUntilLogged("Stage 1 begin"));
    EXPECT_EQ(Bubbles()->ChildCount(), 0);
}

// The stage's question, which the game screen keeps by the cards, is the last speech or thought bubble of its
// intro; an action word is not a question, and a new stage starts without one.
TEST_F(LevelTest, TheStagesPromptIsTheLastSpeechOrThoughtBubbleOfItsIntro) {
    const struct {
        core::BubbleType type;
        const char* prompt;
    } cases[] = {
        {core::BubbleType::Speech, "hello"}, {core::BubbleType::Thoughts, "hello"}, {core::BubbleType::Action, ""}};
    // Each case starts the game anew, so the bubble type changed in one level doesn't carry over
    // to the next case.
    for (const auto& c : cases) {
        Start();
        ASSERT_TRUE(StepUntilLogged("Show Intro Animation intro"));
        EXPECT_EQ(CurrentLevel()->StagePromptTextId(), "");
        // Changed on the live level after the intro has begun but before its bubble is shown; the
        // empty prompt above confirms that it is still to come.
        CurrentLevel()->bubbleEvents[0].bubbleType = c.type;
        ASSERT_TRUE(StepUntilNotified("GameShowAnswers(2 answers)"));
        // The log line reads the same for all three types, so only the prompt tells them apart.
        EXPECT_TRUE(Log().Contains("\tShow Speech bubble - head - hello"));
        EXPECT_EQ(CurrentLevel()->StagePromptTextId(), c.prompt) << static_cast<int>(c.type);
        Answer(0);
        ASSERT_TRUE(StepUntilLogged("Stage 1 begin"));
        EXPECT_EQ(CurrentLevel()->StagePromptTextId(), "") << static_cast<int>(c.type);
        Stop();
    }
}

TEST_F(LevelTest, ALevelDestroyedWhileItsAnswersArePendingRaisesNothingLater) {
    Start();
    // Idle begins half a second before the answers are offered, so the level is destroyed inside
    // that gap. The wait of a second then runs well past the moment they were due.
    ASSERT_TRUE(StepUntil([this] { return CurrentLevel() && CurrentLevel()->State() == Level::LevelState::Idle; }));
    engine::DestroyImmediate(CurrentLevel()->GetGameObject());
    Wait(1);
    EXPECT_FALSE(Notifications().Contains("GameShowAnswers(2 answers)"));
}

}  // namespace
}  // namespace game::testing
