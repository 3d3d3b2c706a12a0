/*
 * Runs a guided hint over the answer cards, driven by three notifications. Showing the answers
 * resets everything and, if DueStep finds a step, starts the Teach coroutine; blocking them
 * completes the lesson and hiding them drops it. Teach waits, calls Show, then moves the hand to
 * points that PressPoint works out, while LateUpdate keeps the tip placed beside the cards. The
 * phase ties these together: the blocking and hiding handlers do nothing when it is Off, and
 * LateUpdate works only when it is Showing. Each way out goes through PutAway, which also gives
 * the question its place back.
 */
#include "screens/GameTutorial.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/TutorialSettings.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Easing.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"
#include "game/GameController.h"
#include "screens/BesideTheCards.h"
#include "screens/GameWindowAnswers.h"
#include "screens/StagePrompt.h"
#include "services/analytics/IAnalyticsService.h"
#include "services/localization/LocalizedItem.h"
#include "services/player/IPlayerDataService.h"
#include "services/player/IPlayerPrefsService.h"

namespace screens {

using core::NotificationType;

namespace {

// Shows the item's text id on its object, or hides the object when there is none.
void ShowText(const engine::Ref<services::localization::LocalizedItem>& item, const std::string& textId) {
    if (!item) return;
    item->StringId = textId;
    // An item that has not woken yet takes its text when it does.
    if (item->IsStarted()) item->Apply();
    item->GetGameObject()->SetActive(!textId.empty());
}

// Read afresh on each pass of Teach's loops, after the frame wait, so the time added is that of
// the frame just begun.
float FrameTime() {
    return engine::Engine::Current().GetTime().DeltaTime();
}

}  // namespace

void GameTutorial::OnAppInitialized() {
    core::DIBehaviour::OnAppInitialized();
    Subscribe(NotificationType::GameShowAnswers, {this, &GameTutorial::GameShowAnswersHandler});
    Subscribe(NotificationType::GameBlockAnswers, {this, &GameTutorial::GameBlockAnswersHandler});
    Subscribe(NotificationType::GameHideAnswers, {this, &GameTutorial::GameHideAnswersHandler});
    // Nothing of the lesson may be seen before a first show asks for it, so the parts are hidden
    // without a fade.
    PutAway(true);
}

// Either source is enough. With neither service present the answer is false, so the lesson counts
// as not yet done.
bool GameTutorial::IsDone() const {
    if (_playerPrefsService && _playerPrefsService->GetInt(DONE_KEY, 0) != 0) return true;
    // A player who has answered this stage before (a store from before the tutorial) knows how.
    return _playerDataService && _playerDataService->GetStagePlayAmount(0, 0) > 0;
}

// The pointer leads into the settings' own list, and Teach holds it across frames, so that list
// must not change while a lesson runs. If several entries have the FirstAnswer type, the first one
// wins.
const core::TutorialInfo* GameTutorial::DueStep() const {
    const game::GameController* controller = game::GameController::instance;
    if (!_tutorialSettings || !controller || controller->LevelIndex() != 0 || !controller->IsFirstStage() || IsDone())
        return nullptr;
    for (const core::TutorialInfo& info : _tutorialSettings->tutorialInfoList)
        if (info.type == core::TutorialType::FirstAnswer) return &info;
    return nullptr;
}

void GameTutorial::GameShowAnswersHandler(NotificationType, const core::NotificationParamsPtr&) {
    // A Teach left from an earlier show would move the same hand as the new one, so it is stopped
    // before anything is reset.
    StopAllCoroutines();
    PutAway(true);
    _phase = Phase::Off;
    const core::TutorialInfo* step = DueStep();
    if (!step || !answers) return;
    // Set before the coroutine starts, so that an answer given during the idle already counts as
    // finishing the lesson.
    _phase = Phase::Waiting;
    StartCoroutine(Teach(step));
}

void GameTutorial::GameBlockAnswersHandler(NotificationType, const core::NotificationParamsPtr&) {
    // Answers are blocked in other stages too; without this check any of them would store the key
    // and report a finish.
    if (_phase == Phase::Off) return;
    StopAllCoroutines();
    _phase = Phase::Off;
    if (_playerPrefsService) _playerPrefsService->SetInt(DONE_KEY, 1);
    if (_analyticsService) _analyticsService->TutorialFinish();
    PutAway(false);
}

// Unlike blocking, this leaves DONE_KEY unwritten, so DueStep can return the step at the next
// show.
void GameTutorial::GameHideAnswersHandler(NotificationType, const core::NotificationParamsPtr&) {
    if (_phase == Phase::Off) return;
    StopAllCoroutines();
    _phase = Phase::Off;
    PutAway(false);
}

// Returning early ends only the hand's movement: the phase stays Showing and the tip stays up
// until a handler puts it away.
engine::Routine GameTutorial::Teach(const core::TutorialInfo* step) {
    // The idle counts from when the cards stand still.
    while (!answers || !answers->IsSettled()) co_await engine::NextFrame();
    // DueStep gives a step only when the settings are there, so they are used here without a null
    // check.
    co_await engine::WaitForSeconds(_tutorialSettings->delayBeforeShow);
    Show(*step);
    if (!step->showHandCursor || !hand) co_return;
    // The floor keeps the division by move below away from zero: a setting of 0 becomes 0.05
    // seconds.
    const float move = std::max(_tutorialSettings->handCursorMoveDuration, 0.05f);
    engine::Vector3 target;
    if (!PressPoint(0, target)) co_return;
    // In from below the first card, then along the row and round again, pressing each card in turn.
    hand->SetLocalPosition(target + engine::Vector3{60, -90, 0});
    // The loop has no condition of its own. It ends when a card can no longer be pointed at, when
    // none are left, or when a handler stops the coroutines.
    for (int32_t card = 0;;) {
        _pointedCard = card;
        // The start is fixed for the whole move while the target is worked out again every frame,
        // so the hand still arrives if the card shifts meanwhile.
        const engine::Vector3 from = hand->LocalPosition();
        for (float t = 0; t < move; t += FrameTime()) {
            if (!PressPoint(card, target)) co_return;
            hand->SetLocalPosition(from + (target - from) * engine::Evaluate(engine::Ease::InOutQuad, t / move));
            co_await engine::NextFrame();
        }
        // The last pass above stops short of t / move = 1, so the hand is set exactly on the card
        // before it presses.
        if (!PressPoint(card, target)) co_return;
        hand->SetLocalPosition(target);
        for (float t = 0; t < PRESS_DURATION; t += FrameTime()) {
            // Half a sine wave: scale 1 at t = 0, down to 0.85 at 0.15 seconds, and back to 1 at
            // 0.3.
            const float s = 1 - (1 - PRESS_SCALE) * std::sin(std::numbers::pi_v<float> * t / PRESS_DURATION);
            hand->SetLocalScale({s, s, 1});
            co_await engine::NextFrame();
        }
        hand->SetLocalScale(engine::Vector3::One());
        co_await engine::WaitForSeconds(PAUSE_ON_CARD);
        // Counted again after each press, since the row may have been rebuilt. Zero has to leave
        // here, as the remainder below would divide by it. With three cards the order is 0, 1, 2,
        // 0.
        const auto cards = static_cast<int32_t>(answers->Buttons().size());
        if (cards == 0) co_return;
        card = (card + 1) % cards;
    }
}

void GameTutorial::Show(const core::TutorialInfo& step) {
    _phase = Phase::Showing;
    if (_analyticsService) _analyticsService->TutorialStep(step.name, static_cast<int>(step.type));
    ShowText(tipTitle, step.title);
    ShowText(tipDescription, step.description);
    // With neither text the tip goes inactive, which also makes LateUpdate skip placing it.
    if (tip) tip->GetGameObject()->SetActive(!step.title.empty() || !step.description.empty());
    if (hand) hand->GetGameObject()->SetActive(step.showHandCursor);
    if (!overlay) return;
    // A fade still running on the overlay would compete with the new one for its alpha.
    engine::Tweens::Kill(overlay.Get());
    overlay->alpha = 0;
    engine::ui::UITweens::Fade(overlay.Get(), 1, _tutorialSettings->highlightFadeDuration).SetUnscaled();
}

// Goes through world space because the card and the hand have different parents. A false result
// leaves out untouched, and Teach takes it as the end of the pointing.
bool GameTutorial::PressPoint(int32_t index, engine::Vector3& out) const {
    const engine::Transform* space = hand ? hand->Parent() : nullptr;
    if (!answers || !space || index < 0 || static_cast<size_t>(index) >= answers->Buttons().size()) return false;
    const engine::GameObject* card = answers->Buttons()[static_cast<size_t>(index)].Get();
    const auto* rect = card ? engine::ui::RectTransform::Of(card->GetTransform()) : nullptr;
    if (!rect || !card->ActiveInHierarchy()) return false;
    engine::Vector3 corners[4];
    // For an upright card 200 wide and 300 high with corner 0 at the origin, the point is (100,
    // 150 - 36) = (100, 114).
    rect->GetWorldCorners(corners);
    // A little below the card's middle, so the hand covers less of its picture.
    const engine::Vector3 world = corners[0] + (corners[2] - corners[0]) * 0.5f + (corners[1] - corners[0]) * -0.12f;
    out = space->InverseTransformPoint(world);
    out.z = 0;
    return true;
}

// Placing is repeated each frame while showing, so the tip follows changes in the row and in the
// question.
void GameTutorial::LateUpdate() {
    if (_phase != Phase::Showing || !tip || !answers || !tip->GetGameObject()->ActiveSelf()) return;
    // The neighbours are the template's and stay, so their room is gathered once; the question's pill joins
    // them while it shows.
    if (!_roomGathered) {
        _room = BesideTheCards::KeepingClearOf(keepClearOf);
        // Two separate copies, because the fallback below needs the room without the pill.
        _roomBesideQuestion = _room;
        if (prompt && prompt->pill) _roomBesideQuestion.neighbours.push_back(prompt->pill.Get());
        _roomGathered = true;
    }
    const bool besideQuestion = prompt && prompt->pill && prompt->IsShown();
    const BesideTheCards::Room& room = besideQuestion ? _roomBesideQuestion : _room;
    if (!BesideTheCards::Place(*tip, *answers, BesideTheCards::Side::Right, room)) return;
    const engine::ui::RectTransform* space = engine::ui::RectTransform::Of(tip->Parent());
    engine::Rect cards;
    if (!besideQuestion || !space || !answers->CardsRect(*space, cards)) return;
    // The local position is taken as the tip's middle: a tip of 200 by 100 at (300, 0) gives a
    // rect starting at (200, -50).
    const engine::Rect placed{tip->LocalPosition().x - tip->GetRect().width / 2,
                              tip->LocalPosition().y - tip->GetRect().height / 2, tip->GetRect().width,
                              tip->GetRect().height};
    // No room beside the cards for both: the question gives way while the tutorial speaks (its bubble has
    // just asked it), rather than the tip standing over the stage.
    if (!BesideTheCards::IsBeside(placed, cards)) {
        // The question stays yielded until PutAway calls Yield(false).
        prompt->Yield(true);
        BesideTheCards::Place(*tip, *answers, BesideTheCards::Side::Right, _room);
    }
}

void GameTutorial::PutAway(bool instant) {
    _pointedCard = -1;
    if (prompt) prompt->Yield(false);
    // The lambda may run after the fade, so it holds its own references instead of this, and tests
    // them when it runs.
    engine::Ref<engine::GameObject> shownHand(hand ? hand->GetGameObject() : nullptr);
    engine::Ref<engine::GameObject> shownTip(tip ? tip->GetGameObject() : nullptr);
    auto hide = [shownHand, shownTip] {
        for (const engine::Ref<engine::GameObject>& part : {shownHand, shownTip})
            if (part) part->SetActive(false);
    };
    // Needed on both paths: an older fade would otherwise go on changing the alpha set here.
    if (overlay) engine::Tweens::Kill(overlay.Get());
    // The fade's length comes from the settings, so without them, or without an overlay, the parts
    // are hidden at once.
    if (instant || !overlay || !_tutorialSettings) {
        if (overlay) overlay->alpha = 0;
        hide();
        return;
    }
    engine::ui::UITweens::Fade(overlay.Get(), 0, _tutorialSettings->highlightFadeDuration)
        .SetUnscaled()
        .OnComplete(hide);
}

}  // namespace screens

// These are the references the template fills; the phase and the pointed card are left out, being
// run-time state.
FABULA_COMPONENT(screens::GameTutorial, {
    field("answers", &screens::GameTutorial::answers);
    field("overlay", &screens::GameTutorial::overlay);
    field("hand", &screens::GameTutorial::hand);
    field("tip", &screens::GameTutorial::tip);
    field("tipTitle", &screens::GameTutorial::tipTitle);
    field("tipDescription", &screens::GameTutorial::tipDescription);
    field("keepClearOf", &screens::GameTutorial::keepClearOf);
    field("prompt", &screens::GameTutorial::prompt);
});
FABULA_INJECTION(screens::GameTutorial, {
    inject.Base<core::DIBehaviour>();
    inject.Private("_tutorialSettings", &screens::GameTutorial::_tutorialSettings);
    inject.Private("_playerPrefsService", &screens::GameTutorial::_playerPrefsService);
    inject.Private("_playerDataService", &screens::GameTutorial::_playerDataService);
    inject.Private("_analyticsService", &screens::GameTutorial::_analyticsService);
});
