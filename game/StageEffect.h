#pragma once
// An effect an animation's event shows on the stage (hearts over a happy
// cat, dizzy stars, a sparkle, confetti): a template of particle systems
// under content/effects/, put at a bone of the level or over the middle of
// the screen. The object goes once none of its particle systems is playing
// or has a particle alive, so effects never pile up over a long stage.
#include "engine/scene/Component.h"

namespace game {

class StageEffect : public engine::Component {
public:
    // Whether any particle system of the effect still plays or shows particles.
    bool IsAlive() const;

protected:
    void LateUpdate() override;

private:
    int _framesSeen = 0;
};

}  // namespace game
