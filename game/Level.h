#pragma once
// Plays a level's stages on the skeletal animation of its scene object: for
// each stage the intro once, then the idle animation while the player
// chooses, then the chosen answer's animation. It tells the game controller
// when the answers may be shown (half a second into the idle phase) and
// when the answer's animation has finished, and turns the animations' named
// events into sounds ("s_..."), bubbles ("b_<bone>_<text id>") and effects
// ("fx_<name>[_<bone>]", see StageEffect). Winning and losing are the controller's business: the
// level only records whether the last answer played was correct.
//
// Everything plays on track 0. The intro and the answers start at once (mix
// 0); the idle loop blends in over 0.1 s.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/BubbleData.h"
#include "core/DIBehaviour.h"
#include "core/Delegate.h"
#include "core/Inject.h"
#include "core/SoundData.h"
#include "core/StageData.h"
#include "engine/scene/Ref.h"
#include "engine/skeleton/AnimationListeners.h"

namespace core {
class GameSettings;
class IDelayedCallService;
}  // namespace core

namespace engine {
class GameObject;
}

namespace engine::skeleton {
class Bone;
class SkeletonAnimation;
class TrackEntry;
struct Event;
}  // namespace engine::skeleton

namespace services::audio {
class ISoundService;
}

namespace game {

class Bubble;

class Level : public core::DIBehaviour {
public:
    enum class LevelState : int32_t {
        StaticIntro = 0,
        Intro = 1,
        Idle = 2,
        Answer = 3,
    };

    static constexpr const char* SOUND_EVENT_TYPE = "s";
    static constexpr const char* BUBBLE_EVENT_TYPE = "b";
    static constexpr const char* FX_EVENT_TYPE = "fx";
    // The text id of a bubble event that names a bone but no text.
    static constexpr const char* MISSING_TEXT_ID = "???";
    // Seconds without an intro before the idle phase; seconds into the idle phase before the answers.
    static constexpr float NO_INTRO_DELAY = 1.0f;
    static constexpr float SHOW_ANSWERS_DELAY = 0.5f;
    static constexpr float IDLE_MIX_DURATION = 0.1f;

    // Shows the current stage's first pose, frozen. Called once, right after creation.
    void Init();
    // Stage 0 from its intro.
    void StartLevel();
    // The current stage from its intro; the bubbles of earlier stages go.
    void StartStage();
    void ShowIntroStatic();
    void ShowIntroAnimation();
    void ShowIdleAnimation();
    // Plays the answer of the current stage and records whether it is correct.
    // An answer without an animation completes at once (with a warning).
    // std::out_of_range for an index outside the answers.
    void ShowAnswerAnimation(int32_t answerIndex);
    // Freezes and resumes the pose (the animation state's time scale 0 / 1).
    void PauseAnimation();
    void ResumeAnimation();
    // Stops and restarts the scene's clock altogether: no pose changes, no
    // events, while the scene stays drawn. The stage's own waits (the idle
    // phase of a stage without an intro, the answers' delay) that end
    // meanwhile take their step when the game resumes.
    void PauseGame();
    void ResumeGame();

    // The first sound record with that name, or null.
    const core::SoundData* GetSoundEventData(std::string_view eventName) const;
    // The first bubble record of that bone and text id, or null.
    const core::BubbleData* GetBubbleEventData(std::string_view boneName, std::string_view textId) const;
    // A bubble for the record under the game controller's bubble container;
    // null when the bone is missing, the type has no template or there is no container.
    Bubble* CreateBubble(const core::BubbleData& bubbleData);

    // stages[currentStageIndex]; std::out_of_range outside the list.
    const core::StageData& CurrentStageData() const;
    // The text id of the last speech or thought bubble the current stage's intro has shown ("" before one):
    // the stage's question, which the game screen keeps readable while the answers are offered.
    const std::string& StagePromptTextId() const { return _stagePromptTextId; }
    LevelState State() const { return _state; }
    // The animated scene (null when the level's object has none).
    engine::skeleton::SkeletonAnimation* SkeletonAnimation() const { return _skeletonAnimation.Get(); }
    // The effect content/effects/<name>.json at the bone, or over the middle of the screen when the bone is
    // "" or not in the level; null (with a warning) when there is no such effect.
    engine::GameObject* ShowEffect(std::string_view name, std::string_view boneName);
    // The name log lines give the level: its object's name.
    const std::string& LevelName() const;

    // The event grammar. A name splits at every underscore into parts, empty
    // ones kept; the first part is the type.
    static void SplitEventName(std::string_view name, std::vector<std::string_view>& parts);
    // A sound event's key: the parts after the type joined with nothing between them.
    static void SoundEventKey(const std::vector<std::string_view>& parts, std::string& key);
    // A bubble event's text id: the parts from the third on joined with
    // underscores; MISSING_TEXT_ID when there are fewer than three parts.
    static void BubbleEventTextId(const std::vector<std::string_view>& parts, std::string& textId);
    // Whether an event of these parts names something after its type ("b_" or "fx" alone does not).
    static bool HasArgument(const std::vector<std::string_view>& parts) {
        return parts.size() >= 2 && !parts[1].empty();
    }

    // Set by the level template.
    bool isNeedDelay = false;  // the controller waits 1 s after an answer's animation
    std::vector<core::StageData> stages;
    std::vector<core::SoundData> soundEvents;
    std::vector<core::BubbleData> bubbleEvents;

    // Set by the game controller.
    core::Delegate<void()> onShowIdleStart;
    core::Delegate<void()> onAnswerAnimationComplete;
    int32_t currentStageIndex = 0;
    bool isLastAnswerCorrect = false;

protected:
    void OnAppInitialized() override;
    void OnDestroy() override;
    bool WantsFrameUpdates() const override { return false; }

private:
    FABULA_INJECTABLE(game::Level);
    using EventHandler = void (Level::*)(const std::vector<std::string_view>& parts);

    void AttachEventHandler();
    // Sets the animation on track 0; null (logged) when the skeleton lacks it.
    engine::skeleton::TrackEntry* Play(const std::string& animationName, bool loop, float mix);
    // Calls `then` at the entry's first completion.
    void OnFirstCompletion(engine::skeleton::TrackEntry& entry, void (Level::*then)());
    void IntroCompleted();
    void AnswerCompleted();
    void RaiseShowIdleStart();
    void NoIntroWaitEnded();
    void ShowAnswersWaitEnded();
    // Takes `step` now, or when the game resumes if it is paused.
    void StepUnlessPaused(void (Level::*step)());
    void OnAnimationEvent(const engine::skeleton::Event& event);
    void SoundEventHandler(const std::vector<std::string_view>& parts);
    void BubbleEventHandler(const std::vector<std::string_view>& parts);
    void FxEventHandler(const std::vector<std::string_view>& parts);
    void ClearBubbles();

    core::Inject<services::audio::ISoundService> _soundService;
    core::Inject<core::GameSettings> _gameSettings;
    core::Inject<core::IDelayedCallService> _delayedCallService;

    engine::Ref<engine::skeleton::SkeletonAnimation> _skeletonAnimation;
    engine::skeleton::ListenerId _eventListener = 0;
    std::map<std::string, EventHandler, std::less<>> _eventHandlersDictionary;
    LevelState _state = LevelState::StaticIntro;
    std::string _stagePromptTextId;
    float _pausedTimeScale = 1;
    bool _gamePaused = false;
    void (Level::*_heldStep)() = nullptr;  // a wait's step that came due while paused
    // Reused by every event, so events allocate nothing once warmed up.
    std::vector<std::string_view> _eventParts;
    std::string _eventKey;
};

}  // namespace game
