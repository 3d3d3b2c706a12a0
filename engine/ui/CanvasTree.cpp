/*
 * Turns the object tree under a canvas into a flat list, parents before children, with clip push
 * and pop items around each masked subtree. FlattenCanvas gathers what the groups and masks above
 * the canvas impose, then Walk carries that state down and adjusts it at each object. Items hold
 * raw pointers to components, so a list must not outlive the objects it was built from. Results
 * are appended: a caller that reuses the vector clears it first.
 */
#include "engine/ui/CanvasTree.h"

#include <algorithm>

#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectMask.h"

namespace engine::ui {

namespace {

// What applies at one point of the walk. It is passed by value, so a change made at one object
// reaches its subtree but not its siblings. The clip has a meaning only while clipped is true.
struct WalkState {
    float alpha = 1;
    bool blocksRaycasts = true;
    bool interactable = true;
    bool clipped = false;
    Rect clip;
};

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
}

struct WalkContext {
    const Canvas& root;
    // Objects of nested canvases that sort themselves: they draw their own subtree, so this walk leaves them out.
    const std::vector<const GameObject*>& apart;
};

void Walk(const WalkContext& context, const GameObject* object, WalkState state, std::vector<CanvasTreeItem>& out) {
    if (!object->ActiveInHierarchy()) return;
    for (const GameObject* apart : context.apart)
        if (apart == object) return;
    // Components() rather than GetComponents: walked every frame, this must not allocate.
    for (const auto& component : object->Components()) {
        auto* group = dynamic_cast<const CanvasGroup*>(component.get());
        if (!group || !group->Enabled()) continue;
        // A group that ignores its parents replaces the inherited values instead of combining with
        // them. The clip is left as it is, so masks above still apply.
        if (group->ignoreParentGroups) {
            state.alpha = group->alpha;
            state.blocksRaycasts = group->blocksRaycasts;
            state.interactable = group->interactable;
        } else {
            state.alpha *= group->alpha;
            state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
            state.interactable = state.interactable && group->interactable;
        }
    }
    RectMask* mask = nullptr;
    // A second pass, after all groups are folded in, so a group also affects elements listed
    // before it on the same object.
    for (const auto& component : object->Components()) {
        if (!component->IsActiveAndEnabled()) continue;
        if (auto* element = dynamic_cast<ICanvasElement*>(component.get())) {
            CanvasTreeItem item;
            item.element = element;
            item.component = component.get();
            item.alpha = state.alpha;
            item.blocksRaycasts = state.blocksRaycasts;
            item.interactable = state.interactable;
            // The clip comes from the masks above: a mask on this same object cuts its children,
            // not the elements beside it.
            item.clipped = state.clipped;
            item.clip = state.clip;
            out.push_back(item);
        } else if (!mask) {
            mask = dynamic_cast<RectMask*>(component.get());
        }
    }
    if (mask) {
        Rect clip = mask->ScreenClip(context.root);
        // Items below carry the intersection with every mask above, while the push item carries
        // this mask's rectangle alone.
        state.clip = state.clipped ? Intersect(state.clip, clip) : clip;
        state.clipped = true;
        CanvasTreeItem push;
        push.kind = CanvasTreeItem::Kind::PushClip;
        push.clipped = true;
        push.clip = clip;
        out.push_back(push);
    }
    for (const Transform* child : object->GetTransform()->Children()) Walk(context, child->GetGameObject(), state, out);
    // The pop follows the last child, so pushes and pops nest like the tree.
    if (mask) {
        CanvasTreeItem pop;
        pop.kind = CanvasTreeItem::Kind::PopClip;
        out.push_back(pop);
    }
}

}  // namespace

void FlattenCanvas(const Canvas& canvas, std::vector<CanvasTreeItem>& out) {
    // Groups above the canvas still count (a canvas placed under a faded object).
    WalkState state;
    const GameObject* object = canvas.GetGameObject();
    const Canvas& root = *canvas.RootCanvas();
    // Starts at the parent because Walk applies the groups on the canvas's own object. Starting at
    // the object would count them twice: an alpha of 0.5 would become 0.25.
    if (const Transform* parent = object->GetTransform()->Parent()) {
        state.alpha = CanvasGroup::EffectiveAlpha(parent->GetGameObject());
        state.blocksRaycasts = CanvasGroup::GroupsBlockRaycasts(parent->GetGameObject());
        state.interactable = CanvasGroup::GroupsAllowInteraction(parent->GetGameObject());
    }
    // So do the masks above a nested canvas, up to the canvas at the top.
    if (&root != &canvas) {
        for (const Transform* t = object->GetTransform()->Parent(); t; t = t->Parent()) {
            for (const auto& component : t->GetGameObject()->Components())
                if (auto* mask = dynamic_cast<const RectMask*>(component.get()); mask && mask->IsActiveAndEnabled()) {
                    Rect clip = mask->ScreenClip(root);
                    state.clip = state.clipped ? Intersect(state.clip, clip) : clip;
                    state.clipped = true;
                }
            // Checked after the masks on the top canvas's object are taken in, so those count too.
            if (t == root.GetTransform()) break;
        }
    }
    if (state.clipped) {
        CanvasTreeItem push;
        push.kind = CanvasTreeItem::Kind::PushClip;
        push.clipped = true;
        push.clip = state.clip;
        out.push_back(push);
    }
    // Few canvases exist and fewer sort apart: look them up once, not at every object.
    thread_local std::vector<const GameObject*> apart;
    // The vector keeps its capacity between calls, so the entries of the previous canvas must go
    // first.
    apart.clear();
    if (auto* events = Engine::Current().FindExtension<EventSystem>())
        for (const Canvas* other : events->Canvases())
            if (other != &canvas && other->overrideSorting && other->IsActiveAndEnabled() &&
                other->GetTransform()->IsChildOf(object->GetTransform()))
                apart.push_back(other->GetGameObject());
    Walk(WalkContext{root, apart}, object, state, out);
    // Walk worked on a copy, so this still tells whether the opening push was made.
    if (state.clipped) {
        CanvasTreeItem pop;
        pop.kind = CanvasTreeItem::Kind::PopClip;
        out.push_back(pop);
    }
}

}  // namespace engine::ui
