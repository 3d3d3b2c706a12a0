#pragma once
// Sizes its own rectangle to what its content asks for, per axis: the
// preferred size (a label as wide as its text, a list as tall as its rows),
// the minimum, or nothing (Unconstrained). The size grows away from the
// pivot: with the pivot at the top, a list grows downwards.
#include "engine/scene/Component.h"
#include "engine/ui/ILayoutElement.h"

namespace engine::ui {

enum class FitMode { Unconstrained, MinSize, PreferredSize };

class ContentSizeFitter : public Component, public ILayoutController {
public:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayout(int axis) override;
    bool ControlsOwnSize() const override { return true; }
    int OwnSizeMode(int axis) const override { return static_cast<int>(axis == 0 ? horizontalFit : verticalFit); }
    bool LayoutFieldsChanged() const override { return horizontalFit != _seen[0] || verticalFit != _seen[1]; }

protected:
    bool WantsFrameUpdates() const override { return false; }

private:
    FitMode _seen[2] = {FitMode::Unconstrained, FitMode::Unconstrained};  // as the last pass read them
};

}  // namespace engine::ui
