#pragma once
// An on/off switch: a knob at a left (off) or right (on) position over a
// background, with sprites and colours per state. Pressing the Button on the
// switch's own object flips it and tells the owner; an owner writing the
// state is not told. Each time it becomes active the switch starts off,
// unless notUseDefaultState.
#include <memory>

#include "core/DIBehaviour.h"
#include "core/Inject.h"
#include "engine/math/Color.h"
#include "engine/scene/Ref.h"
#include "engine/ui/UIEvent.h"

namespace engine {
class Sprite;
}
namespace engine::ui {
class Image;
class RectTransform;
}  // namespace engine::ui
namespace services::audio {
class ISoundService;
}

namespace ui {

class Switcher : public core::DIBehaviour {
public:
    // Set by the template.
    engine::Ref<engine::ui::RectTransform> leftTransform;    // the knob's off position
    engine::Ref<engine::ui::RectTransform> rightTransform;   // the knob's on position
    engine::Ref<engine::ui::RectTransform> buttonTransform;  // the knob
    engine::Ref<engine::ui::RectTransform> externalTransform;
    std::shared_ptr<engine::Sprite> offSprite;
    std::shared_ptr<engine::Sprite> onSprite;
    std::shared_ptr<engine::Sprite> handlerOffSprite;
    std::shared_ptr<engine::Sprite> handlerOnSprite;
    engine::Ref<engine::ui::Image> buttonImage;  // the knob's image
    engine::Ref<engine::ui::Image> bgImage;      // takes offSprite / onSprite; may be absent
    engine::Ref<engine::ui::Image> externalImage;
    bool notUseDefaultState = false;
    bool useColor = false;  // colour the switch's own image by state
    engine::Color leftColor = engine::Color::White();
    engine::Color rightColor = engine::Color::White();

    // Raised with the new state when the player flips the switch.
    engine::ui::UIEvent<bool> onChangeState;

    bool State() const { return _state; }
    // Stores and shows the state without raising onChangeState.
    void SetState(bool state);
    // Flips the switch, raises onChangeState and plays the swipe sound.
    void SwapState();
    // An outside knob picture: while set, the knob copies its sprite and size.
    void SetExternal(engine::ui::RectTransform* rectTransform, engine::ui::Image* image);

protected:
    void OnAppInitialized() override;
    void OnEnable() override;
    bool WantsFrameUpdates() const override { return false; }

private:
    FABULA_INJECTABLE(ui::Switcher);

    void Refresh();

    core::Inject<services::audio::ISoundService> _soundService;
    bool _state = false;
    engine::Ref<engine::ui::Image> _backgroundImage;
    float _size = 0;
};

}  // namespace ui
