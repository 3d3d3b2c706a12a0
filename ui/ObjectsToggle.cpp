/*
 * Drives the listed objects opposite to its own: enabling switches them all off, disabling
 * switches them all on, whatever state each had before; absent entries are skipped.
 */
#include "ui/ObjectsToggle.h"

#include "engine/resources/TypeRegistry.h"
#include "engine/scene/GameObject.h"

namespace ui {

void ObjectsToggle::OnEnable() {
    SetObjectsActive(false);
}

void ObjectsToggle::OnDisable() {
    SetObjectsActive(true);
}

void ObjectsToggle::SetObjectsActive(bool active) {
    for (const auto& object : ToggleObjects)
        if (object) object->SetActive(active);
}

}  // namespace ui

FABULA_COMPONENT(ui::ObjectsToggle, { field("ToggleObjects", &ui::ObjectsToggle::ToggleObjects); });
