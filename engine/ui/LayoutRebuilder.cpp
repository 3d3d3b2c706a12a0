/*
 * Rebuild flattens the active objects under a root into three lists, then measures the nodes and
 * runs the controllers, once for width and once for height. Collect walks depth first, so reading
 * the nodes backwards visits children before parents. The lists outlive the pass, because Settled
 * asks the stored elements and controllers whether their fields changed. The running pass's id and
 * scale are shared by the whole process, and the id tells LayoutUtility whether the measures kept
 * on a rectangle are current.
 */
#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneVersion.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {
uint64_t g_passes = 0;
// Id of the innermost running pass. g_passes is raised before it is used, so no pass gets 0, which
// stands for none.
uint64_t g_currentPass = 0;
float g_passScale = 0;
}  // namespace

uint64_t LayoutRebuilder::CurrentPass() {
    return g_currentPass;
}

float LayoutRebuilder::PassScale() {
    return g_passScale;
}

void LayoutRebuilder::Collect(GameObject* object, uint64_t pass) {
    if (!object->ActiveInHierarchy()) return;
    RectTransform* rect = RectTransform::Of(object->GetTransform());
    LayoutMeasure* measure = rect ? &rect->Measured() : nullptr;
    // Stamps the rectangle with this pass and drops all old values: the measured flags stay false
    // until Measure reaches the axis, while ignore and fit are filled in below.
    if (measure) *measure = LayoutMeasure{pass};
    const size_t firstElement = _elements.size();
    // An index rather than an iterator, since adding to the vector may reallocate it. Each
    // self-sizing controller is inserted at this same place, so two of them on one object run in
    // reverse component order.
    const size_t firstController = _controllers.size();
    for (const auto& component : object->Components()) {
        if (!component->IsActiveAndEnabled()) continue;
        if (auto* element = dynamic_cast<ILayoutElement*>(component.get())) {
            _elements.push_back(element);
            if (measure && element->IgnoresLayout()) measure->ignore = true;
        }
        if (auto* controller = dynamic_cast<ILayoutController*>(component.get())) {
            // A fitter sizes the rectangle before a group on the same object places children in it.
            if (controller->ControlsOwnSize())
                _controllers.insert(_controllers.begin() + static_cast<std::ptrdiff_t>(firstController), controller);
            else
                _controllers.push_back(controller);
            // What the object's own size will be, for a parent that measures it before it sizes itself.
            for (int axis = 0; axis < 2 && measure; ++axis)
                if (const int mode = controller->OwnSizeMode(axis)) measure->fit[axis] = mode;
        }
    }
    // An object without a rectangle gets no node, so its elements are not measured, but its
    // controllers still run and its children are still collected.
    if (rect) _nodes.push_back({rect, firstElement, _elements.size()});
    for (Transform* child : object->GetTransform()->Children()) Collect(child->GetGameObject(), pass);
}

void LayoutRebuilder::Measure(int axis) {
    // Leaves first: a group's input reads its children's measures.
    for (auto node = _nodes.rbegin(); node != _nodes.rend(); ++node) {
        LayoutMeasure& m = node->rect->Measured();
        int priority[3] = {-1, -1, -1};
        float values[3] = {0, 0, 0};
        for (size_t i = node->elementsBegin; i < node->elementsEnd; ++i) {
            ILayoutElement* element = _elements[i];
            // Must come before the sizes are read: a layout group returns stored totals that this
            // call brings up to date.
            element->CalculateLayoutInput(axis);
            const int p = element->LayoutPriority();
            const float v[3] = {element->MinSize(axis), element->PreferredSize(axis), element->FlexibleSize(axis)};
            for (int k = 0; k < 3; ++k) {
                // A negative value is no opinion. The three values are contested separately, so
                // one component may decide the minimum and another the flexible size. With
                // preferred sizes 80 at priority 0 and 20 and 35 at priority 1, the result is 35.
                if (v[k] < 0) continue;
                if (p > priority[k]) {
                    priority[k] = p;
                    values[k] = v[k];
                } else if (p == priority[k]) {
                    values[k] = std::max(values[k], v[k]);
                }
            }
        }
        m.min[axis] = values[0];
        m.preferred[axis] = std::max(values[0], values[1]);
        m.flexible[axis] = values[2];
        m.measured[axis] = true;
    }
}

bool LayoutRebuilder::Settled(const RectTransform* root, float scale) const {
    // Checked in this order: the element lists are only valid while nothing was destroyed.
    if (root != _root || SceneVersion::Current() != _version || scale != _scale) return false;
    // Without controllers a pass sets nothing, whatever the elements report.
    if (_controllers.empty()) return true;
    for (const ILayoutElement* element : _elements)
        if (element->LayoutFieldsChanged()) return false;
    for (const ILayoutController* controller : _controllers)
        if (controller->LayoutFieldsChanged()) return false;
    return true;
}

void LayoutRebuilder::Rebuild(RectTransform* root) {
    const Canvas* canvas = root ? FindCanvas(root) : nullptr;
    float scale = canvas ? canvas->RootCanvas()->CurrentScaleFactor() : 1;
    // PassScale can then be 0 only while no pass is running.
    if (scale <= 0) scale = 1;
    if (root && Settled(root, scale)) return;
    _nodes.clear();
    _elements.clear();
    _controllers.clear();
    _root = root;
    // Read before the controllers run. If they change a rectangle, the scene's version moves past
    // this one and the next call does not count the tree as settled.
    _version = SceneVersion::Current();
    _scale = scale;
    if (!root) return;
    const uint64_t pass = ++g_passes;
    Collect(root->GetGameObject(), pass);
    if (_controllers.empty()) return;
    // A rebuild started from inside this pass by another LayoutRebuilder replaces these values;
    // putting them back lets the outer pass go on reading its own measures.
    const uint64_t outerPass = g_currentPass;
    const float outerScale = g_passScale;
    g_currentPass = pass;
    g_passScale = scale;
    // Widths are set before heights are measured, so an element whose height depends on its width
    // (wrapped text) can measure with the final width.
    for (int axis = 0; axis < 2; ++axis) {
        Measure(axis);
        for (ILayoutController* controller : _controllers) controller->SetLayout(axis);
    }
    g_currentPass = outerPass;
    g_passScale = outerScale;
}

}  // namespace engine::ui
