/*
 * Shows the question of the current stage beside the answer cards, driven by three game
 * notifications and a check in LateUpdate. Offering answers only stores the text id and sets
 * _waiting; LateUpdate calls Show once the cards are settled and nothing else has claimed the
 * place. _asked outlives _waiting, so that Yield can tell whether the question should come back.
 * Hide fades the pill and switches it off at the end, so IsShown stays true during the fade.
 */
#include "screens/StagePrompt.h"

#include "engine/resources/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"
#include "game/GameController.h"
#include "game/Level.h"
#include "screens/BesideTheCards.h"
#include "screens/GameWindowAnswers.h"
#include "services/localization/LocalizedItem.h"

namespace screens {

using core::NotificationType;

void StagePrompt::OnAppInitialized() {
    core::DIBehaviour::OnAppInitialized();
    Subscribe(NotificationType::GameShowAnswers, {this, &StagePrompt::GameShowAnswersHandler});
    Subscribe(NotificationType::GameBlockAnswers, {this, &StagePrompt::GameBlockAnswersHandler});
    Subscribe(NotificationType::GameHideAnswers, {this, &StagePrompt::GameHideAnswersHandler});
    if (pill) pill->GetGameObject()->SetActive(false);
}

bool StagePrompt::IsShown() const {
    return pill && pill->GetGameObject()->ActiveSelf();
}

void StagePrompt::GameShowAnswersHandler(NotificationType, const core::NotificationParamsPtr&) {
    const game::GameController* controller = game::GameController::instance;
    const game::Level* level = controller ? controller->CurrentLevel() : nullptr;
    _promptTextId = level ? level->StagePromptTextId() : std::string();
    // The old pill fades out with its old words, because the new id reaches the text only in Show.
    Hide();
    // Show uses text and pill untested; it runs only while _waiting is set, which needs both of
    // them here.
    _asked = !_promptTextId.empty() && pill && text;
    _waiting = _asked;
}

void StagePrompt::GameBlockAnswersHandler(NotificationType, const core::NotificationParamsPtr&) {
    _asked = false;
    _waiting = false;
    Hide();
}

void StagePrompt::GameHideAnswersHandler(NotificationType, const core::NotificationParamsPtr&) {
    _asked = false;
    _waiting = false;
    Hide();
}

void StagePrompt::LateUpdate() {
    if (!answers || !pill) return;
    if (_waiting && !_yielding && answers->IsSettled()) Show();
    if (!IsShown()) return;
    // The neighbours are the template's and stay, so their room is gathered once.
    if (!_roomGathered) {
        _room = BesideTheCards::KeepingClearOf(keepClearOf);
        _roomGathered = true;
    }
    // Placed again in each late update while shown, fades included, so the pill follows the cards.
    BesideTheCards::Place(*pill, *answers, BesideTheCards::Side::Left, _room);
}

void StagePrompt::Show() {
    _waiting = false;
    text->StringId = _promptTextId;
    // An item that has not woken yet takes its text when it does; one that has, takes it now.
    if (text->IsStarted()) text->Apply();
    engine::GameObject* shown = pill->GetGameObject();
    shown->SetActive(true);
    if (!pillGroup) return;
    // Stops a fade-out in progress, whose end would switch the pill off again.
    engine::Tweens::Kill(pillGroup.Get());
    pillGroup->alpha = 0;
    engine::ui::UITweens::Fade(pillGroup.Get(), 1, FADE_DURATION).SetUnscaled();
}

void StagePrompt::Yield(bool yielding) {
    if (_yielding == yielding) return;
    _yielding = yielding;
    if (yielding) {
        // A pill on screen has already cleared _waiting, so it is set again for the return; one
        // still waiting simply goes on waiting.
        if (IsShown()) _waiting = _asked;
        Hide();
    } else {
        _waiting = _asked;
    }
}

void StagePrompt::Hide() {
    if (!IsShown()) return;
    engine::GameObject* shown = pill->GetGameObject();
    if (!pillGroup) {
        shown->SetActive(false);
        return;
    }
    // The fade may outlast the pill, so its callback tests a Ref instead of using the plain
    // pointer.
    engine::Ref<engine::GameObject> hidden(shown);
    engine::Tweens::Kill(pillGroup.Get());
    engine::ui::UITweens::Fade(pillGroup.Get(), 0, FADE_DURATION).SetUnscaled().OnComplete([hidden] {
        if (hidden) hidden->SetActive(false);
    });
}

}  // namespace screens

FABULA_COMPONENT(screens::StagePrompt, {
    field("answers", &screens::StagePrompt::answers);
    field("pill", &screens::StagePrompt::pill);
    field("pillGroup", &screens::StagePrompt::pillGroup);
    field("text", &screens::StagePrompt::text);
    field("keepClearOf", &screens::StagePrompt::keepClearOf);
});
