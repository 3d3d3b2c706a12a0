/*
 * Takes the child at index 0 until none remain; detaching lowers the count, which ends the loop.
 * Null is ignored.
 */
#include "utils/TransformExtensions.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace utils {

void TransformExtensions::ClearChilds(engine::Transform* transform) {
    if (!transform) return;
    while (transform->ChildCount() > 0) {
        engine::Transform* child = transform->GetChild(0);
        child->SetParent(nullptr);
        engine::Destroy(child->GetGameObject());
    }
}

}  // namespace utils
