/*
 * Answers size questions about a rectangle from one of two sources. If the running pass has
 * measured it on the axis, the stored measure is returned; otherwise Property asks the object's
 * components, combining them by the same rule as LayoutRebuilder::Measure. OwnSize and
 * IgnoresLayout need only a matching pass id, because Collect fills in fit and ignore before
 * anything is measured.
 */
#include "engine/ui/LayoutUtility.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"

namespace engine::ui {

namespace {

// `get` picks the value to compare. Disabled components and negative answers are passed over
// before priorities are compared, so a high-priority element without an opinion does not hide a
// lower one. A null rectangle gives 0.
template <class Get>
float Property(const RectTransform* rect, Get get) {
    if (!rect) return 0;
    int priority = -1;
    float value = 0;
    for (const auto& component : rect->GetGameObject()->Components()) {
        auto* element = dynamic_cast<const ILayoutElement*>(component.get());
        if (!element || !component->IsActiveAndEnabled()) continue;
        const float v = get(*element);
        if (v < 0) continue;
        const int p = element->LayoutPriority();
        if (p > priority) {
            priority = p;
            value = v;
        } else if (p == priority) {
            value = std::max(value, v);
        }
    }
    return value;
}

}  // namespace

// Measured in the pass running now: read it instead of asking the components again.
const LayoutMeasure* Measured(const RectTransform* rect, int axis) {
    if (!rect) return nullptr;
    const LayoutMeasure& m = rect->Measured();
    const uint64_t pass = LayoutRebuilder::CurrentPass();
    // The pass id differs when the rectangle was last collected by another pass, such as one over
    // a different tree. The axis flag is still false when a height is asked for during the width
    // step, or when the object's own elements are being measured; the caller then falls back to
    // the components.
    return pass != 0 && m.pass == pass && m.measured[axis] ? &m : nullptr;
}

float LayoutUtility::MinSize(const RectTransform* rect, int axis) {
    if (const LayoutMeasure* m = Measured(rect, axis)) return m->min[axis];
    return Property(rect, [axis](const ILayoutElement& e) { return e.MinSize(axis); });
}

float LayoutUtility::PreferredSize(const RectTransform* rect, int axis) {
    if (const LayoutMeasure* m = Measured(rect, axis)) return m->preferred[axis];
    // Only this path has to raise the result to the minimum; a stored preferred size was already
    // raised in Measure. A minimum of 30 with a preferred size of 20 gives 30.
    return std::max(MinSize(rect, axis),
                    Property(rect, [axis](const ILayoutElement& e) { return e.PreferredSize(axis); }));
}

float LayoutUtility::FlexibleSize(const RectTransform* rect, int axis) {
    if (const LayoutMeasure* m = Measured(rect, axis)) return m->flexible[axis];
    return Property(rect, [axis](const ILayoutElement& e) { return e.FlexibleSize(axis); });
}

float LayoutUtility::OwnSize(const RectTransform* rect, int axis) {
    if (!rect) return 0;
    // The test against 0 matters: a rectangle that was never collected also carries pass 0, and
    // would match while no pass is running.
    if (const uint64_t pass = LayoutRebuilder::CurrentPass(); pass != 0 && rect->Measured().pass == pass) {
        // The mode was recorded from OwnSizeMode of the object's active controllers, where a later
        // nonzero mode replaces an earlier one.
        const auto mode = static_cast<FitMode>(rect->Measured().fit[axis]);
        if (mode == FitMode::MinSize) return MinSize(rect, axis);
        if (mode == FitMode::PreferredSize) return PreferredSize(rect, axis);
        return axis == 0 ? rect->Size().x : rect->Size().y;
    }
    for (const auto& component : rect->GetGameObject()->Components()) {
        auto* fitter = dynamic_cast<const ContentSizeFitter*>(component.get());
        if (!fitter || !fitter->IsActiveAndEnabled()) continue;
        const FitMode mode = axis == 0 ? fitter->horizontalFit : fitter->verticalFit;
        if (mode == FitMode::MinSize) return MinSize(rect, axis);
        if (mode == FitMode::PreferredSize) return PreferredSize(rect, axis);
    }
    return axis == 0 ? rect->Size().x : rect->Size().y;
}

bool LayoutUtility::IgnoresLayout(const RectTransform* rect) {
    // Null counts as ignoring layout, so a caller that filters children with this leaves out those
    // without a rectangle.
    if (!rect) return true;
    if (const uint64_t pass = LayoutRebuilder::CurrentPass(); pass != 0 && rect->Measured().pass == pass)
        return rect->Measured().ignore;
    for (const auto& component : rect->GetGameObject()->Components())
        if (auto* e = dynamic_cast<const LayoutElement*>(component.get());
            e && e->IsActiveAndEnabled() && e->ignoreLayout)
            return true;
    return false;
}

}  // namespace engine::ui
