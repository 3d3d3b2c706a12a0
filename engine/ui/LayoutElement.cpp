/*
 * Remembers the size overrides a layout pass has read and reports when they differ from the
 * present ones.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/resources/TypeRegistry.h"

namespace engine::ui {

void LayoutElement::CalculateLayoutInput(int axis) {
    // One snapshot covers both axes, so the width step, which comes first, is enough.
    if (axis == 0) _seen = OwnFields();
}

// An element still at its defaults equals the initial snapshot and reads as unchanged.
bool LayoutElement::LayoutFieldsChanged() const {
    return !(OwnFields() == _seen);
}

}  // namespace engine::ui

FABULA_COMPONENT(engine::ui::LayoutElement, {
    field("ignoreLayout", &engine::ui::LayoutElement::ignoreLayout);
    field("minWidth", &engine::ui::LayoutElement::minWidth);
    field("minHeight", &engine::ui::LayoutElement::minHeight);
    field("preferredWidth", &engine::ui::LayoutElement::preferredWidth);
    field("preferredHeight", &engine::ui::LayoutElement::preferredHeight);
    field("flexibleWidth", &engine::ui::LayoutElement::flexibleWidth);
    field("flexibleHeight", &engine::ui::LayoutElement::flexibleHeight);
});
