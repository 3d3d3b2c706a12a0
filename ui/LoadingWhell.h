#pragma once
// A waiting wheel. It has no behaviour of its own: its template spins the
// wheel with a looping clip. The two values are carried for the template.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ui {

class LoadingWhell : public engine::Component {
public:
    float RotationTime() const { return _rotationTime; }
    engine::GameObject* Wheel() const { return _wheel.Get(); }

protected:
    bool WantsFrameUpdates() const override { return false; }

private:
    friend struct LoadingWhellFields;

    float _rotationTime = 1;  // seconds a turn
    engine::Ref<engine::GameObject> _wheel;
};

}  // namespace ui
