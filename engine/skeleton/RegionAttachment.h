#pragma once
// A rectangular image placed in a slot's bone space. The corner offsets are
// worked out once at load so posing a frame only multiplies by the bone.
#include <array>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine::skeleton {

class Bone;

class RegionAttachment {
public:
    // Corners in the order bottom-left, bottom-right, top-right, top-left
    // (skeleton space has y up); UVS gives the image coordinates of each
    // (image space has y down, 0..1 over the whole image).
    static constexpr std::array<Vector2, 4> UVS = {Vector2{0, 1}, Vector2{1, 1}, Vector2{1, 0}, Vector2{0, 0}};

    std::string name;       // the key slots and timelines use
    std::string path;       // the image name (defaults to the name)
    std::string imagePath;  // resolved file: <skeleton folder>/images/<path>.png
    float x = 0, y = 0, rotation = 0;
    float scaleX = 1, scaleY = 1;
    float width = 0, height = 0;
    Color color = Color::White();

    // Recomputes the corner offsets from the fields above.
    void UpdateOffsets();
    const std::array<Vector2, 4>& Offsets() const { return _offsets; }

    // The four corners in skeleton space, for the bone the slot hangs on.
    std::array<Vector2, 4> WorldCorners(const Bone& bone) const;

private:
    std::array<Vector2, 4> _offsets{};
};

}  // namespace engine::skeleton
