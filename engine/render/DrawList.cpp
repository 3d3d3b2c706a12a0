/*
 * Searches a draw list from its end for the last command that hides all earlier ones, testing
 * blend, clip, vertex alpha, shape, coverage and texture in turn.
 */
#include "engine/render/DrawList.h"

#include <algorithm>

#include "engine/render/Texture.h"

namespace engine {

namespace {

bool CoversOpaquely(const DrawCommand& command, float width, float height) {
    // Additive blending lets what lies below show through, and a clip may cut the quad short.
    if (command.clipped || command.blend != BlendMode::Normal) return false;
    float left = command.quad[0].position.x, right = left, top = command.quad[0].position.y, bottom = top;
    for (const DrawVertex& v : command.quad) {
        if (v.color.a < 1) return false;
        left = std::min(left, v.position.x), right = std::max(right, v.position.x);
        top = std::min(top, v.position.y), bottom = std::max(bottom, v.position.y);
    }
    // Axis-aligned: every corner on the bounding box's edges, the quad its box.
    for (const DrawVertex& v : command.quad)
        if ((v.position.x != left && v.position.x != right) || (v.position.y != top && v.position.y != bottom))
            return false;
    // Four corners on the box's edges may still be crossed or repeated. Requiring neighbouring
    // corners to share a side rules that out, and the second form accepts quads turned by a
    // quarter.
    const auto& q = command.quad;
    bool boxed = (q[0].position.x == q[3].position.x && q[1].position.x == q[2].position.x &&
                  q[0].position.y == q[1].position.y && q[2].position.y == q[3].position.y) ||
                 (q[0].position.y == q[3].position.y && q[1].position.y == q[2].position.y &&
                  q[0].position.x == q[1].position.x && q[2].position.x == q[3].position.x);
    if (!boxed || left > 0 || top > 0 || right < width || bottom < height) return false;
    if (!command.texture) return true;
    // The grey copy is what gets drawn, so its opacity decides.
    const Texture& texture = command.grayscale ? *command.texture->GrayscaleCopy() : *command.texture;
    return texture.Opaque();
}

}  // namespace

size_t DrawList::OpaqueCoverStart(int width, int height) const {
    // The decrement sits in the test because an unsigned index cannot go below zero.
    for (size_t i = _commands.size(); i-- > 0;)
        if (CoversOpaquely(_commands[i], static_cast<float>(width), static_cast<float>(height))) return i;
    return _commands.size();
}

}  // namespace engine
