#pragma once
// The holder of the game screen's stage bar.
#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace screens {

class BlockProgressBar;

class GameWindowStages : public engine::Component {
public:
    engine::Ref<BlockProgressBar> blockProgressBar;  // set by the template

    // A bar of `count` empty blocks.
    void Init(int32_t count);

protected:
    bool WantsFrameUpdates() const override { return false; }
};

}  // namespace screens
