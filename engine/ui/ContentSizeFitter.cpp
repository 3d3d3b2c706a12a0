/*
 * Resizes the object's own rectangle, one axis per call, to the minimum or preferred size that
 * LayoutUtility reports for it.
 */
#include "engine/ui/ContentSizeFitter.h"

#include <cmath>

#include "engine/resources/TypeRegistry.h"
#include "engine/ui/LayoutUtility.h"

namespace engine::ui {

void ContentSizeFitter::SetLayout(int axis) {
    auto* rect = RectTransform::Of(GetTransform());
    const FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    // Recorded before the early return, so a switch to Unconstrained also counts as read and
    // LayoutFieldsChanged turns false again.
    _seen[axis] = mode;
    if (!rect || mode == FitMode::Unconstrained) return;
    const float size =
        mode == FitMode::MinSize ? LayoutUtility::MinSize(rect, axis) : LayoutUtility::PreferredSize(rect, axis);
    const float current = axis == 0 ? rect->Size().x : rect->Size().y;
    // Differences up to 0.001 are ignored, so rounding noise does not resize a settled rectangle:
    // 100.0005 against 100 stays, 100.01 is corrected.
    if (std::fabs(current - size) > 0.001f) rect->SetSizeWithCurrentAnchors(axis, size);
}

}  // namespace engine::ui

FABULA_ENUM(engine::ui::FitMode, {{"Unconstrained", engine::ui::FitMode::Unconstrained},
                                  {"MinSize", engine::ui::FitMode::MinSize},
                                  {"PreferredSize", engine::ui::FitMode::PreferredSize}});

FABULA_COMPONENT(engine::ui::ContentSizeFitter, {
    field("horizontalFit", &engine::ui::ContentSizeFitter::horizontalFit);
    field("verticalFit", &engine::ui::ContentSizeFitter::verticalFit);
});
