/*
 * Simulates particles held in one vector and turns them into textured quads. Update passes the
 * frame's time to Simulate, which ages and moves the living, drops the expired, then advances the
 * cycle clock and emits what the bursts and the steady rate owe through Emit. Drawing goes through
 * DrawParticles on both paths: PopulateCanvas for an effect under a canvas, DrawWorld for one that
 * OnEnable registered with the renderer. Play and Stop switch emission only, so particles already
 * out live on unless they are cleared.
 */
#include "engine/ui/effects/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/render/Renderer.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"

namespace engine {

void ParticleSystem::Awake() {
    // Seeding comes before Play, whose bursts at time 0 already draw from _random.
    _random.seed(seed ? seed : std::random_device{}());
    // Children are left out because each child effect has its own Awake and its own playOnAwake.
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnEnable() {
    // Under a canvas the canvas draws it; elsewhere the world pass does.
    if (!ui::FindCanvas(GetTransform())) {
        Renderer::Current().RegisterWorld(this);
        // Remembered so that OnDisable undoes just the registration made here, even if the effect
        // has since been moved under a canvas.
        _worldRegistered = true;
    }
}

void ParticleSystem::OnDisable() {
    if (_worldRegistered) Renderer::Current().UnregisterWorld(this);
    _worldRegistered = false;
}

void ParticleSystem::Play(bool withChildren) {
    // A fixed seed makes each play repeat the same particles; with 0 the sequence runs on from
    // where it stood.
    if (seed) _random.seed(seed);
    _playing = true;
    _time = 0;
    _emitDebt = 0;
    // The range excludes its lower end, so it starts at -1 to take in bursts at time 0; (0, 0]
    // would be empty.
    SpawnBurstsBetween(-1, 0);
    if (!withChildren) return;
    for (ParticleSystem* child : GetGameObject()->GetComponentsInChildren<ParticleSystem>())
        if (child != this) child->Play(false);
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    _playing = false;
    if (clear) _particles.clear();
    if (!withChildren) return;
    for (ParticleSystem* child : GetGameObject()->GetComponentsInChildren<ParticleSystem>(true))
        if (child != this) child->Stop(false, clear);
}

void ParticleSystem::Clear(bool withChildren) {
    _particles.clear();
    if (!withChildren) return;
    for (ParticleSystem* child : GetGameObject()->GetComponentsInChildren<ParticleSystem>(true))
        if (child != this) child->Clear(false);
}

// Stops early once maxParticles are alive: with 990 alive and a limit of 1000, Emit(50) adds 10.
// Each particle draws its angle, speed and size in that order, so reordering the draws changes
// what a fixed seed produces.
void ParticleSystem::Emit(int count) {
    std::uniform_real_distribution<float> unit(0, 1);
    for (int i = 0; i < count && static_cast<int>(_particles.size()) < maxParticles; ++i) {
        Particle p;
        // Centres the spread on the direction: direction 90 and spread 60 give angles from 60 to
        // 120 degrees.
        float angle = (direction + (unit(_random) - 0.5f) * spread) * Mathf::Deg2Rad;
        float speed = startSpeed.x + (startSpeed.y - startSpeed.x) * unit(_random);
        p.velocity = Vector2{std::cos(angle), std::sin(angle)} * speed;
        p.size = startSize.x + (startSize.y - startSize.x) * unit(_random);
        // Kept above zero because DrawParticles divides the age by it.
        p.lifetime = std::max(0.0001f, startLifetime);
        p.color = startColor;
        _particles.push_back(p);
    }
}

// Bursts whose time lies in (from, to].
void ParticleSystem::SpawnBurstsBetween(float from, float to) {
    for (const ParticleBurst& b : bursts)
        if (b.time > from && b.time <= to) Emit(b.count);
}

// Moving comes before emitting, so a new particle is first drawn at the origin with age 0.
void ParticleSystem::Simulate(float dt) {
    for (Particle& p : _particles) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
    // The living have been advanced by now, so a stopped effect still plays out.
    if (!_playing || dt <= 0) return;

    float previous = _time;
    _time += dt;
    float cycle = std::max(0.0001f, duration);
    // A wrap is split in two so that no burst at either end is lost. With a cycle of 1, a clock at
    // 0.9 and dt 0.3, bursts in (0.9, 1] fire, the clock becomes 0.2, then bursts in (-1, 0.2]
    // fire, those at 0 included.
    if (_time >= cycle && looping) {
        SpawnBurstsBetween(previous, cycle);
        _time = std::fmod(_time, cycle);
        SpawnBurstsBetween(-1, _time);
    } else {
        SpawnBurstsBetween(previous, std::min(_time, cycle));
    }
    if (rateOverTime > 0) {
        // The fraction is carried to the next frame: at 30 per second and dt 0.02 each frame adds
        // 0.6, so the first emits none and the second reaches 1.2, emits one and keeps 0.2.
        _emitDebt += rateOverTime * dt;
        int n = static_cast<int>(_emitDebt);
        _emitDebt -= static_cast<float>(n);
        Emit(n);
    }
    if (!looping && _time >= cycle) _playing = false;
}

void ParticleSystem::Update() {
    const Time& time = Engine::Current().GetTime();
    Simulate(useUnscaledTime ? time.UnscaledDeltaTime() : time.DeltaTime());
}

// Both drawing paths share this; toDraw maps a world point to the caller's drawing space, and
// alpha is the opacity laid over the whole effect.
template <class ToDraw>
void ParticleSystem::DrawParticles(DrawList& list, ToDraw&& toDraw, float alpha) const {
    const Matrix4x4& m = GetTransform()->LocalToWorldMatrix();
    Rect uv = sprite ? sprite->UVRect() : Rect(0, 0, 1, 1);
    for (const Particle& p : _particles) {
        float t = p.age / p.lifetime;
        Color c = colorOverLifetime ? Color::Lerp(p.color, endColor, t) : p.color;
        c.a *= alpha;
        // Half the side, as the corners lie around the centre: size 2 with an end multiplier of
        // 0.5 is at three quarters halfway through life, so half is 0.75.
        float half = p.size * Mathf::LerpUnclamped(1, endSizeMultiplier, t) / 2;
        DrawCommand command;
        command.texture = sprite ? sprite->texture : nullptr;
        command.blend = additive ? BlendMode::Additive : BlendMode::Normal;
        // Corners run clockwise from the top left with y up, and uvs follow the same order with
        // uv.y at the top; the two arrays must stay in step.
        Vector2 corners[4] = {{-half, half}, {half, half}, {half, -half}, {-half, -half}};
        Vector2 uvs[4] = {
            {uv.x, uv.y}, {uv.x + uv.width, uv.y}, {uv.x + uv.width, uv.y + uv.height}, {uv.x, uv.y + uv.height}};
        for (int i = 0; i < 4; ++i) {
            Vector3 world = m.MultiplyPoint3x4({p.position.x + corners[i].x, p.position.y + corners[i].y, 0});
            command.quad[i] = {toDraw(world), uvs[i], c};
        }
        list.Add(std::move(command));
    }
}

void ParticleSystem::PopulateCanvas(ui::CanvasDrawContext& context) {
    DrawParticles(
        context.list, [&](Vector3 w) { return context.ToDraw(w); }, context.alpha);
}

void ParticleSystem::DrawWorld(DrawList& list, const WorldView& view) {
    DrawParticles(
        list, [&](Vector3 w) { return view.ToDraw(w); }, 1);
}

}  // namespace engine

FABULA_RECORD(engine::ParticleBurst, {
    field("time", &engine::ParticleBurst::time).Range(0, 3600);
    field("count", &engine::ParticleBurst::count).Range(0, engine::ParticleSystem::MAX_PARTICLES);
});

FABULA_COMPONENT(engine::ParticleSystem, {
    field("duration", &engine::ParticleSystem::duration).Range(0.001, 3600);
    field("looping", &engine::ParticleSystem::looping);
    field("playOnAwake", &engine::ParticleSystem::playOnAwake);
    field("startLifetime", &engine::ParticleSystem::startLifetime).Range(0, 3600);
    field("startSpeed", &engine::ParticleSystem::startSpeed).Range(-100000, 100000);
    field("startSize", &engine::ParticleSystem::startSize).Range(0, 100000);
    field("startColor", &engine::ParticleSystem::startColor);
    field("colorOverLifetime", &engine::ParticleSystem::colorOverLifetime);
    field("endColor", &engine::ParticleSystem::endColor);
    field("endSizeMultiplier", &engine::ParticleSystem::endSizeMultiplier).Range(0, 1000);
    field("gravity", &engine::ParticleSystem::gravity).Range(-100000, 100000);
    field("rateOverTime", &engine::ParticleSystem::rateOverTime).Range(0, engine::ParticleSystem::MAX_PARTICLES);
    field("bursts", &engine::ParticleSystem::bursts);
    field("direction", &engine::ParticleSystem::direction);
    field("spread", &engine::ParticleSystem::spread).Range(0, 360);
    field("maxParticles", &engine::ParticleSystem::maxParticles).Range(0, engine::ParticleSystem::MAX_PARTICLES);
    field("sprite", &engine::ParticleSystem::sprite);
    field("additive", &engine::ParticleSystem::additive);
    field("sortingOrder", &engine::ParticleSystem::sortingOrder);
    field("seed", &engine::ParticleSystem::seed);
    field("useUnscaledTime", &engine::ParticleSystem::useUnscaledTime);
});
