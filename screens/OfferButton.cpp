/*
 * Switches an offer button between its normal and its unavailable look, and plays the answer to a
 * tap that cannot be granted. The normal look is copied from the scene just before it is first
 * replaced, and going back restores that copy. ShowReason starts the shake, pops the line up and
 * sets a timer that leads to HideReason; asked again, it stops the earlier tweens first, so the
 * latest reason gets its full time. These tweens are unscaled.
 */
#include "screens/OfferButton.h"

#include <cmath>
#include <numbers>

#include "engine/resources/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "services/localization/LocalizedItem.h"

namespace screens {

void OfferButton::Awake() {
    if (reason) reason->SetActive(false);
}

void OfferButton::RememberLook() {
    if (_lookRemembered) return;
    _lookRemembered = true;
    if (face) _availableSprite = face->sprite;
    // A null label still gets an entry, so that a color and its label share an index; labels must
    // therefore keep its size and order from here on.
    for (const engine::Ref<engine::ui::Text>& label : labels)
        _labelColors.push_back(label ? label->color : engine::Color::White());
}

void OfferButton::SetAvailable(bool available) {
    // The button starts as available, so a first call with true changes nothing and the look is
    // copied only when it first turns unavailable.
    if (available == _available) return;
    RememberLook();
    _available = available;
    if (face && unavailableSprite) face->sprite = available ? _availableSprite : unavailableSprite;
    for (const engine::Ref<engine::ui::Image>& picture : pictures)
        if (picture) picture->SetGrayscale(!available);
    for (size_t i = 0; i < labels.size(); ++i)
        if (labels[i]) labels[i]->color = available ? _labelColors[i] : unavailableTextColor;
}

void OfferButton::ShowReason(const std::string& textId) {
    _reasonId = textId;
    Shake();
    if (!reason || !reasonText) return;
    reasonText->StringId = textId;
    // An inactive item wakes, and takes its text, when it is shown; one on screen takes the new text now.
    if (reason->ActiveSelf())
        reasonText->Apply();
    else
        reason->SetActive(true);
    engine::Transform* line = reason->GetTransform();
    // The timer of an earlier reason would otherwise hide this one too soon.
    _reasonTween.Kill();
    engine::Tweens::Kill(line);
    line->SetLocalScale({0.6f, 0.6f, 1});
    engine::Tweens::Scale(line, engine::Vector3::One(), REASON_POP_DURATION)
        .SetEase(engine::Ease::OutBack)
        .SetUnscaled();
    if (auto* group = reason->GetComponent<engine::ui::CanvasGroup>()) {
        // A fade-out still running would go on dimming the new line, and a finished one has left
        // alpha at 0.
        engine::Tweens::Kill(group);
        group->alpha = 1;
    }
    _reasonTween = engine::Tweens::Timer(REASON_DURATION, this).SetUnscaled().OnComplete([this] { HideReason(); });
}

bool OfferButton::IsReasonShown() const {
    return reason && reason->ActiveSelf();
}

void OfferButton::HideReason() {
    if (!reason) return;
    engine::Ref<engine::GameObject> line(reason);
    auto* group = reason->GetComponent<engine::ui::CanvasGroup>();
    if (!group) {
        reason->SetActive(false);
        return;
    }
    // The callback holds a Ref to the line and tests it, as the line may be gone when the fade
    // ends.
    engine::ui::UITweens::Fade(group, 0, REASON_FADE_DURATION).SetUnscaled().OnComplete([line] {
        if (line) line->SetActive(false);
    });
}

void OfferButton::Shake() {
    auto* rect = engine::ui::RectTransform::Of(GetTransform());
    if (!rect) return;
    // A shake begun over another starts from where the button belongs, not from where the last one left it.
    if (!_shaking) _home = rect->AnchoredPosition();
    _shaking = true;
    _shakeTween.Kill();
    _shake = 0;
    engine::Ref<engine::ui::RectTransform> moved(rect);
    _shakeTween = engine::Tweens::To(
                      this, [this] { return _shake; },
                      [this, moved](float t) {
                          _shake = t;
                          // Three swings left and right, dying away.
                          const float offset = SHAKE_DISTANCE * (1 - t) * std::sin(t * 6 * std::numbers::pi_v<float>);
                          if (moved) moved->SetAnchoredPosition({_home.x + offset, _home.y});
                      },
                      1.0f, SHAKE_DURATION)
                      .SetUnscaled()
                      .OnComplete([this, moved] {
                          // From here the next shake reads its home position afresh, so the button
                          // may be moved between shakes.
                          _shaking = false;
                          if (moved) moved->SetAnchoredPosition(_home);
                      });
}

}  // namespace screens

FABULA_COMPONENT(screens::OfferButton, {
    field("face", &screens::OfferButton::face);
    field("unavailableSprite", &screens::OfferButton::unavailableSprite);
    field("pictures", &screens::OfferButton::pictures);
    field("labels", &screens::OfferButton::labels);
    field("unavailableTextColor", &screens::OfferButton::unavailableTextColor);
    field("reason", &screens::OfferButton::reason);
    field("reasonText", &screens::OfferButton::reasonText);
});
