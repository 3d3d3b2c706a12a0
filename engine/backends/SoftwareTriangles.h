#pragma once
// Turns a quad into triangles SDL's software rasteriser can draw safely.
//
// That rasteriser computes in 32-bit integers: a triangle's doubled area (in
// half pixels) times the texel coordinate of its third vertex must fit, and
// so must the area of a triangle whose corners lie far off the target. A
// large image turned away from the axes overflows there and reads outside its
// texture. So the quad is first clipped to the target, each triangle is
// handed over ending on its corner of the smallest texel coordinates (zero
// for a whole texture), and a triangle still too large for its texels is
// halved along its longest edge until it fits. Triangles keep their winding,
// and a quad inside the target that fits is drawn exactly as before.
#include <SDL.h>

#include <array>
#include <vector>

namespace engine::backends {

class SoftwareTriangles {
public:
    // What the doubled area in pixels times a texel coordinate may reach: half
    // of what the rasteriser's integers hold, the rest a margin for its rounding
    // of corners to whole pixels.
    static constexpr double AREA_TEXEL_LIMIT = double(1 << 28);

    // Appends the triangles of `quad` (corners in order, the triangles 0-1-2
    // and 0-2-3) clipped to `target`, sampling a texture of `textureSize`
    // texels ({0, 0} for none).
    static void Append(const std::array<SDL_Vertex, 4>& quad, const SDL_FRect& target, SDL_Point textureSize,
                       std::vector<SDL_Vertex>& vertices, std::vector<int>& indices);
};

}  // namespace engine::backends
