#pragma once
// A particle effect: particles emitted at a rate and in bursts, each flying
// from the effect's origin with a start speed, size and colour, pulled by
// gravity, fading through the colour over lifetime and dying after its
// lifetime. Particles live in the effect's local space and are drawn as quads
// (the sprite, or plain squares): on a canvas when the effect is under one,
// otherwise in the world through the main camera. Play and Stop reach the
// child effects too, so one call runs a composed effect.
#include <memory>
#include <random>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/Sprite.h"
#include "engine/render/WorldDrawable.h"
#include "engine/scene/Component.h"
#include "engine/ui/CanvasElement.h"

namespace engine {

struct ParticleBurst {
    float time = 0;  // seconds into the effect's cycle
    int count = 10;
};

struct Particle {
    Vector2 position;
    Vector2 velocity;
    float size = 1;
    float age = 0;
    float lifetime = 1;
    Color color = Color::White();
    float rotation = 0;
};

class ParticleSystem : public Component, public ui::ICanvasElement, public IWorldDrawable {
public:
    // Live particles at most, and emitted at most per second or burst: content asking for more is refused.
    static constexpr int MAX_PARTICLES = 10000;

    float duration = 1;
    bool looping = false;
    bool playOnAwake = true;
    float startLifetime = 1;
    Vector2 startSpeed{1, 1};  // random between x and y
    Vector2 startSize{0.1f, 0.1f};
    Color startColor = Color::White();
    bool colorOverLifetime = false;
    Color endColor = Color::Clear();  // reached at the end of a particle's life
    float endSizeMultiplier = 1;
    Vector2 gravity;         // units per second squared
    float rateOverTime = 0;  // particles per second
    std::vector<ParticleBurst> bursts;
    float direction = 90;  // degrees, 90 is up
    float spread = 360;    // degrees around the direction
    int maxParticles = 1000;
    std::shared_ptr<Sprite> sprite;
    bool additive = false;
    int sortingOrder = 0;  // world drawing
    unsigned seed = 0;     // 0: a different sequence each play
    // Runs on unscaled time: effects on views go on while the game is paused.
    bool useUnscaledTime = false;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);
    // Emits n particles now.
    void Emit(int count);
    bool IsPlaying() const { return _playing; }
    // Playing, or particles still alive.
    bool IsAlive() const { return _playing || !_particles.empty(); }
    int ParticleCount() const { return static_cast<int>(_particles.size()); }
    const std::vector<Particle>& Particles() const { return _particles; }
    // Advances the effect by dt seconds (Update does this with game or unscaled time).
    void Simulate(float dt);

    // Drawing.
    void PopulateCanvas(ui::CanvasDrawContext& context) override;
    int SortingOrder() const override { return sortingOrder; }
    const Component* HierarchyOwner() const override { return this; }
    void DrawWorld(DrawList& list, const WorldView& view) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    template <class ToDraw>
    void DrawParticles(DrawList& list, ToDraw&& toDraw, float alpha) const;
    void SpawnBurstsBetween(float from, float to);

    std::vector<Particle> _particles;
    std::mt19937 _random;
    float _time = 0;
    float _emitDebt = 0;
    bool _playing = false;
    bool _worldRegistered = false;
};

}  // namespace engine
