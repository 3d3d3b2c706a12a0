/*
 * Moves a progress bar towards a target set from outside and writes the fill as a whole percent.
 * SetLoadingProgress only stores the target; Update advances the bar and caps it there, and
 * WaitForProgress polls Fill until it has caught up. Without a bar Fill returns the target itself,
 * so the percentage jumps and the wait ends at once.
 */
#include "game/LoadingLogo.h"

#include <algorithm>
#include <cmath>

#include "core/TipsSettings.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/runtime/Engine.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "services/localization/ILocaleService.h"

namespace game {

void LoadingLogo::OnAppInitialized() {
    _loadingProgress = 0;
    // Keeps the logo alive when the scene it came from is unloaded.
    engine::DontDestroyOnLoad(GetGameObject());
    if (loadingProgressBarSpeed <= 0)
        engine::Log::Error(
            "LoadingLogo on '{0}': loadingProgressBarSpeed is {1}; it must be positive or the game "
            "never finishes loading",
            Name(), loadingProgressBarSpeed);
    ShowPercentage();
}

void LoadingLogo::SetLoadingProgress(float progress) {
    _loadingProgress = std::clamp(progress, 0.0f, 1.0f);
}

float LoadingLogo::Fill() const {
    return loadingProgressBar ? loadingProgressBar->fillAmount : _loadingProgress;
}

void LoadingLogo::Update() {
    if (engine::ui::Image* bar = loadingProgressBar.Get()) {
        // The factor 0.01 turns percent into fill: at a speed of 50 and a frame of 0.02 s the bar
        // gains 0.01, so an empty bar needs 2 s to fill.
        bar->fillAmount += engine::Engine::Current().GetTime().DeltaTime() * loadingProgressBarSpeed * 0.01f;
        // Caps at exactly the target, which lets the comparison in WaitForProgress end; a lowered
        // target also pulls the bar back.
        if (bar->fillAmount > _loadingProgress) bar->fillAmount = _loadingProgress;
    }
    ShowPercentage();
}

// The whole percent nearest to the fill, halves to the even neighbour; the text changes only when the number does.
void LoadingLogo::ShowPercentage() {
    int percent = static_cast<int>(std::nearbyint(Fill() * 100.0f));
    // _shownPercent starts at -1, so the first call writes the text even at 0%.
    if (percent == _shownPercent || !loadingPercentage) return;
    _shownPercent = percent;
    loadingPercentage->SetText(engine::Format("{0}%", percent));
}

engine::Routine LoadingLogo::WaitForProgress() {
    while (Fill() < _loadingProgress) co_await engine::NextFrame();
}

engine::Tween LoadingLogo::FadeIn() {
    engine::ui::CanvasGroup* group = canvasGroup.Get();
    // Without a group, a timer of the same length keeps callers waiting equally long.
    if (!group) return engine::Tweens::Timer(FADE_IN_DURATION, this);
    engine::Tweens::Kill(group);
    group->alpha = 0;
    return engine::ui::UITweens::Fade(group, 1, FADE_IN_DURATION);
}

engine::Routine LoadingLogo::FadeOut() {
    engine::ui::CanvasGroup* group = canvasGroup.Get();
    if (!group) co_return;
    engine::Tweens::Kill(group);
    engine::Tween fade = engine::ui::UITweens::Fade(group, 0, 0);
    while (fade.IsActive()) co_await engine::NextFrame();
}

}  // namespace game

FABULA_COMPONENT(game::LoadingLogo, {
    field("canvasGroup", &game::LoadingLogo::canvasGroup);
    field("loadingPercentage", &game::LoadingLogo::loadingPercentage);
    field("loadingProgressBar", &game::LoadingLogo::loadingProgressBar);
    field("loadingProgressBarSpeed", &game::LoadingLogo::loadingProgressBarSpeed);
    field("tipsText", &game::LoadingLogo::tipsText);
});
FABULA_INJECTION(game::LoadingLogo, {
    inject.Base<core::DIBehaviour>();
    inject.Private("_localeService", &game::LoadingLogo::_localeService);
    inject.Private("_tipsSettings", &game::LoadingLogo::_tipsSettings);
});
