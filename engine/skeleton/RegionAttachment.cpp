/*
 * WorldCorners reads only the cached offsets, so a changed placement field shows nothing until
 * UpdateOffsets runs again.
 */
#include "engine/skeleton/RegionAttachment.h"

#include <cmath>
#include <numbers>

#include "engine/skeleton/Bone.h"

namespace engine::skeleton {

void RegionAttachment::UpdateOffsets() {
    float halfW = width * 0.5f * scaleX;
    float halfH = height * 0.5f * scaleY;
    float radians = rotation * std::numbers::pi_v<float> / 180.0f;
    float cosR = std::cos(radians), sinR = std::sin(radians);
    const Vector2 corners[4] = {{-halfW, -halfH}, {halfW, -halfH}, {halfW, halfH}, {-halfW, halfH}};
    for (int i = 0; i < 4; ++i) {
        const Vector2& c = corners[i];
        // Rotation turns the scaled corner about the image's centre before the shift: at 90
        // degrees with x 10, y 0, corner (-2, -1) lands at (11, -2).
        _offsets[i] = {x + c.x * cosR - c.y * sinR, y + c.x * sinR + c.y * cosR};
    }
}

std::array<Vector2, 4> RegionAttachment::WorldCorners(const Bone& bone) const {
    std::array<Vector2, 4> out;
    // Uses the bone's last computed world transform, so update the skeleton first.
    for (int i = 0; i < 4; ++i) out[i] = bone.LocalToWorld(_offsets[i]);
    return out;
}

}  // namespace engine::skeleton
