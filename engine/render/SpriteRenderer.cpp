/*
 * Draws a sprite as one textured quad placed by the object's transform. Enabling registers the
 * component with the renderer and disabling takes it out again. DrawWorld reads the fields afresh
 * on each call, so a changed colour, flip or sprite needs no notification.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/render/Renderer.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/scene/Transform.h"

FABULA_COMPONENT(engine::SpriteRenderer, {
    field("sprite", &engine::SpriteRenderer::sprite);
    field("color", &engine::SpriteRenderer::color);
    field("sortingOrder", &engine::SpriteRenderer::sortingOrder);
    field("flipX", &engine::SpriteRenderer::flipX);
    field("flipY", &engine::SpriteRenderer::flipY);
    field("material", &engine::SpriteRenderer::material);
});

namespace engine {

void SpriteRenderer::OnEnable() {
    if (Engine::HasCurrent()) Engine::Current().Extension<Renderer>().RegisterWorld(this);
}

// Both the engine and its renderer are looked up and checked, so disabling does nothing when
// either is absent.
void SpriteRenderer::OnDisable() {
    if (Engine::HasCurrent())
        if (auto* renderer = Engine::Current().FindExtension<Renderer>()) renderer->UnregisterWorld(this);
}

// The pivot becomes the local origin. A 200x100 pixel sprite at 100 pixels per unit with pivot
// (0.5, 0) spans x -1..1 and y 0..1 before the transform. Without a sprite the array is
// value-initialised.
std::array<Vector3, 4> SpriteRenderer::WorldCorners() const {
    if (!sprite) return {};
    Vector2 size = sprite->WorldSize();
    float x0 = -sprite->pivot.x * size.x, x1 = x0 + size.x;
    float y0 = -sprite->pivot.y * size.y, y1 = y0 + size.y;
    const Matrix4x4& m = GetTransform()->LocalToWorldMatrix();
    return {m.MultiplyPoint3x4({x0, y0, 0}), m.MultiplyPoint3x4({x1, y0, 0}), m.MultiplyPoint3x4({x1, y1, 0}),
            m.MultiplyPoint3x4({x0, y1, 0})};
}

void SpriteRenderer::DrawWorld(DrawList& list, const WorldView& view) {
    if (!sprite || !sprite->texture || color.a <= 0) return;
    auto corners = WorldCorners();
    Rect uv = sprite->UVRect();
    float u0 = uv.x, u1 = uv.x + uv.width, v0 = uv.y,
          v1 = uv.y + uv.height;  // v0 is the image's top
    // Flipping swaps texture coordinates, not corners: the picture is mirrored inside an unchanged
    // quad, even when the pivot is off centre.
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    DrawCommand command;
    command.texture = sprite->texture;
    // Draw-list order: top-left, top-right, bottom-right, bottom-left.
    command.quad = {
        DrawVertex{view.ToDraw(corners[3]), {u0, v0}, color}, DrawVertex{view.ToDraw(corners[2]), {u1, v0}, color},
        DrawVertex{view.ToDraw(corners[1]), {u1, v1}, color}, DrawVertex{view.ToDraw(corners[0]), {u0, v1}, color}};
    // The material receives the command with its texture and quad already filled in.
    Material::Apply(material.get(), command);
    list.Add(std::move(command));
}

}  // namespace engine
