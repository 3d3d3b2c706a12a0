#pragma once
// Keeps what is anchored inside it clear of a phone's notch, rounded corners
// and system bars: its rectangle stretches over its parent (a full-screen
// view) less the device's safe-area insets, converted from screen pixels to
// the canvas's units. It follows changes of the insets and of the canvas's
// scale (a resize); with no insets (the desktop) it covers the whole parent.
#include "engine/platform/Device.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine::ui {
class Canvas;
}

namespace ui {

class SafeArea : public engine::Component {
public:
    // Places the rectangle for the current insets and scale now.
    void Apply();

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    engine::ui::Canvas* RootCanvas();

    engine::Ref<engine::ui::Canvas> _canvas;
    engine::SafeAreaInsets _appliedInsets;
    float _appliedScale = 0;
};

}  // namespace ui
