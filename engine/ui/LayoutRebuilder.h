#pragma once
// The layout pass over one tree of rectangles. For width, then height: the
// input of every layout element from the leaves up, then every controller
// from the root down, so nested groups and fitters are right after one pass
// (a child that fits its content is measured before its parent places it).
// Inactive objects take no part. The canvas runs a pass over its tree before
// it draws and before pointers are matched; call Rebuild after changing a
// tree to read its rectangles at once.
//
// A pass over the same tree in which nothing it reads has changed since the
// last pass (SceneVersion, the pixel scale, the elements' and controllers'
// fields; see ILayoutElement.h) is skipped: it would set nothing. A pass
// that did change something is followed by one more on the next call, which
// finds the tree settled.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {
class GameObject;
}

namespace engine::ui {

class RectTransform;
class ILayoutElement;
class ILayoutController;

class LayoutRebuilder {
public:
    // Lays out everything under `root` (its own size is kept, unless a
    // controller on it sizes it).
    void Rebuild(RectTransform* root);
    // How many controllers the last pass ran: 0 for a tree without layout.
    size_t ControllerCount() const { return _controllers.size(); }

    // The pass running now (0: none), which LayoutMeasure values belong to.
    static uint64_t CurrentPass();
    // Pixels per canvas unit of the tree being laid out (0: no pass running).
    static float PassScale();

private:
    struct Node {
        RectTransform* rect;
        size_t elementsBegin, elementsEnd;  // in _elements
    };
    void Collect(GameObject* object, uint64_t pass);
    void Measure(int axis);
    // Nothing the last pass over `root` read has changed.
    bool Settled(const RectTransform* root, float scale) const;

    // Reused from pass to pass: a still frame allocates nothing.
    std::vector<Node> _nodes;                      // parents before children
    std::vector<ILayoutElement*> _elements;        // grouped by node
    std::vector<ILayoutController*> _controllers;  // parents before children, self-sizing first
    // What the last pass ran over and on: its root, the scene's version before it, the pixel scale.
    const RectTransform* _root = nullptr;
    uint64_t _version = 0;
    float _scale = 0;
};

}  // namespace engine::ui
