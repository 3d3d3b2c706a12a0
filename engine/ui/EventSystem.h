#pragma once
// Delivers pointer input to the canvases. Each frame it reads the platform's
// pointer events (mouse and touch alike) and, for each, finds the top-most
// raycast target under the pointer: canvases from the highest sorting order
// down, and inside a canvas the element drawn last (later siblings on top).
// Subtrees whose groups do not block raycasts are skipped; alpha does not
// matter, so a transparent full-screen image shields everything below it.
//
// A click is a press and a release over the same click handler. A drag starts
// once the pointer moves dragThreshold pixels from the press; it cancels the
// press's click unless the dragged object is the pressed one.
#include <unordered_map>
#include <vector>

#include "engine/render/PlatformEvents.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventHandlers.h"

namespace engine::ui {

class Canvas;

class EventSystem : public EngineExtension {
public:
    EventSystem();

    static EventSystem& Current() { return Engine::Current().Extension<EventSystem>(); }

    float dragThreshold = 10;  // screen pixels
    bool enabled = true;

    // The top-most raycast target under a screen point (pixels, origin bottom-left), or null.
    GameObject* Raycast(Vector2 screenPoint);
    // Canvases that draw their own tree (roots, and nested ones that override
    // sorting), from the top-most (drawn last) down.
    std::vector<Canvas*> CanvasesTopFirst();

    // Handles one pointer event now (the Input phase calls this for each platform event).
    void ProcessPointer(const PlatformEvent& event);
    // Shorthands for drivers and tests: press, move, release at a screen point.
    void PointerDown(Vector2 screen, int pointerId = PlatformEvent::MOUSE_POINTER);
    void PointerMove(Vector2 screen, int pointerId = PlatformEvent::MOUSE_POINTER);
    void PointerUp(Vector2 screen, int pointerId = PlatformEvent::MOUSE_POINTER);

    bool IsPointerPressed(int pointerId) const;
    // Whether a raycast target of a canvas lies under the pointer's latest position.
    bool IsPointerOverUI(int pointerId = PlatformEvent::MOUSE_POINTER);
    const PointerEventData* Pointer(int pointerId) const;

    // Every enabled canvas, in the order they were enabled.
    const std::vector<Canvas*>& Canvases() const { return _canvases; }
    void RegisterCanvas(Canvas* canvas);
    void UnregisterCanvas(Canvas* canvas);

    void OnFramePhase(FramePhase phase) override;

private:
    void Down(PointerEventData& data);
    void Move(PointerEventData& data);
    void Up(PointerEventData& data);
    void UpdateHover(PointerEventData& data, GameObject* hit);

    std::vector<Canvas*> _canvases;
    std::unordered_map<int, PointerEventData> _pointers;
    std::unordered_map<int, Ref<GameObject>> _hovered;
};

// The first object from `start` upwards with an enabled component implementing H.
template <class H>
GameObject* FindHandlerObject(GameObject* start) {
    for (Transform* t = start ? start->GetTransform() : nullptr; t; t = t->Parent()) {
        for (const auto& c : t->GetGameObject()->Components())
            if (c->IsActiveAndEnabled() && dynamic_cast<H*>(c.get())) return t->GetGameObject();
    }
    return nullptr;
}

// Calls fn on every enabled H of the object; a handler destroyed by an earlier one is skipped.
template <class H, class F>
bool ExecuteEvent(GameObject* object, F&& fn) {
    if (!object) return false;
    std::vector<Ref<Component>> handlers;
    for (const auto& c : object->Components())
        if (c->IsActiveAndEnabled() && dynamic_cast<H*>(c.get())) handlers.emplace_back(c.get());
    for (auto& handler : handlers)
        if (Component* c = handler.Get()) fn(*dynamic_cast<H*>(c));
    return !handlers.empty();
}

// Sends to the first handler found walking up from `start`; returns the object
// that took it (reading null if a handler destroyed it, unassigned if none took it).
template <class H, class F>
Ref<GameObject> ExecuteHierarchy(GameObject* start, F&& fn) {
    Ref<GameObject> target = FindHandlerObject<H>(start);
    ExecuteEvent<H>(target.Get(), fn);
    return target;
}

}  // namespace engine::ui
