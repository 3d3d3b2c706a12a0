#pragma once
// One block of the stage bar: the empty block is always shown, the filled
// one on top of it only for a completed stage.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace screens {

class BlockProgressBarElement : public engine::Component {
public:
    // Set by the template.
    engine::Ref<engine::GameObject> active;   // shown for a completed stage
    engine::Ref<engine::GameObject> passive;  // the empty block, always shown

    void SetState(bool state);
    bool State() const { return active && active->ActiveSelf(); }

protected:
    bool WantsFrameUpdates() const override { return false; }
};

}  // namespace screens
