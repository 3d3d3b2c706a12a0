/*
 * Folds the enabled groups on an object and its ancestors into one answer: a product for alpha, a
 * logical and for each flag. The three queries share one upward walk and differ only in what they
 * fold. A null object, or one with no groups above it, gives the neutral value, 1 or true.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/resources/TypeRegistry.h"
#include "engine/scene/Transform.h"

namespace engine::ui {

namespace {

// Visits the enabled groups from the object upwards until one ignores its parents.
template <class F>
void ForEachGroupAbove(const GameObject* object, F&& visit) {
    for (const Transform* t = object ? object->GetTransform() : nullptr; t; t = t->Parent()) {
        bool stop = false;
        // Components() rather than GetComponents: asked every frame, this must not allocate.
        for (const auto& component : t->GetGameObject()->Components()) {
            auto* group = dynamic_cast<const CanvasGroup*>(component.get());
            if (!group || !group->Enabled()) continue;
            visit(*group);
            // The group that stops the walk has already been visited, and the other groups on its
            // object still count; only the objects above are left out.
            stop = stop || group->ignoreParentGroups;
        }
        if (stop) return;
    }
}

}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject* object) {
    float alpha = 1;
    // Alpha 0.5 here and 0.5 on the parent give 0.25, or 0.5 if the group here ignores its
    // parents.
    ForEachGroupAbove(object, [&](const CanvasGroup& g) { alpha *= g.alpha; });
    return alpha;
}

bool CanvasGroup::GroupsAllowInteraction(const GameObject* object) {
    bool allowed = true;
    ForEachGroupAbove(object, [&](const CanvasGroup& g) { allowed = allowed && g.interactable; });
    return allowed;
}

bool CanvasGroup::GroupsBlockRaycasts(const GameObject* object) {
    bool blocks = true;
    ForEachGroupAbove(object, [&](const CanvasGroup& g) { blocks = blocks && g.blocksRaycasts; });
    return blocks;
}

}  // namespace engine::ui

FABULA_COMPONENT(engine::ui::CanvasGroup, {
    field("alpha", &engine::ui::CanvasGroup::alpha).Range(0, 1);
    field("interactable", &engine::ui::CanvasGroup::interactable);
    field("blocksRaycasts", &engine::ui::CanvasGroup::blocksRaycasts);
    field("ignoreParentGroups", &engine::ui::CanvasGroup::ignoreParentGroups);
});
