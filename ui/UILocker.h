#pragma once
// The full-screen input blocker shown while UI-blocking operations run. The
// view manager creates it on the first operation and tells it to destroy
// itself once the count of running operations is back at zero.
#include "engine/scene/Component.h"

namespace ui {

class UILocker : public engine::Component {
public:
    // A second call is logged and ignored.
    void Destroy();
    bool IsDestroyed() const { return _isDestroyed; }

protected:
    bool WantsFrameUpdates() const override { return false; }

private:
    bool _isDestroyed = false;
};

}  // namespace ui
