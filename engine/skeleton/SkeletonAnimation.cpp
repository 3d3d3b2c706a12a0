/*
 * Ties a skeleton to a scene object: poses it each frame and hands its visible regions to the
 * renderer as textured quads. Awake builds the skeleton and its animation state from the shared
 * data; Update then advances the state's clock and re-poses through Refresh, and DrawWorld and the
 * bone position lookup read the resulting pose. Without skeleton data both objects stay null, and
 * the methods that need them return early. Textures are kept per image file for the life of the
 * component.
 */
#include "engine/skeleton/SkeletonAnimation.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Transform.h"
#include "engine/skeleton/SkeletonLoader.h"

namespace engine::skeleton {

namespace {
// Templates name skeletons by resource path; make sure the loader is there for them.
const bool g_loaderRegistered = (SkeletonLoader::RegisterResourceLoader(), true);
}  // namespace

void SkeletonAnimation::Awake() {
    (void)g_loaderRegistered;
    if (!skeletonData) {
        Log::Warning("SkeletonAnimation on '{0}' has no skeleton data", Name());
        return;
    }
    _skeleton = std::make_unique<Skeleton>(skeletonData);
    _state = std::make_unique<AnimationState>(skeletonData);
    // The skin is set before the first Refresh so the opening pose already uses it. SetSkin
    // changes nothing for an unknown name, so the component still runs after the error.
    if (!initialSkin.empty() && !_skeleton->SetSkin(initialSkin))
        Log::Error("SkeletonAnimation on '{0}': no skin '{1}'", Name(), initialSkin);
    if (!initialAnimation.empty()) _state->SetAnimation(0, initialAnimation, loop);
    // Poses once now, so bone positions and drawing have a pose before the first Update.
    Refresh();
}

void SkeletonAnimation::OnEnable() {
    Engine::Current().Extension<Renderer>().RegisterWorld(this);
}

void SkeletonAnimation::OnDisable() {
    if (auto* renderer = Engine::Current().FindExtension<Renderer>()) renderer->UnregisterWorld(this);
}

void SkeletonAnimation::Update() {
    if (!_state) return;
    // The field multiplies the state's own time scale rather than overwriting
    // it, so a caller pausing through State()->SetTimeScale(0) stays paused.
    float scale = timeScale > 0 ? timeScale : 0;
    // Kept on the stack, because _life itself is gone once the component is destroyed; this copy
    // expires with it and can still be asked.
    std::weak_ptr<char> alive = _life;
    _state->Update(Engine::Current().GetTime().DeltaTime() * scale);
    // A listener may have destroyed this component outright; touch nothing then.
    if (alive.expired()) return;
    Refresh();
}

void SkeletonAnimation::Refresh() {
    if (!_state || !_skeleton) return;
    _state->Apply(*_skeleton);
    _skeleton->UpdateWorldTransform();
}

Vector3 SkeletonAnimation::SkeletonToWorld(Vector2 p) const {
    // At 100 pixels per unit, a point 250 pixels out lands 2.5 units from the object's origin.
    // Zero or a negative value counts as 1:1, which avoids dividing by zero.
    float scale = pixelsPerUnit > 0 ? 1.0f / pixelsPerUnit : 1.0f;
    return GetTransform()->TransformPoint(Vector3(p.x * scale, p.y * scale, 0));
}

std::optional<Vector3> SkeletonAnimation::BoneWorldPosition(std::string_view boneName) const {
    if (!_skeleton) return std::nullopt;
    const Bone* bone = _skeleton->FindBone(boneName);
    if (!bone) return std::nullopt;
    return BoneWorldPosition(*bone);
}

std::shared_ptr<Texture> SkeletonAnimation::TextureFor(const std::string& file) {
    auto it = _textures.find(file);
    if (it != _textures.end()) return it->second;
    auto texture = Texture::OpenFile(file);
    if (!texture) Log::Error("SkeletonAnimation on '{0}': cannot load region image '{1}'", Name(), file);
    // A failed load is stored as null too, so the file is tried and reported once instead of on
    // each draw.
    _textures.emplace(file, texture);
    return texture;
}

void SkeletonAnimation::DrawWorld(DrawList& list, const WorldView& view) {
    if (!_skeleton) return;
    _quads.clear();
    _skeleton->CollectRegions(_quads);
    for (const RegionQuad& q : _quads) {
        if (q.color.a <= 0) continue;
        auto texture = TextureFor(q.ImagePath());
        if (!texture) continue;
        DrawCommand command;
        command.texture = std::move(texture);
        // Only Additive is carried over; Multiply and Screen are drawn as Normal.
        command.blend = q.blend == BlendMode::Additive ? engine::BlendMode::Additive : engine::BlendMode::Normal;
        // Region corners run bottom-left, bottom-right, top-right, top-left; the draw list
        // wants top-left first, clockwise on screen.
        const int order[4] = {3, 2, 1, 0};
        for (int i = 0; i < 4; ++i) {
            int k = order[i];
            command.quad[static_cast<size_t>(i)] =
                DrawVertex{view.ToDraw(SkeletonToWorld(q.corners[static_cast<size_t>(k)])),
                           q.uvs[static_cast<size_t>(k)], q.color};
        }
        list.Add(std::move(command));
    }
}

}  // namespace engine::skeleton

FABULA_COMPONENT(engine::skeleton::SkeletonAnimation, {
    field("skeletonData", &engine::skeleton::SkeletonAnimation::skeletonData);
    field("initialSkin", &engine::skeleton::SkeletonAnimation::initialSkin);
    field("initialAnimation", &engine::skeleton::SkeletonAnimation::initialAnimation);
    field("loop", &engine::skeleton::SkeletonAnimation::loop);
    field("timeScale", &engine::skeleton::SkeletonAnimation::timeScale).Range(0, 100);
    field("pixelsPerUnit", &engine::skeleton::SkeletonAnimation::pixelsPerUnit).Range(0.001, 100000);
    field("sortingOrder", &engine::skeleton::SkeletonAnimation::sortingOrder);
});
