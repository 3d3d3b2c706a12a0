#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasTree.h"

namespace engine::ui {

EventSystem::EventSystem() {
    // Created first, the platform's events are collected before this reads them each frame.
    Engine::Current().Extension<PlatformEvents>();
}

void EventSystem::RegisterCanvas(Canvas* canvas) {
    if (std::find(_canvases.begin(), _canvases.end(), canvas) == _canvases.end()) _canvases.push_back(canvas);
}

void EventSystem::UnregisterCanvas(Canvas* canvas) {
    std::erase(_canvases, canvas);
}

std::vector<Canvas*> EventSystem::CanvasesTopFirst() {
    std::vector<Canvas*> roots;
    for (Canvas* c : _canvases)
        if (c->IsActiveAndEnabled() && c->DrawsOwnTree()) roots.push_back(c);
    std::sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder > b->sortingOrder;
        return a->Sequence() > b->Sequence();
    });
    return roots;
}

GameObject* EventSystem::Raycast(Vector2 screen) {
    std::vector<CanvasTreeItem> items;
    // Pointers meet what the last frame laid out (what the player saw): only the screen size is brought up to date.
    const Vector2 screenSize = Renderer::Current().ScreenSize();
    for (Canvas* canvas : CanvasesTopFirst()) {
        canvas->RootCanvas()->ApplyScreenSize(screenSize);
        items.clear();
        FlattenCanvas(*canvas, items);
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            if (it->kind != CanvasTreeItem::Kind::Element || !it->blocksRaycasts) continue;
            if (!it->element->IsRaycastTarget()) continue;
            if (it->clipped && !(screen.x >= it->clip.x && screen.x <= it->clip.x + it->clip.width &&
                                 screen.y >= it->clip.y && screen.y <= it->clip.y + it->clip.height))
                continue;
            if (it->element->RaycastContains(screen, *canvas->RootCanvas())) return it->component->GetGameObject();
        }
    }
    return nullptr;
}

void EventSystem::OnFramePhase(FramePhase phase) {
    if (phase != FramePhase::Input) return;
    // A resized screen re-lays the canvases out before any script of this frame reads a rectangle.
    // Order does not matter here, and this runs every frame: no sorted copy.
    for (size_t i = 0; i < _canvases.size(); ++i)
        if (_canvases[i]->IsActiveAndEnabled() && _canvases[i]->IsRootCanvas()) _canvases[i]->RefreshLayout();
    if (!enabled) return;
    auto* platform = Engine::Current().FindExtension<PlatformEvents>();
    if (!platform) return;
    // Handlers may inject new events; they belong to the next frame.
    std::vector<PlatformEvent> events = platform->Events();
    for (size_t i = 0; i < events.size(); ++i) {
        const PlatformEvent& e = events[i];
        // A hovering mouse reports many moves a frame; only the last one matters.
        bool hoverMove = e.type == PlatformEventType::PointerMove && !IsPointerPressed(e.pointerId);
        if (hoverMove && i + 1 < events.size() && events[i + 1].type == PlatformEventType::PointerMove &&
            events[i + 1].pointerId == e.pointerId)
            continue;
        ProcessPointer(e);
    }
}

void EventSystem::ProcessPointer(const PlatformEvent& event) {
    if (event.type != PlatformEventType::PointerDown && event.type != PlatformEventType::PointerMove &&
        event.type != PlatformEventType::PointerUp)
        return;
    PointerEventData& data = _pointers[event.pointerId];
    data.pointerId = event.pointerId;
    data.touch = event.pointerId != PlatformEvent::MOUSE_POINTER;
    data.delta = event.position - data.position;
    data.position = event.position;
    switch (event.type) {
        case PlatformEventType::PointerDown:
            Down(data);
            break;
        case PlatformEventType::PointerMove:
            Move(data);
            break;
        default:
            Up(data);
            break;
    }
}

void EventSystem::PointerDown(Vector2 screen, int pointerId) {
    ProcessPointer(PlatformEvent::PointerDown(screen, pointerId));
}
void EventSystem::PointerMove(Vector2 screen, int pointerId) {
    ProcessPointer(PlatformEvent::PointerMove(screen, pointerId));
}
void EventSystem::PointerUp(Vector2 screen, int pointerId) {
    ProcessPointer(PlatformEvent::PointerUp(screen, pointerId));
}

// Every handler may destroy or deactivate anything, the objects of this very
// pointer included: between handler calls the event system holds objects only
// through Refs and reads them again, so a dead one reads as null.

void EventSystem::Down(PointerEventData& data) {
    if (data.pressed) Up(data);  // a lost release: finish the old press first
    data.delta = {};
    data.pressPosition = data.position;
    data.hit = Raycast(data.position);
    data.pressHit = data.hit;
    UpdateHover(data, data.hit.Get());
    data.pressed = true;
    data.dragging = false;
    data.eligibleForClick = true;
    data.clickTarget = FindHandlerObject<IPointerClickHandler>(data.hit.Get());
    data.pointerDrag = FindHandlerObject<IDragHandler>(data.hit.Get());
    ExecuteEvent<IInitializePotentialDragHandler>(
        data.pointerDrag.Get(), [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
    Ref<GameObject> pressed =
        ExecuteHierarchy<IPointerDownHandler>(data.hit.Get(), [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    data.pointerPress = pressed.WasAssigned() ? pressed : data.clickTarget;
}

void EventSystem::Move(PointerEventData& data) {
    if (!data.pressed) {
        if (!data.touch) UpdateHover(data, Raycast(data.position));
        return;
    }
    // While a press is held, what lies under the pointer decides whether the
    // pressed button looks pressed (a finger that slides off releases its look).
    if (data.pointerPress.WasAssigned() && !data.dragging) UpdateHover(data, Raycast(data.position));
    if (!data.dragging && data.pointerDrag && Vector2::Distance(data.position, data.pressPosition) >= dragThreshold) {
        data.dragging = true;
        if (data.pointerPress != data.pointerDrag) {
            // Dragging something else (a list under a button): the press is over.
            ExecuteEvent<IPointerUpHandler>(data.pointerPress.Get(),
                                            [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
            data.eligibleForClick = false;
            data.pointerPress = nullptr;
        }
        ExecuteEvent<IBeginDragHandler>(data.pointerDrag.Get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
    }
    if (data.dragging) ExecuteEvent<IDragHandler>(data.pointerDrag.Get(), [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::Up(PointerEventData& data) {
    data.hit = Raycast(data.position);
    ExecuteEvent<IPointerUpHandler>(data.pointerPress.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    GameObject* clickAtRelease = FindHandlerObject<IPointerClickHandler>(data.hit.Get());
    if (data.eligibleForClick && data.clickTarget && clickAtRelease == data.clickTarget.Get())
        ExecuteEvent<IPointerClickHandler>(clickAtRelease, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    if (data.dragging)
        ExecuteEvent<IEndDragHandler>(data.pointerDrag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    data.pressed = false;
    data.dragging = false;
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.pointerDrag = nullptr;
    data.clickTarget = nullptr;
    // A finger that lifts no longer hovers anything.
    UpdateHover(data, data.touch ? nullptr : data.hit.Get());
}

void EventSystem::UpdateHover(PointerEventData& data, GameObject* hit) {
    Ref<GameObject> target = FindHandlerObject<IPointerEnterHandler>(hit);
    Ref<GameObject>& hovered = _hovered[data.pointerId];
    if (hovered == target) return;
    Ref<GameObject> left = hovered;
    hovered = target;
    ExecuteEvent<IPointerExitHandler>(left.Get(), [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
    // The exit handler may have destroyed the new target, or moved the hover on.
    if (GameObject* entered = target.Get(); entered && _hovered[data.pointerId] == target)
        ExecuteEvent<IPointerEnterHandler>(entered, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
}

bool EventSystem::IsPointerPressed(int pointerId) const {
    auto it = _pointers.find(pointerId);
    return it != _pointers.end() && it->second.pressed;
}

bool EventSystem::IsPointerOverUI(int pointerId) {
    auto it = _pointers.find(pointerId);
    return it != _pointers.end() && Raycast(it->second.position) != nullptr;
}

const PointerEventData* EventSystem::Pointer(int pointerId) const {
    auto it = _pointers.find(pointerId);
    return it == _pointers.end() ? nullptr : &it->second;
}

}  // namespace engine::ui
