/*
 * Runs the star rating prompt. Each opening clears the selection, a star click sets currentRate
 * and lights the stars up to it, and the rate button works once a star is chosen. Confirming
 * reports the rating, marks the game as rated, starts the redirect routine and closes the dialog;
 * leaving by the exit button or the back key reports a 0 instead.
 */
#include "screens/RateUsDialog.h"

#include "engine/base/Format.h"
#include "engine/platform/Application.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "services/analytics/IAnalyticsService.h"
#include "services/player/IPlayerDataService.h"

namespace screens {

void RateUsDialog::SetButtonListeners() {
    for (size_t i = 0; i < starButtons.size(); ++i) {
        if (!starButtons[i]) continue;
        // Captured by value, so each listener keeps the index of its own star.
        const auto index = static_cast<int32_t>(i);
        starButtons[i]->onClick.AddListener([this, index] {
            PlayButtonSound();
            PlayButtonSound(core::SoundType::StarTap);
            OnStarClick(index);
        });
    }
    if (buttonRate)
        if (auto* button = buttonRate->GetComponent<engine::ui::Button>())
            button->onClick.AddListener([this] { OnRateUsClick(); });
    if (buttonExit) buttonExit->onClick.AddListener([this] { OnExitClick(); });
}

void RateUsDialog::OnEnable() {
    BaseViewController::OnEnable();
    if (_playerDataService) _playerDataService->SetIsShowRateDialog(false);
    currentRate = -1;
    // Index -1 turns every star off and disables the rate button until a star is picked.
    OnStarClick(-1);
}

void RateUsDialog::OnStarClick(int32_t starIndex) {
    if (buttonRate)
        if (auto* button = buttonRate->GetComponent<engine::ui::Button>()) button->interactable = starIndex >= 0;
    currentRate = starIndex;
    // Stars up to and including the chosen one light up: index 2 lights 0, 1 and 2.
    for (size_t i = 0; i < stars.size(); ++i)
        if (stars[i]) stars[i]->SetActive(static_cast<int32_t>(i) <= starIndex);
}

std::string RateUsDialog::ShowReason() {
    // A last level index of 7 gives "after_7_levels"; without the player data service the number
    // is 0.
    return engine::Format(SHOW_REASON, _playerDataService ? _playerDataService->GetLastLevelIndex() : 0);
}

void RateUsDialog::OnRateUsClick() {
    // A second click while the dialog closes must not report the rating twice.
    if (IsClosing() || currentRate < 0) return;
    PlayButtonSound();
    // The report counts from 1, which leaves 0 free to mean that the player left without rating.
    if (_analyticsService) _analyticsService->RateUs(ShowReason(), currentRate + 1);
    if (_playerDataService) _playerDataService->SetIsRateGame(true);
    StartCoroutine(RedirectRoutine());
    CloseDialog(false);
}

void RateUsDialog::OnExitClick() {
    if (IsClosing()) return;
    PlayButtonSound();
    if (_analyticsService) _analyticsService->RateUs(ShowReason(), 0);
    CloseDialog(false);
}

void RateUsDialog::OnBackPressed() {
    OnExitClick();
}

// A frame later, while the dialog is still closing.
engine::Routine RateUsDialog::RedirectRoutine() {
    co_await engine::NextFrame();
    // Index 4, the fifth star, opens the store; index 3, the fourth, does not.
    if (currentRate > STORE_RATE_ABOVE) RedirectToStore();
}

void RateUsDialog::RedirectToStore() {
    engine::Application::OpenURL(STORE_LINK + engine::Application::Identifier());
}

}  // namespace screens

FABULA_COMPONENT(screens::RateUsDialog, {
    field.Base<ui::BaseViewController>();
    field("stars", &screens::RateUsDialog::stars);
    field("starButtons", &screens::RateUsDialog::starButtons);
    field("buttonRate", &screens::RateUsDialog::buttonRate);
    field("buttonExit", &screens::RateUsDialog::buttonExit);
    field("currentRate", &screens::RateUsDialog::currentRate);
});
FABULA_INJECTION(screens::RateUsDialog, {
    inject.Base<ui::BaseViewController>();
    inject.Private("_analyticsService", &screens::RateUsDialog::_analyticsService);
    inject.Private("_playerDataService", &screens::RateUsDialog::_playerDataService);
});
