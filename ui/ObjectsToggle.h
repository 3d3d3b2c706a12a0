#pragma once
// Hides a set of other objects for as long as its own object is active.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ui {

class ObjectsToggle : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> ToggleObjects;  // set by the template; entries may be absent

protected:
    void OnEnable() override;
    void OnDisable() override;
    bool WantsFrameUpdates() const override { return false; }

private:
    void SetObjectsActive(bool active);
};

}  // namespace ui
