#pragma once
// A picture cut from a texture: the region in pixels, the pivot (0..1 of the
// region, (0,0) bottom-left, (0.5,0.5) centre), how many texture pixels make
// one world unit, and a nine-slice border in pixels.
//
// Resources::Load<Sprite>("images/foo") gives the whole of images/foo.png;
// an optional sidecar images/foo.sprite.json may set any of
//   { "rect": [x, y, w, h], "pivot": [0.5, 0.5], "border": [l, b, r, t],
//   "pixelsPerUnit": 100 }
// with "rect" measured from the image's top-left corner, y down.
#include <memory>
#include <string>

#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/render/Texture.h"

namespace engine {

struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    constexpr bool IsZero() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
    constexpr bool operator==(const SpriteBorder&) const = default;
};

struct Sprite {
    static constexpr float DEFAULT_PIXELS_PER_UNIT = 100;

    std::shared_ptr<Texture> texture;
    Rect rect;                  // texture pixels, origin top-left, y down
    Vector2 pivot{0.5f, 0.5f};  // fraction of rect, origin bottom-left
    float pixelsPerUnit = DEFAULT_PIXELS_PER_UNIT;
    SpriteBorder border;  // pixels, for nine-slice drawing
    std::string name;

    // The whole texture, pivot at the centre.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture,
                                          float pixelsPerUnit = DEFAULT_PIXELS_PER_UNIT);
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot,
                                          float pixelsPerUnit = DEFAULT_PIXELS_PER_UNIT, SpriteBorder border = {});

    Vector2 Size() const { return {rect.width, rect.height}; }
    // Pivot in pixels from the region's bottom-left corner.
    Vector2 PivotPixels() const { return {pivot.x * rect.width, pivot.y * rect.height}; }
    // Size in world units.
    Vector2 WorldSize() const { return Size() / (pixelsPerUnit > 0 ? pixelsPerUnit : 1); }
    // The region as 0..1 texture coordinates (origin top-left, like
    // DrawVertex::uv).
    Rect UVRect() const;
};

}  // namespace engine
