/*
 * Destroys the blocker's whole game object once; the flag is set before the engine call, so a
 * repeated call only logs.
 */
#include "ui/UILocker.h"

#include "engine/base/Log.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/scene/GameObject.h"

namespace ui {

void UILocker::Destroy() {
    if (_isDestroyed) {
        engine::Log::Error("Trying to destroy already destroyed object");
        return;
    }
    _isDestroyed = true;
    engine::Destroy(GetGameObject());
}

}  // namespace ui

FABULA_COMPONENT(ui::UILocker, {});
