/*
 * Plays clips by writing their curve values into transforms, rectangles, groups and graphics. Play
 * finds a clip by name and starts its clock, Update advances the clock once per call, and both
 * hand the time to SampleClip, which does the writing. Sample uses the same path without touching
 * the playback state. A clip that reaches its end raises onFinished; one that is stopped or
 * replaced does not.
 */
#include "engine/ui/ClipAnimation.h"

#include "engine/base/Log.h"
#include "engine/math/Mathf.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

// A given name is written into the clip object itself, so everyone who shares that clip sees the
// new name. A null clip is ignored.
void ClipAnimation::AddClip(std::shared_ptr<AnimationClip> added, std::string name) {
    if (!added) return;
    if (!name.empty()) added->name = std::move(name);
    clips.push_back(std::move(added));
}

// The default clip wins over the list, and among equal names in the list the first wins. The
// component keeps ownership of the result.
AnimationClip* ClipAnimation::GetClip(std::string_view name) const {
    if (clip && clip->name == name) return clip.get();
    for (const auto& c : clips)
        if (c && c->name == name) return c.get();
    return nullptr;
}

// Searches in the same order as GetClip but keeps a shared reference, so the clip survives removal
// from the list while it plays. When the name is unknown, the current clip plays on.
bool ClipAnimation::Play(std::string_view name) {
    std::shared_ptr<AnimationClip> found;
    if (clip && clip->name == name) found = clip;
    for (const auto& c : clips)
        if (!found && c && c->name == name) found = c;
    if (!found) {
        Log::Warning("ClipAnimation on '{0}': no clip named '{1}'", GetTransform()->Path(), name);
        return false;
    }
    _playing = found;
    _time = 0;
    // Writes the first pose at once instead of leaving the old values until the next Update.
    SampleClip(*_playing, 0);
    return true;
}

bool ClipAnimation::Play() {
    std::shared_ptr<AnimationClip> first = clip ? clip : (clips.empty() ? nullptr : clips.front());
    return first && Play(first->name);
}

// The properties keep the values last written, and Time() keeps its last reading.
void ClipAnimation::Stop() {
    _playing.reset();
}

float ClipAnimation::ClipLength(std::string_view name) const {
    AnimationClip* c = GetClip(name);
    return c ? c->length : 0;
}

void ClipAnimation::Sample(std::string_view name, float time) {
    if (AnimationClip* c = GetClip(name)) SampleClip(*c, time);
}

// A clip started by a script before Start is not restarted.
void ClipAnimation::Start() {
    if (playAutomatically && !_playing) Play();
}

void ClipAnimation::Update() {
    if (!_playing) return;
    const engine::Time& t = Engine::Current().GetTime();
    _time += useUnscaledTime ? t.UnscaledDeltaTime() : t.DeltaTime();
    // This reference keeps the clip alive to the end of the call, even when the finished handler
    // starts another one.
    std::shared_ptr<AnimationClip> playing = _playing;
    // With length 1.5, a clock of 3.2 samples at 0.2. A looping clip of zero length cannot wrap
    // and finishes like any other.
    if (playing->loop && playing->length > 0) {
        SampleClip(*playing, Mathf::Repeat(_time, playing->length));
    } else if (_time >= playing->length) {
        // A frame usually overshoots the end, so the final pose is sampled at exactly the length.
        SampleClip(*playing, playing->length);
        // Cleared before the event: a handler sees IsPlaying() as false, and a clip it starts is
        // not wiped afterwards.
        _playing.reset();
        onFinished.Invoke(playing->name);
    } else {
        SampleClip(*playing, _time);
    }
}

void ClipAnimation::SampleClip(const AnimationClip& c, float time) {
    for (const CurveBinding& b : c.curves) {
        Transform* target = b.path.empty() ? GetTransform() : GetTransform()->Find(b.path);
        // A curve whose path finds no object is skipped; the others still apply.
        if (!target) continue;
        float v = b.curve.Evaluate(time);
        auto* rect = RectTransform::Of(target);
        // Read afresh for each curve, so a PositionY curve keeps the x that a PositionX curve has
        // just written.
        Vector3 p = target->LocalPosition(), s = target->LocalScale();
        switch (b.property) {
            case AnimatedProperty::PositionX:
                target->SetLocalPosition({v, p.y, p.z});
                break;
            case AnimatedProperty::PositionY:
                target->SetLocalPosition({p.x, v, p.z});
                break;
            case AnimatedProperty::PositionZ:
                target->SetLocalPosition({p.x, p.y, v});
                break;
            case AnimatedProperty::ScaleX:
                target->SetLocalScale({v, s.y, s.z});
                break;
            case AnimatedProperty::ScaleY:
                target->SetLocalScale({s.x, v, s.z});
                break;
            case AnimatedProperty::ScaleZ:
                target->SetLocalScale({s.x, s.y, v});
                break;
            case AnimatedProperty::Rotation:
                target->SetLocalRotation(v);
                break;
            case AnimatedProperty::AnchoredPositionX:
                if (rect) rect->SetAnchoredPosition({v, rect->AnchoredPosition().y});
                break;
            case AnimatedProperty::AnchoredPositionY:
                if (rect) rect->SetAnchoredPosition({rect->AnchoredPosition().x, v});
                break;
            case AnimatedProperty::SizeDeltaX:
                if (rect) rect->SetSizeDelta({v, rect->SizeDelta().y});
                break;
            case AnimatedProperty::SizeDeltaY:
                if (rect) rect->SetSizeDelta({rect->SizeDelta().x, v});
                break;
            case AnimatedProperty::Alpha:
                if (auto* g = target->GetGameObject()->GetComponent<CanvasGroup>()) g->alpha = v;
                break;
            case AnimatedProperty::ColorR:
            case AnimatedProperty::ColorG:
            case AnimatedProperty::ColorB:
            case AnimatedProperty::ColorA:
                if (auto* g = target->GetGameObject()->GetComponent<Graphic>()) {
                    // Relies on the four color properties being consecutive in r, g, b, a order:
                    // ColorB minus ColorR is 2, which picks color.b.
                    float* channel[] = {&g->color.r, &g->color.g, &g->color.b, &g->color.a};
                    *channel[static_cast<int>(b.property) - static_cast<int>(AnimatedProperty::ColorR)] = v;
                }
                break;
        }
    }
}

}  // namespace engine::ui

FABULA_COMPONENT(engine::ui::ClipAnimation, {
    field("clips", &engine::ui::ClipAnimation::clips);
    field("clip", &engine::ui::ClipAnimation::clip);
    field("playAutomatically", &engine::ui::ClipAnimation::playAutomatically);
    field("useUnscaledTime", &engine::ui::ClipAnimation::useUnscaledTime);
});
