/*
 * Each function hands Tweens::To the component as owner, a getter and a setter for one of its
 * values, the end value and the duration, and returns the Tween so that the caller can chain a
 * delay or an easing. The lambdas capture the raw pointer, so they rely on the tween ending with
 * its owner.
 */
#include "engine/ui/UITweens.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace engine::ui {

Tween UITweens::Fade(CanvasGroup* group, float endAlpha, float duration) {
    return Tweens::To(
        group, [group] { return group->alpha; }, [group](float a) { group->alpha = a; }, endAlpha, duration);
}

Tween UITweens::Color(Graphic* graphic, engine::Color endColor, float duration) {
    return Tweens::To(
        graphic, [graphic] { return graphic->color; }, [graphic](engine::Color c) { graphic->color = c; }, endColor,
        duration);
}

// Writes the alpha channel alone, so red, green and blue set elsewhere during the tween are kept.
Tween UITweens::Fade(Graphic* graphic, float endAlpha, float duration) {
    return Tweens::To(
        graphic, [graphic] { return graphic->color.a; }, [graphic](float a) { graphic->color.a = a; }, endAlpha,
        duration);
}

Tween UITweens::AnchoredPosition(RectTransform* rect, Vector2 endPosition, float duration) {
    return Tweens::To(
        rect, [rect] { return rect->AnchoredPosition(); }, [rect](Vector2 p) { rect->SetAnchoredPosition(p); },
        endPosition, duration);
}

Tween UITweens::FillAmount(Image* image, float endAmount, float duration) {
    return Tweens::To(
        image, [image] { return image->fillAmount; }, [image](float v) { image->fillAmount = v; }, endAmount, duration);
}

}  // namespace engine::ui
