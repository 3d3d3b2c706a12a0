#pragma once
// Overrides the layout sizes of its object: any value set (0 or more) wins
// over what the object's text, image or group would report; -1 leaves it to
// them. With ignoreLayout the object takes no part in its parent group.
#include "engine/scene/Component.h"
#include "engine/ui/ILayoutElement.h"

namespace engine::ui {

class LayoutElement : public Component, public ILayoutElement {
public:
    static constexpr int PRIORITY = 1;

    bool ignoreLayout = false;
    float minWidth = -1;
    float minHeight = -1;
    float preferredWidth = -1;
    float preferredHeight = -1;
    float flexibleWidth = -1;
    float flexibleHeight = -1;

    float MinSize(int axis) const override { return axis == 0 ? minWidth : minHeight; }
    float PreferredSize(int axis) const override { return axis == 0 ? preferredWidth : preferredHeight; }
    float FlexibleSize(int axis) const override { return axis == 0 ? flexibleWidth : flexibleHeight; }
    int LayoutPriority() const override { return PRIORITY; }
    bool IgnoresLayout() const override { return ignoreLayout; }
    void CalculateLayoutInput(int axis) override;
    bool LayoutFieldsChanged() const override;

protected:
    bool WantsFrameUpdates() const override { return false; }

private:
    struct Fields {
        bool ignoreLayout = false;
        float min[2] = {-1, -1}, preferred[2] = {-1, -1}, flexible[2] = {-1, -1};
        bool operator==(const Fields&) const = default;
    };
    Fields OwnFields() const {
        return {
            ignoreLayout, {minWidth, minHeight}, {preferredWidth, preferredHeight}, {flexibleWidth, flexibleHeight}};
    }

    Fields _seen;  // as the last pass read them
};

}  // namespace engine::ui
