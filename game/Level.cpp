/*
 * Plays a level's stages on one skeleton: a still first frame, then intro, idle and answer
 * animation, each step set off by a track's completion or a delayed call. onShowIdleStart tells
 * the owner when to offer the answers, the choice comes back through ShowAnswerAnimation, and
 * onAnswerAnimationComplete reports that it has played out. Meanwhile events in the animations are
 * split at underscores and passed on as sounds, bubbles or effects. The owner calls Init for the
 * still picture and StartLevel to begin; StartStage plays whichever stage currentStageIndex names.
 */
#include "game/Level.h"

#include <stdexcept>
#include <utility>

#include "core/GameSettings.h"
#include "core/IDelayedCallService.h"
#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/RectTransform.h"
#include "game/Bubble.h"
#include "game/GameController.h"
#include "services/audio/ISoundService.h"
#include "utils/TransformExtensions.h"

namespace game {

// The table is keyed by the first part of an event's name. The skeleton is looked up on this same
// object, and its state may not exist yet, in which case Init attaches the listener.
void Level::OnAppInitialized() {
    _eventHandlersDictionary = {{SOUND_EVENT_TYPE, &Level::SoundEventHandler},
                                {BUBBLE_EVENT_TYPE, &Level::BubbleEventHandler},
                                {FX_EVENT_TYPE, &Level::FxEventHandler}};
    _skeletonAnimation = GetComponent<engine::skeleton::SkeletonAnimation>();
    AttachEventHandler();
}

// The listener captures `this`, so it has to leave the animation state before the level goes.
// Emptying the two callbacks keeps a late completion or delayed step from reaching the owner.
void Level::OnDestroy() {
    DIBehaviour::OnDestroy();
    if (auto* animation = _skeletonAnimation.Get(); animation && animation->State() && _eventListener)
        animation->State()->RemoveListener(_eventListener);
    _eventListener = 0;
    onShowIdleStart = {};
    onAnswerAnimationComplete = {};
}

// The skeleton may wake after this component (its place among the object's
// components decides), so attaching is tried again when the level is first used.
void Level::AttachEventHandler() {
    // A listener id of 0 means not attached. Without that check the second call, from Init, would
    // add a second listener and every sound and bubble would come twice.
    auto* animation = _skeletonAnimation.Get();
    if (_eventListener || !animation || !animation->State()) return;
    _eventListener = animation->State()->AddEventListener(
        [this](engine::skeleton::TrackEntry&, const engine::skeleton::Event& event) { OnAnimationEvent(event); });
}

// The parts are views into `name` and last only as long as it does. Empty parts are kept: "a__b"
// gives "a", "" and "b". There is at least one part even without an underscore, which
// OnAnimationEvent relies on when it takes the front.
void Level::SplitEventName(std::string_view name, std::vector<std::string_view>& parts) {
    parts.clear();
    size_t start = 0;
    while (true) {
        size_t end = name.find('_', start);
        if (end == std::string_view::npos) {
            parts.push_back(name.substr(start));
            return;
        }
        parts.push_back(name.substr(start, end - start));
        start = end + 1;
    }
}

// The parts after the type are joined without the underscores: type, "door", "open" gives
// "dooropen". The names in soundEvents have to be written that way to be found.
void Level::SoundEventKey(const std::vector<std::string_view>& parts, std::string& key) {
    key.clear();
    for (size_t i = 1; i < parts.size(); ++i) key += parts[i];
}

// Part 0 is the type and part 1 the bone; the rest is the text id, with its underscores put back:
// type, "head", "intro", "2" gives "intro_2". A bone whose own name has an underscore cannot be
// addressed, since its second half would be read as text id.
void Level::BubbleEventTextId(const std::vector<std::string_view>& parts, std::string& textId) {
    textId.clear();
    if (parts.size() < 3) {
        textId = MISSING_TEXT_ID;
        return;
    }
    for (size_t i = 2; i < parts.size(); ++i) {
        if (i > 2) textId += '_';
        textId += parts[i];
    }
}

const std::string& Level::LevelName() const {
    return Name();
}

// The negative check comes before the cast, which would turn -1 into a huge index. A level without
// stages throws here even at index 0, so Init already fails for it.
const core::StageData& Level::CurrentStageData() const {
    if (currentStageIndex < 0 || static_cast<size_t>(currentStageIndex) >= stages.size())
        throw std::out_of_range(engine::Format("{0}: stage index {1} is outside its {2} stage(s)", LevelName(),
                                               currentStageIndex, stages.size()));
    return stages[static_cast<size_t>(currentStageIndex)];
}

void Level::Init() {
    engine::Log::Info("Init Level");
    AttachEventHandler();
    ShowIntroStatic();
}

void Level::StartLevel() {
    currentStageIndex = 0;
    StartStage();
}

// Bubbles and prompt are cleared before the intro starts, because the intro's own bubble events
// fill both again.
void Level::StartStage() {
    engine::Log::Info("Stage {0} begin", currentStageIndex);
    ClearBubbles();
    _stagePromptTextId.clear();
    ShowIntroAnimation();
}

// The time scale goes to 0 before the animation is set, so it stands on its first frame until
// ResumeAnimation. A stage without an intro shows the start of its idle animation instead. Refresh
// is reached only when Play returned an entry, which also means that the skeleton is there.
void Level::ShowIntroStatic() {
    _state = LevelState::StaticIntro;
    const core::StageData& stage = CurrentStageData();
    const std::string& first = stage.introAnimation.empty() ? stage.idleAnimation : stage.introAnimation;
    if (auto* animation = _skeletonAnimation.Get(); animation && animation->State())
        animation->State()->SetTimeScale(0);
    if (!first.empty() && Play(first, false, 0)) _skeletonAnimation->Refresh();
}

// Leads to the idle phase in one of three ways: after NO_INTRO_DELAY when the stage names no
// intro, at once when the intro cannot be played, otherwise when it completes.
void Level::ShowIntroAnimation() {
    const core::StageData& stage = CurrentStageData();
    engine::Log::Info("Show Intro Animation {0}", stage.introAnimation);
    _state = LevelState::Intro;
    if (stage.introAnimation.empty()) {
        if (_delayedCallService)
            _delayedCallService->DelayedCall(NO_INTRO_DELAY, {this, &Level::NoIntroWaitEnded}, false);
        return;
    }
    // ShowIntroStatic left the time scale at 0; an intro started like that would never complete.
    ResumeAnimation();
    engine::skeleton::TrackEntry* entry = Play(stage.introAnimation, false, 0);
    // A missing intro (already reported) must not hold the stage: go on to the idle phase.
    if (!entry) {
        ShowIdleAnimation();
        return;
    }
    OnFirstCompletion(*entry, &Level::IntroCompleted);
}

void Level::IntroCompleted() {
    ShowIdleAnimation();
}

// The wait for the answers counts from the start of the idle phase, not from the end of its
// animation, so a looping idle still leads to the answers. With no idle animation the last pose
// simply stays.
void Level::ShowIdleAnimation() {
    _state = LevelState::Idle;
    const core::StageData& stage = CurrentStageData();
    if (!stage.idleAnimation.empty()) {
        ResumeAnimation();
        Play(stage.idleAnimation, stage.loopIdle, IDLE_MIX_DURATION);
    }
    if (_delayedCallService)
        _delayedCallService->DelayedCall(SHOW_ANSWERS_DELAY, {this, &Level::ShowAnswersWaitEnded}, false);
}

// The delayed calls count real time, which runs on under an ad or a dialog: a wait that ends there
// must not start the idle phase or offer the answers behind it.
void Level::NoIntroWaitEnded() {
    StepUnlessPaused(&Level::ShowIdleAnimation);
}

void Level::ShowAnswersWaitEnded() {
    StepUnlessPaused(&Level::RaiseShowIdleStart);
}

// While the game is paused the step is kept in `_heldStep` for ResumeGame to run. There is one
// slot: a later step held in the same pause replaces the earlier one.
void Level::StepUnlessPaused(void (Level::*step)()) {
    if (_gamePaused) {
        _heldStep = step;
        return;
    }
    (this->*step)();
}

void Level::RaiseShowIdleStart() {
    if (onShowIdleStart.CanInvoke()) onShowIdleStart();
}

// The index must be one of the current stage's answers, otherwise this throws. isLastAnswerCorrect
// is set before anything plays, so it is ready when onAnswerAnimationComplete is raised. With no
// animation to play, that callback runs inside this call, before it returns.
void Level::ShowAnswerAnimation(int32_t answerIndex) {
    _state = LevelState::Answer;
    const core::StageData& stage = CurrentStageData();
    if (answerIndex < 0 || static_cast<size_t>(answerIndex) >= stage.answers.size())
        throw std::out_of_range(engine::Format("{0}: stage {1} has no answer {2} (it has {3})", LevelName(),
                                               currentStageIndex, answerIndex, stage.answers.size()));
    const core::StageAnswerData& answer = stage.answers[static_cast<size_t>(answerIndex)];
    isLastAnswerCorrect = answer.isCorrect;
    engine::skeleton::TrackEntry* entry = nullptr;
    if (answer.animationName.empty()) {
        engine::Log::Warning("{0}: stage {1} answer {2} has no animationName; the answer completes at once",
                             LevelName(), currentStageIndex, answerIndex);
    } else {
        ResumeAnimation();
        entry = Play(answer.animationName, false, 0);
    }
    // Without an animation to wait for, the stage would never move on.
    if (!entry) {
        AnswerCompleted();
        return;
    }
    OnFirstCompletion(*entry, &Level::AnswerCompleted);
}

void Level::AnswerCompleted() {
    if (onAnswerAnimationComplete.CanInvoke()) onAnswerAnimationComplete();
}

// Everything plays on track 0, so each animation replaces the one before. A `mix` of 0 cuts
// straight to the new animation, a longer one blends into it. The result can be null, and callers
// that wait for completion have to move on by themselves then.
engine::skeleton::TrackEntry* Level::Play(const std::string& animationName, bool loop, float mix) {
    auto* animation = _skeletonAnimation.Get();
    if (!animation || !animation->State()) {
        engine::Log::Error("{0}: no skeleton to play '{1}' on", LevelName(), animationName);
        return nullptr;
    }
    engine::skeleton::TrackEntry* entry = animation->State()->SetAnimation(0, animationName, loop);
    if (entry) entry->SetMixDuration(mix);
    return entry;
}

void Level::OnFirstCompletion(engine::skeleton::TrackEntry& entry, void (Level::*then)()) {
    // The listener has to know its own id to remove itself, but the id exists only once
    // AddCompleteListener returns. The shared box is captured first and filled in afterwards.
    auto listener = std::make_shared<engine::skeleton::ListenerId>(0);
    *listener = entry.AddCompleteListener([this, then, listener](engine::skeleton::TrackEntry& completed) {
        // Removed before the step runs, because the step may set another animation and so replace
        // this entry.
        completed.RemoveListener(*listener);
        (this->*then)();
    });
}

void Level::PauseAnimation() {
    if (auto* animation = _skeletonAnimation.Get(); animation && animation->State())
        animation->State()->SetTimeScale(0);
}

void Level::ResumeAnimation() {
    if (auto* animation = _skeletonAnimation.Get(); animation && animation->State())
        animation->State()->SetTimeScale(1);
}

// Works on the component's timeScale, while PauseAnimation and ResumeAnimation set the one of the
// animation state; a phase that resumes the latter does not undo the pause. A repeated call has to
// return early: the first saves, say, 1 and sets 0, and a second would save that 0 for ResumeGame
// to restore. Without a skeleton component the level does not count as paused.
void Level::PauseGame() {
    auto* animation = _skeletonAnimation.Get();
    if (!animation || _gamePaused) return;
    _gamePaused = true;
    _pausedTimeScale = animation->timeScale;
    animation->timeScale = 0;
}

void Level::ResumeGame() {
    auto* animation = _skeletonAnimation.Get();
    if (!animation || !_gamePaused) return;
    _gamePaused = false;
    animation->timeScale = _pausedTimeScale;
    // The slot is emptied before the step runs, so a held step runs once. The flag and the time
    // scale are restored first, since the step may start the idle animation.
    if (void(Level::*step)() = std::exchange(_heldStep, nullptr)) (this->*step)();
}

const core::SoundData* Level::GetSoundEventData(std::string_view eventName) const {
    for (const core::SoundData& sound : soundEvents)
        if (sound.name == eventName) return &sound;
    return nullptr;
}

// Bone and text id must both match; of duplicates the first in the list wins.
const core::BubbleData* Level::GetBubbleEventData(std::string_view boneName, std::string_view textId) const {
    for (const core::BubbleData& bubble : bubbleEvents)
        if (bubble.boneName == boneName && bubble.textId == textId) return &bubble;
    return nullptr;
}

// `_eventParts` and `_eventKey` are refilled for each event, and the parts point into the event's
// name, so a handler must not keep them after it returns.
void Level::OnAnimationEvent(const engine::skeleton::Event& event) {
    const std::string& name = event.Name();
    if (name.empty()) return;
    SplitEventName(name, _eventParts);
    auto handler = _eventHandlersDictionary.find(_eventParts.front());
    if (handler == _eventHandlersDictionary.end()) {
        engine::Log::Warning("Unknown event! {0}", _eventParts.front());
        return;
    }
    (this->*handler->second)(_eventParts);
}

// A sound without an entry in soundEvents is passed over without a log line.
void Level::SoundEventHandler(const std::vector<std::string_view>& parts) {
    SoundEventKey(parts, _eventKey);
    const core::SoundData* sound = GetSoundEventData(_eventKey);
    if (sound && _soundService) _soundService->PlaySound(sound, true);
}

void Level::BubbleEventHandler(const std::vector<std::string_view>& parts) {
    if (!HasArgument(parts)) {
        engine::Log::Warning("{0}: the bubble event '{1}' names no bone; nothing is shown", LevelName(), parts.front());
        return;
    }
    std::string_view bone = parts[1];
    BubbleEventTextId(parts, _eventKey);
    engine::Log::Info("\tShow Speech bubble - {0} - {1}", bone, _eventKey);
    // The prompt is taken only during the intro, and the last bubble that is not an action word
    // wins. It is noted before the bubble is built, so it stands even if no bubble can be made.
    const core::BubbleData* bubble = GetBubbleEventData(bone, _eventKey);
    if (!bubble) return;
    // An action word ("SPLASH!") is a sound made visible, not what the characters ask.
    if (_state == LevelState::Intro && bubble->bubbleType != core::BubbleType::Action)
        _stagePromptTextId = bubble->textId;
    CreateBubble(*bubble);
}

// Part 1 names the effect, part 2 the bone if there is one, and further parts are ignored. Neither
// name can therefore contain an underscore.
void Level::FxEventHandler(const std::vector<std::string_view>& parts) {
    if (!HasArgument(parts)) {
        engine::Log::Warning("{0}: the effect event '{1}' names no effect; nothing is shown", LevelName(),
                             parts.front());
        return;
    }
    engine::Log::Info("Show FX - {0}", parts[1]);
    ShowEffect(parts[1], parts.size() > 2 ? parts[2] : std::string_view());
}

engine::GameObject* Level::ShowEffect(std::string_view name, std::string_view boneName) {
    const std::string path = "effects/" + std::string(name);
    std::shared_ptr<engine::Template> effect = engine::Resources::Load<engine::Template>(path);
    if (!effect) {
        engine::Log::Warning("{0}: no effect '{1}' (content/{2}.json); nothing is shown", LevelName(), name, path);
        return nullptr;
    }
    engine::skeleton::SkeletonAnimation* animation = _skeletonAnimation.Get();
    engine::Transform* stage = animation ? animation->GetGameObject()->GetTransform() : GetTransform();
    const engine::skeleton::Bone* bone = nullptr;
    if (!boneName.empty() && animation && animation->GetSkeleton())
        bone = animation->GetSkeleton()->FindBone(std::string(boneName));
    if (!boneName.empty() && !bone)
        engine::Log::Warning("{0}: no bone '{1}' for the effect '{2}'; it shows over the middle of the screen",
                             LevelName(), boneName, name);
    // The place is the bone's position if it was found, else the main camera's, else the skeleton
    // object's own (the level's, without a skeleton).
    engine::Vector3 at = stage->Position();
    if (bone)
        at = animation->BoneWorldPosition(*bone);
    else if (const engine::Camera* camera = engine::Camera::Main())
        at = camera->GetTransform()->Position();
    engine::GameObject* object = engine::Instantiate(*effect, stage, false);
    if (!object) return nullptr;
    // The world point is turned into the parent's space because the effect hangs under `stage`.
    // Its depth is dropped: a point taken from the camera would otherwise put the effect at the
    // camera's distance from the picture.
    engine::Vector3 local = stage->InverseTransformPoint(at);
    local.z = 0;
    object->GetTransform()->SetLocalPosition(local);
    return object;
}

// Returns null when the bone, the settings, the template or the container is missing. The bubble
// goes under the controller's container, not under the level, and that is where ClearBubbles looks
// for it.
Bubble* Level::CreateBubble(const core::BubbleData& bubbleData) {
    auto* animation = _skeletonAnimation.Get();
    engine::skeleton::Bone* bone =
        animation && animation->GetSkeleton() ? animation->GetSkeleton()->FindBone(bubbleData.boneName) : nullptr;
    if (!bone || !_gameSettings) return nullptr;
    std::shared_ptr<engine::Template> prefab = _gameSettings->GetBubblePrefab(bubbleData.bubbleType);
    GameController* controller = GameController::instance;
    engine::Transform* container = controller ? controller->bubbleContainer.Get() : nullptr;
    if (!prefab) return nullptr;
    if (!container) {
        engine::Log::Warning("{0}: no game controller's bubble container for the bubble '{1}'", LevelName(),
                             bubbleData.textId);
        return nullptr;
    }
    engine::GameObject* object = engine::Instantiate(*prefab, container, false);
    Bubble* bubble = object ? object->GetComponent<Bubble>() : nullptr;
    if (!bubble) {
        engine::Log::Error("{0}: the bubble template '{1}' has no {2} at its root", LevelName(), prefab->SourceName(),
                           engine::TypeName<Bubble>());
        // Removed at once, so an object that is no bubble does not linger in the container.
        if (object) engine::DestroyImmediate(object);
        return nullptr;
    }
    bubble->Init(bubbleData, bone, animation);
    return bubble;
}

// Empties the whole container, whoever put the children there.
void Level::ClearBubbles() {
    if (GameController* controller = GameController::instance; controller && controller->bubbleContainer)
        utils::TransformExtensions::ClearChilds(controller->bubbleContainer.Get());
}

}  // namespace game

// The values a level template brings along; the rest of the level's state is set up at run time.
FABULA_COMPONENT(game::Level, {
    field("isNeedDelay", &game::Level::isNeedDelay);
    field("stages", &game::Level::stages);
    field("soundEvents", &game::Level::soundEvents);
    field("bubbleEvents", &game::Level::bubbleEvents);
});
FABULA_INJECTION(game::Level, {
    inject.Base<core::DIBehaviour>();
    inject.Private("_soundService", &game::Level::_soundService);
    inject.Private("_gameSettings", &game::Level::_gameSettings);
    inject.Private("_delayedCallService", &game::Level::_delayedCallService);
});
