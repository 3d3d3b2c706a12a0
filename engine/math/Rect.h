/*
 * Stores one corner and a size, and works out the far corner, centre and hit tests from them on
 * demand.
 */
#pragma once
#include "engine/math/Vector.h"

namespace engine {

// Axis-aligned rectangle: position of the minimum corner and size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    // Corners are not reordered: min.x 5 with max.x 2 gives width -3, and Contains then matches
    // nothing.
    static constexpr Rect MinMax(Vector2 min, Vector2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }

    constexpr Vector2 Min() const { return {x, y}; }
    constexpr Vector2 Max() const { return {x + width, y + height}; }
    constexpr Vector2 Center() const { return {x + width / 2, y + height / 2}; }
    constexpr Vector2 Size() const { return {width, height}; }
    // Half-open: x 0 with width 10 holds 0 but not 10, so neighbours sharing an edge do not both
    // claim it.
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    // Strict comparisons, so rectangles that merely touch do not overlap.
    constexpr bool Overlaps(const Rect& o) const {
        return o.x < x + width && o.x + o.width > x && o.y < y + height && o.y + o.height > y;
    }
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace engine
