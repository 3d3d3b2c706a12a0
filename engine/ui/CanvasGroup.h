#pragma once
// Settings for a whole subtree: its alpha multiplies into everything below,
// interactable false makes every button below ignore clicks, and
// blocksRaycasts false lets pointers pass through the subtree. Nested groups
// combine (alpha multiplied, flags and-ed) unless one ignores its parents.
#include "engine/scene/Component.h"

namespace engine::ui {

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // What the groups on and above an object amount to.
    static float EffectiveAlpha(const GameObject* object);
    static bool GroupsAllowInteraction(const GameObject* object);
    static bool GroupsBlockRaycasts(const GameObject* object);

protected:
    bool WantsFrameUpdates() const override { return false; }
};

}  // namespace engine::ui
