#pragma once
// The loading logo shown while the game starts: a progress bar and its
// percentage. The bar fills at loadingProgressBarSpeed percent a second, but
// never past the target the loader has set.
#include <string>

#include "core/DIBehaviour.h"
#include "core/Inject.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"

namespace core {
class TipsSettings;
}

namespace engine::ui {
class CanvasGroup;
class Image;
class Text;
}  // namespace engine::ui

namespace services::localization {
class ILocaleService;
}

namespace game {

class LoadingLogo : public core::DIBehaviour {
public:
    static constexpr float FADE_IN_DURATION = 0.33f;

    // The target the bar may fill up to, limited to 0..1.
    void SetLoadingProgress(float progress);
    float LoadingProgress() const { return _loadingProgress; }
    // Ends in the first frame in which the bar has reached the target.
    engine::Routine WaitForProgress();
    // Fades in from transparent over FADE_IN_DURATION; the returned tween completes with it.
    engine::Tween FadeIn();
    // Transparent at once (a fade of no length); ends when that fade is done.
    engine::Routine FadeOut();

    // Set by the template.
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    engine::Ref<engine::ui::Text> loadingPercentage;
    engine::Ref<engine::ui::Image> loadingProgressBar;  // a filled image
    float loadingProgressBarSpeed = 50;                 // percent a second
    engine::Ref<engine::ui::Text> tipsText;

protected:
    void OnAppInitialized() override;
    void Update() override;

private:
    FABULA_INJECTABLE(game::LoadingLogo);

    float Fill() const;
    void ShowPercentage();

    float _loadingProgress = 0;
    int _shownPercent = -1;
    core::Inject<services::localization::ILocaleService> _localeService;
    core::Inject<core::TipsSettings> _tipsSettings;
};

}  // namespace game
