#include "engine/backends/SoftwareTriangles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine::backends {

namespace {

constexpr int MAX_CORNERS = 8;  // a quad cut by the four edges of the target
// Halvings of one triangle: once clipped, 15 bring any triangle of a target
// and a texture of up to 16384 pixels a side under the limit; a triangle
// still too large after this many is left out rather than overflow.
constexpr int MAX_HALVINGS = 24;

struct Polygon {
    std::array<SDL_Vertex, MAX_CORNERS> corners;
    int count = 0;
};

Uint8 Mix(Uint8 a, Uint8 b, float t) {
    return static_cast<Uint8>(std::lround(static_cast<float>(a) + (static_cast<float>(b) - a) * t));
}

float Mix(float a, float b, float t) {
    return a + (b - a) * t;
}

SDL_Vertex Between(const SDL_Vertex& a, const SDL_Vertex& b, float t) {
    return SDL_Vertex{SDL_FPoint{Mix(a.position.x, b.position.x, t), Mix(a.position.y, b.position.y, t)},
                      SDL_Color{Mix(a.color.r, b.color.r, t), Mix(a.color.g, b.color.g, t),
                                Mix(a.color.b, b.color.b, t), Mix(a.color.a, b.color.a, t)},
                      SDL_FPoint{Mix(a.tex_coord.x, b.tex_coord.x, t), Mix(a.tex_coord.y, b.tex_coord.y, t)}};
}

// How far inside edge `edge` (left, right, top, bottom) of the target a point is.
float Inside(const SDL_FPoint& p, const SDL_FRect& target, int edge) {
    switch (edge) {
        case 0:
            return p.x - target.x;
        case 1:
            return target.x + target.w - p.x;
        case 2:
            return p.y - target.y;
        default:
            return target.y + target.h - p.y;
    }
}

// The part of a convex polygon inside one edge of the target.
Polygon ClipToEdge(const Polygon& in, const SDL_FRect& target, int edge) {
    Polygon out;
    for (int i = 0; i < in.count; ++i) {
        const SDL_Vertex& a = in.corners[i];
        const SDL_Vertex& b = in.corners[(i + 1) % in.count];
        const float da = Inside(a.position, target, edge), db = Inside(b.position, target, edge);
        if (da >= 0) out.corners[out.count++] = a;
        if ((da >= 0) != (db >= 0)) out.corners[out.count++] = Between(a, b, da / (da - db));
    }
    return out;
}

// The larger texel coordinate the rasteriser derives for a corner.
double Texel(const SDL_Vertex& v, SDL_Point textureSize) {
    return std::max(std::fabs(std::trunc(v.tex_coord.x * static_cast<float>(textureSize.x))),
                    std::fabs(std::trunc(v.tex_coord.y * static_cast<float>(textureSize.y))));
}

double DoubledArea(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
    return std::fabs(double(b.position.x - a.position.x) * (c.position.y - a.position.y) -
                     double(b.position.y - a.position.y) * (c.position.x - a.position.x));
}

double SquaredLength(const SDL_Vertex& a, const SDL_Vertex& b) {
    const double dx = b.position.x - a.position.x, dy = b.position.y - a.position.y;
    return dx * dx + dy * dy;
}

void AppendTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, SDL_Point textureSize, int halvings,
                    std::vector<SDL_Vertex>& vertices, std::vector<int>& indices) {
    // The rasteriser multiplies the area by the third corner's texels: end on the smallest
    // (a turn of the corners keeps the triangle and its winding).
    const double ta = Texel(a, textureSize), tb = Texel(b, textureSize), tc = Texel(c, textureSize);
    const SDL_Vertex* corners[3] = {&a, &b, &c};
    if (ta <= tb && ta <= tc)
        corners[0] = &b, corners[1] = &c, corners[2] = &a;
    else if (tb <= tc)
        corners[0] = &c, corners[1] = &a, corners[2] = &b;
    const double smallest = std::min({ta, tb, tc});

    if (DoubledArea(a, b, c) * smallest > SoftwareTriangles::AREA_TEXEL_LIMIT) {
        if (halvings >= MAX_HALVINGS) return;
        const double ab = SquaredLength(a, b), bc = SquaredLength(b, c), ca = SquaredLength(c, a);
        if (ab >= bc && ab >= ca) {
            const SDL_Vertex m = Between(a, b, 0.5f);
            AppendTriangle(a, m, c, textureSize, halvings + 1, vertices, indices);
            AppendTriangle(m, b, c, textureSize, halvings + 1, vertices, indices);
        } else if (bc >= ca) {
            const SDL_Vertex m = Between(b, c, 0.5f);
            AppendTriangle(a, b, m, textureSize, halvings + 1, vertices, indices);
            AppendTriangle(a, m, c, textureSize, halvings + 1, vertices, indices);
        } else {
            const SDL_Vertex m = Between(c, a, 0.5f);
            AppendTriangle(a, b, m, textureSize, halvings + 1, vertices, indices);
            AppendTriangle(m, b, c, textureSize, halvings + 1, vertices, indices);
        }
        return;
    }
    const int base = static_cast<int>(vertices.size());
    for (const SDL_Vertex* corner : corners) vertices.push_back(*corner);
    for (int k = 0; k < 3; ++k) indices.push_back(base + k);
}

}  // namespace

void SoftwareTriangles::Append(const std::array<SDL_Vertex, 4>& quad, const SDL_FRect& target, SDL_Point textureSize,
                               std::vector<SDL_Vertex>& vertices, std::vector<int>& indices) {
    Polygon polygon;
    for (const SDL_Vertex& corner : quad) polygon.corners[polygon.count++] = corner;
    for (int edge = 0; edge < 4 && polygon.count >= 3; ++edge) polygon = ClipToEdge(polygon, target, edge);
    // A fan from the first corner: an unclipped quad keeps its diagonal 0-2.
    for (int i = 1; i + 1 < polygon.count; ++i)
        AppendTriangle(polygon.corners[0], polygon.corners[i], polygon.corners[i + 1], textureSize, 0, vertices,
                       indices);
}

}  // namespace engine::backends
