/*
 * Turns a sprite, or a plain colour when there is none, into quads for a canvas, and reports the
 * sizes layout asks for. PopulateCanvas picks a path by image type; the paths end in Quad, except
 * the radial fill, which hands its triangles to the context itself. Borders and native sizes are
 * scaled to canvas units by one shared factor, so measuring and drawing agree. Texture coordinates
 * are worked out separately, in the texture's own pixels.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/resources/TypeRegistry.h"

namespace engine::ui {

// A 200x100 sprite at pixelsPerUnit 200 gives a size delta of 100x50. Without a sprite or a
// rectangle the size stays as it is.
void Image::SetNativeSize() {
    if (!sprite || !Rect()) return;
    Rect()->SetSizeDelta(sprite->Size() * CanvasUnitsPerPixel());
}

// A sprite drawn at twice the reference density (pixelsPerUnit 200) covers half as many canvas
// units per texture pixel, so a 2x picture has the same size on the canvas and is crisp at 2x.
float Image::CanvasUnitsPerPixel() const {
    // A missing sprite or a density of zero or less counts as one unit per pixel, which also keeps
    // the division below defined.
    if (!sprite || sprite->pixelsPerUnit <= 0) return 1;
    return Sprite::DEFAULT_PIXELS_PER_UNIT / sprite->pixelsPerUnit;
}

// Only a sliced sprite has a minimum, the room its two borders need: borders of 20 and 30 pixels
// at pixelsPerUnit 200 give 25 units.
float Image::MinSize(int axis) const {
    if (!sprite || type != ImageType::Sliced) return 0;
    const SpriteBorder& b = sprite->border;
    return (axis == 0 ? b.left + b.right : b.bottom + b.top) * CanvasUnitsPerPixel();
}

float Image::PreferredSize(int axis) const {
    // Zero is an opinion, unlike a negative value: an image without a sprite asks for no room.
    if (!sprite) return 0;
    if (type == ImageType::Sliced) return MinSize(axis);
    return (axis == 0 ? sprite->Size().x : sprite->Size().y) * CanvasUnitsPerPixel();
}

// Stores the resulting sizes rather than the fields behind them, so a changed border or density
// inside the same sprite is noticed too.
void Image::CalculateLayoutInput(int axis) {
    _seenMin[axis] = MinSize(axis);
    _seenPreferred[axis] = PreferredSize(axis);
}

// Colour or fill changes leave these sizes alone and so ask for no new pass. The stored sizes
// start at -1, which no size of zero or more equals, so a new image reads as changed until it has
// been measured.
bool Image::LayoutFieldsChanged() const {
    for (int axis = 0; axis < 2; ++axis)
        if (MinSize(axis) != _seenMin[axis] || PreferredSize(axis) != _seenPreferred[axis]) return true;
    return false;
}

// Replaces the whole material, so a blend mode carried by the previous one goes with it. Null
// makes Blend() return Normal.
void Image::SetGrayscale(bool gray) {
    material = gray ? Material::Grayscale() : nullptr;
}

engine::Rect Image::SpriteUV() const {
    return sprite ? sprite->UVRect() : engine::Rect(0, 0, 1, 1);
}

// Shrinks one side to the sprite's proportions and shares the freed space by the pivot. A 200x100
// sprite in a 300x100 rectangle becomes 200 wide, and a pivot of 0.5 moves it 50 to the right.
// Callers must have checked that Rect() is not null.
engine::Rect Image::AspectRect(engine::Rect r) const {
    if (!preserveAspect || !sprite || sprite->rect.width <= 0 || sprite->rect.height <= 0) return r;
    float aspect = sprite->rect.width / sprite->rect.height;
    Vector2 pivot = Rect()->Pivot();
    if (r.width / std::max(r.height, 1e-6f) > aspect) {
        float w = r.height * aspect;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    } else {
        float h = r.width / aspect;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    }
    return r;
}

// `uv` is a 0..1 rectangle with its origin at the top-left; `local` is y-up.
void Image::Quad(CanvasDrawContext& context, engine::Rect local, engine::Rect uv, Color c) {
    // Drops empty pieces here, so the nine-slice loop can send every cell without checking for
    // borders of zero.
    if (local.width <= 0 || local.height <= 0) return;
    // Corners run top-left, top-right, bottom-right, bottom-left; the coordinates below must keep
    // the same order or the picture twists.
    std::array<Vector2, 4> corners{Vector2{local.x, local.y + local.height},
                                   Vector2{local.x + local.width, local.y + local.height},
                                   Vector2{local.x + local.width, local.y}, Vector2{local.x, local.y}};
    std::array<Vector2, 4> uvs{Vector2{uv.x, uv.y}, Vector2{uv.x + uv.width, uv.y},
                               Vector2{uv.x + uv.width, uv.y + uv.height}, Vector2{uv.x, uv.y + uv.height}};
    context.AddQuad(GetTransform()->LocalToWorldMatrix(), corners, uvs, c, sprite ? sprite->texture : nullptr,
                    Grayscale(), Blend());
}

void Image::PopulateCanvas(CanvasDrawContext& context) {
    RectTransform* rect = Rect();
    if (!rect) return;
    Color c = DrawColor();
    // Uses the product of own and group alpha, so either one at zero saves the quads.
    if (c.a * context.alpha <= 0) return;
    engine::Rect r = rect->GetRect();
    switch (type) {
        case ImageType::Simple:
            DrawSimple(context, AspectRect(r), c);
            break;
        case ImageType::Sliced:
            // A sprite without borders has nothing to slice and is stretched whole. Neither sliced
            // path goes through AspectRect, so preserveAspect has no effect here.
            if (sprite && !sprite->border.IsZero())
                DrawSliced(context, r, c);
            else
                DrawSimple(context, r, c);
            break;
        case ImageType::Filled:
            DrawFilled(context, AspectRect(r), c);
            break;
    }
}

void Image::DrawSimple(CanvasDrawContext& context, engine::Rect r, Color c) {
    Quad(context, r, SpriteUV(), c);
}

void Image::DrawSliced(CanvasDrawContext& context, engine::Rect r, Color c) {
    // Two sets of borders are needed: b in canvas units places the cells, px in texture pixels
    // cuts the texture.
    const float k = CanvasUnitsPerPixel();
    const SpriteBorder b{sprite->border.left * k, sprite->border.bottom * k, sprite->border.right * k,
                         sprite->border.top * k};
    const SpriteBorder& px = sprite->border;
    engine::Rect uv = SpriteUV();
    Vector2 texSize = sprite->texture ? sprite->texture->Size() : sprite->Size();
    // Borders wider than the rectangle shrink in proportion, so the corners never overlap.
    float sx = b.left + b.right > r.width ? r.width / (b.left + b.right) : 1;
    // Each axis shrinks by itself. Borders of 60 and 60 in a height of 90 scale by 0.75 to 45
    // each, and the middle row is left with no height.
    float sy = b.bottom + b.top > r.height ? r.height / (b.bottom + b.top) : 1;
    float xs[4] = {r.x, r.x + b.left * sx, r.x + r.width - b.right * sx, r.x + r.width};
    float ys[4] = {r.y, r.y + b.bottom * sy, r.y + r.height - b.top * sy, r.y + r.height};
    // The share of the texture covered by one pixel; an empty texture gives 0 instead of a
    // division by zero.
    float du = texSize.x > 0 ? 1 / texSize.x : 0, dv = texSize.y > 0 ? 1 / texSize.y : 0;
    float us[4] = {uv.x, uv.x + px.left * du, uv.x + uv.width - px.right * du, uv.x + uv.width};
    // Texture v grows downwards: the bottom of the sprite is its largest v.
    float vs[4] = {uv.y + uv.height, uv.y + uv.height - px.bottom * dv, uv.y + px.top * dv, uv.y};
    // Rows go from bottom to top while vs falls, so vs[j + 1] is a cell's top edge and the height
    // vs[j] - vs[j + 1] comes out positive.
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            Quad(context, engine::Rect(xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]),
                 engine::Rect(us[i], vs[j + 1], us[i + 1] - us[i], vs[j] - vs[j + 1]), c);
}

void Image::DrawFilled(CanvasDrawContext& context, engine::Rect r, Color c) {
    // Code can set fillAmount to anything, so it is clamped before it scales a size.
    float amount = Mathf::Clamp01(fillAmount);
    if (amount <= 0) return;
    engine::Rect uv = SpriteUV();
    if (fillMethod == FillMethod::Horizontal) {
        // Rectangle and texture are cut by the same share, so the picture is revealed rather than
        // squeezed: 0.25 of a 200-unit width shows 50 units with a quarter of the sprite.
        float w = r.width * amount, uw = uv.width * amount;
        if (fillOrigin == 1)
            Quad(context, engine::Rect(r.x + r.width - w, r.y, w, r.height),
                 engine::Rect(uv.x + uv.width - uw, uv.y, uw, uv.height), c);
        else
            Quad(context, engine::Rect(r.x, r.y, w, r.height), engine::Rect(uv.x, uv.y, uw, uv.height), c);
    } else if (fillMethod == FillMethod::Vertical) {
        // Since v grows downwards, a fill from the top keeps uv.y, and one from the bottom starts
        // 1 - amount of the way down.
        float h = r.height * amount, vh = uv.height * amount;
        if (fillOrigin == 1)  // from the top
            Quad(context, engine::Rect(r.x, r.y + r.height - h, r.width, h), engine::Rect(uv.x, uv.y, uv.width, vh), c);
        else
            Quad(context, engine::Rect(r.x, r.y, r.width, h), engine::Rect(uv.x, uv.y + uv.height - vh, uv.width, vh),
                 c);
    } else {
        // A full circle is the whole rectangle, so one quad replaces the fan.
        if (amount >= 1)
            Quad(context, r, uv, c);
        else
            DrawRadial(context, r, c);
    }
}

void Image::DrawRadial(CanvasDrawContext& context, engine::Rect r, Color c) {
    // Works in a unit square (-1..1) mapped onto the rectangle, so the sweep is
    // even in the picture however the rectangle is stretched.
    static constexpr float START_ANGLES[4] = {-90, 0, 90, 180};
    // The clamp keeps the table index valid for any fillOrigin set from code.
    float start = START_ANGLES[std::clamp(fillOrigin, 0, 3)];
    float sweep = 360 * Mathf::Clamp01(fillAmount);
    // Angles grow counter-clockwise with y up, so a clockwise sweep runs negative.
    float dir = fillClockwise ? -1.f : 1.f;
    // Stretches the ray until its larger component is 1, which puts it on the square's edge: 45
    // degrees gives (0.707, 0.707), scaled to the corner (1, 1).
    auto boundary = [](float degrees) {
        float a = degrees * Mathf::Deg2Rad;
        Vector2 d{std::cos(a), std::sin(a)};
        float t = 1 / std::max(std::fabs(d.x), std::fabs(d.y));
        return d * t;
    };
    // The two ends of the sweep and the corners inside it: at most six points, on the stack.
    std::array<std::pair<float, Vector2>, 6> points{};
    size_t count = 0;
    points[count++] = {0.f, boundary(start)};
    points[count++] = {sweep, boundary(start + dir * sweep)};
    for (float corner : {45.f, 135.f, 225.f, 315.f}) {
        // Measures how far along the sweep a corner lies. Clockwise from the bottom with half
        // filled, the start is -90 and the sweep 180: corner 225 comes at 45 and corner 135 at
        // 135, so both join, while 45 and 315 come at 225 and 315 and stay out.
        float progress = Mathf::Repeat(dir * (corner - start), 360);
        if (progress > 0 && progress < sweep) points[count++] = {progress, boundary(corner)};
    }
    // The sweep's end was added before the corners, so without sorting the triangles would overlap
    // and leave gaps.
    for (size_t i = 1; i < count; ++i)  // by progress along the sweep
        for (size_t j = i; j > 0 && points[j].first < points[j - 1].first; --j) std::swap(points[j], points[j - 1]);

    engine::Rect uv = SpriteUV();
    auto toLocal = [&](Vector2 p) { return Vector2{r.x + (p.x + 1) / 2 * r.width, r.y + (p.y + 1) / 2 * r.height}; };
    auto toUV = [&](Vector2 p) { return Vector2{uv.x + (p.x + 1) / 2 * uv.width, uv.y + (1 - p.y) / 2 * uv.height}; };
    const Matrix4x4& m = GetTransform()->LocalToWorldMatrix();
    Vector2 centre{0, 0};
    // One fan triangle per quad (the fourth corner repeats the third).
    for (size_t i = 0; i + 1 < count; ++i) {
        Vector2 a = points[i].second, b = points[i + 1].second;
        context.AddQuad(m, {toLocal(centre), toLocal(a), toLocal(b), toLocal(b)},
                        {toUV(centre), toUV(a), toUV(b), toUV(b)}, c, sprite ? sprite->texture : nullptr, Grayscale(),
                        Blend());
    }
}

}  // namespace engine::ui

FABULA_ENUM(engine::ui::ImageType, {{"Simple", engine::ui::ImageType::Simple},
                                    {"Sliced", engine::ui::ImageType::Sliced},
                                    {"Filled", engine::ui::ImageType::Filled}});
FABULA_ENUM(engine::ui::FillMethod, {{"Horizontal", engine::ui::FillMethod::Horizontal},
                                     {"Vertical", engine::ui::FillMethod::Vertical},
                                     {"Radial360", engine::ui::FillMethod::Radial360}});

// grayscale has no field behind it; it goes through SetGrayscale and so acts on the material.
FABULA_COMPONENT(engine::ui::Image, {
    field.Base<engine::ui::Graphic>();
    field("sprite", &engine::ui::Image::sprite);
    // "type" names the component in a template, so the image kind is "imageType".
    field("imageType", &engine::ui::Image::type);
    field("fillMethod", &engine::ui::Image::fillMethod);
    field("fillOrigin", &engine::ui::Image::fillOrigin).Range(0, 3);
    field("fillAmount", &engine::ui::Image::fillAmount).Range(0, 1);
    field("fillClockwise", &engine::ui::Image::fillClockwise);
    field("preserveAspect", &engine::ui::Image::preserveAspect);
    field.Property("grayscale", &engine::ui::Image::SetGrayscale);
});
