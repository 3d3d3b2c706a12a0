#pragma once
// Runs every tween of one engine, once a frame in the Tweens phase (after
// Update and the routines, before LateUpdate). Reach it with
// Engine::Current().Extension<TweenManager>(); the Tweens functions do.
//
// Tweens made during a frame's Update start in that frame's Tweens phase
// with no time elapsed; tweens made inside tween callbacks first run in the
// next frame. Callbacks may make and kill tweens freely: killed tweens are
// only marked, and the list is compacted after the pass. In steady state a
// frame allocates nothing.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/tween/Tween.h"

namespace engine {

class Object;
class TweenState;

class TweenManager final : public EngineExtension {
public:
    TweenManager();
    ~TweenManager() override;

    // Takes a new tween into the next pass; gives its handle.
    Tween Add(std::shared_ptr<TweenState> state);

    // Kills every live tween of `target`; returns how many. A game object
    // stands for itself, its transform and all its components. Tweens inside
    // sequences count too (the sequence goes on without them).
    int Kill(const Object* target, bool complete = false);
    bool IsTweening(const Object* target) const;
    // Kills every tween without completing it.
    void KillAll();

    // One pass over the tweens: each advances by the game or the unscaled delta
    // it asked for. `frame` is the frame number, to spare tweens born in it.
    void Update(float deltaTime, float unscaledDeltaTime, uint64_t frame);

    // Tweens in the list, killed ones included until the next pass drops them.
    size_t Count() const { return _tweens.size(); }
    size_t ActiveCount() const;

    void OnFramePhase(FramePhase phase) override;

private:
    void Compact();
    // The control blocks `target` stands for, in _targets.
    void CollectTargets(const Object* target) const;

    mutable std::vector<const ObjectControl*> _targets;

    std::vector<std::shared_ptr<TweenState>> _tweens;
    // Tweens dropped by the last pass, kept so their capacity is reused.
    std::vector<std::shared_ptr<TweenState>> _dropped;
    bool _updating = false;
};

}  // namespace engine
