#pragma once
// Tweens of canvas values. Each belongs to the component it animates and
// dies with it; Tweens::Kill(component) cancels them.
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/tween/Tween.h"

namespace engine::ui {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;

class UITweens {
public:
    // A group's alpha.
    static Tween Fade(CanvasGroup* group, float endAlpha, float duration);
    // A graphic's colour, or only its alpha.
    static Tween Color(Graphic* graphic, engine::Color endColor, float duration);
    static Tween Fade(Graphic* graphic, float endAlpha, float duration);
    static Tween AnchoredPosition(RectTransform* rect, Vector2 endPosition, float duration);
    static Tween FillAmount(Image* image, float endAmount, float duration);
};

}  // namespace engine::ui
