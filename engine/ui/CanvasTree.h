#pragma once
// A canvas tree flattened in draw order, with what the groups and masks above
// each element say: the multiplied alpha, whether raycasts reach it, whether
// it is interactable, and the clip rectangle (screen pixels, y up) it lies in.
#include <vector>

#include "engine/math/Rect.h"
#include "engine/ui/CanvasElement.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace engine::ui {

class Canvas;

struct CanvasTreeItem {
    enum class Kind { Element, PushClip, PopClip };
    Kind kind = Kind::Element;
    ICanvasElement* element = nullptr;
    Component* component = nullptr;
    float alpha = 1;
    bool blocksRaycasts = true;
    bool interactable = true;
    bool clipped = false;
    Rect clip;  // screen pixels, y up
};

// Appends the active, enabled elements under the canvas's object.
void FlattenCanvas(const Canvas& canvas, std::vector<CanvasTreeItem>& out);

}  // namespace engine::ui
