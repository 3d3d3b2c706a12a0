#pragma once
// What layout asks of the pieces it arranges, and who arranges them.
//
// An element reports, per axis (0 = width, 1 = height), a minimum size, a
// preferred size and a flexible weight (its share of space left over; 0
// takes none). A negative value means "no opinion". Texts, images, layout
// groups and LayoutElement components are elements.
//
// A controller sets sizes and places rectangles: layout groups place their
// children, a ContentSizeFitter sizes its own rectangle.
//
// One layout pass (LayoutRebuilder) does, for width and then for height:
// every element's input from the leaves up (a group sums its children), then
// every controller from the root down (a parent sizes a child before the
// child places its own children). Heights come after widths because a
// wrapped text's height depends on the width it was given.
//
// A pass is skipped when nothing it reads changed since the last one: the
// scene's trees and rectangles are counted by SceneVersion, and the plain
// fields of elements and controllers (a group's spacing, a text's font size)
// are compared by LayoutFieldsChanged, which every element or controller
// with fields that change what it reports or how it places must answer.
namespace engine::ui {

class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    // Called leaves first, before the sizes below are read on that axis.
    virtual void CalculateLayoutInput(int /*axis*/) {}
    virtual float MinSize(int axis) const = 0;
    virtual float PreferredSize(int axis) const = 0;
    virtual float FlexibleSize(int axis) const = 0;
    // Among several elements on one object, the highest priority with an opinion wins.
    virtual int LayoutPriority() const { return 0; }
    // Asks the parent group to leave the object where it is.
    virtual bool IgnoresLayout() const { return false; }
    // Whether a field read by the last pass has another value now.
    virtual bool LayoutFieldsChanged() const { return false; }
};

class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    // Called root first; sizes and places along one axis.
    virtual void SetLayout(int axis) = 0;
    // Controllers that size their own rectangle run before those on the same object that place children.
    virtual bool ControlsOwnSize() const { return false; }
    // How the controller sizes its own rectangle on the axis (a FitMode; 0 leaves it alone).
    virtual int OwnSizeMode(int /*axis*/) const { return 0; }
    // Whether a field read by the last pass has another value now.
    virtual bool LayoutFieldsChanged() const { return false; }
};

}  // namespace engine::ui
