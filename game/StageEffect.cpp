#include "game/StageEffect.h"

#include "engine/resources/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/effects/ParticleSystem.h"

namespace game {

bool StageEffect::IsAlive() const {
    for (const engine::ParticleSystem* system : GetGameObject()->GetComponentsInChildren<engine::ParticleSystem>(true))
        if (system->IsAlive()) return true;
    return false;
}

void StageEffect::LateUpdate() {
    // Its systems start playing as they wake, which may come after this object's first late update.
    if (++_framesSeen > 1 && !IsAlive()) engine::Destroy(GetGameObject());
}

}  // namespace game

FABULA_COMPONENT(game::StageEffect, {});
