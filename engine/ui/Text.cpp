/*
 * Lays out a string inside a rectangle, rasterises it line by line and draws each line as a
 * textured quad. EnsureLayout is the centre: it wraps, shrinks or cuts the text at the current
 * pixel scale and caches the textures, and both the queries and PopulateCanvas go through it.
 * Measuring happens in pixels, while stored sizes are divided by the scale back to canvas units.
 * CalculateLayoutInput keeps a separate cache per axis for the preferred size, and its height
 * depends on the rectangle's width, so the width must be settled first.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Utf8.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRebuilder.h"

namespace engine::ui {

// The default is stored in the field, not just returned, so LayoutFieldsChanged later finds the
// same pointer that was recorded when measuring.
Font* Text::ResolveFont() {
    if (!font) font = Font::Default();
    return font.get();
}

// A scale given by a running layout pass comes first, then that of the root canvas. Without a
// canvas, or with a scale outside 0..100, it is 1.
float Text::PixelScale() const {
    if (const float scale = LayoutRebuilder::PassScale(); scale > 0) return scale;
    Canvas* canvas = FindCanvas(GetTransform());
    float scale = canvas ? canvas->RootCanvas()->CurrentScaleFactor() : 1;
    return scale > 0 && scale <= 100 ? scale : 1;
}

// Rounds to whole pixels: size 10 at scale 1.25 is 12.5 and becomes 13. The result is at least 1
// and at most what the font allows.
int Text::PixelSize(int size, float pixelScale) {
    // A size set in code is held to the same range content may ask for.
    const double wanted = std::clamp(size, 1, MAX_FONT_SIZE) * static_cast<double>(pixelScale);
    return static_cast<int>(std::clamp(std::round(wanted), 1.0, static_cast<double>(Font::MAX_PIXEL_SIZE)));
}

// If not even one character fits, the ellipsis alone is returned, though it may be wider than the
// space. A line that fits with the ellipsis added loses nothing.
std::string Text::Ellipsize(Font& f, std::string line, int pixelSize, float widthPixels) const {
    // Cut whole characters off the end (and the spaces before the cut) until the line and "…" fit.
    while (!line.empty() && f.Measure(line + ELLIPSIS, pixelSize).x > widthPixels) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut steps back to the lead
        // byte and "é" goes as a whole, leaving valid text for the font.
        size_t cut = line.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
        line.erase(cut);
        while (!line.empty() && line.back() == ' ') line.pop_back();
    }
    return line + ELLIPSIS;
}

bool Text::LayOut(Font& f, int pixelSize, float widthPixels, float heightPixels, bool ellipsis,
                  std::vector<std::string>& lines) const {
    // A width of 0 asks for no wrapping, which leaves only the breaks in the text itself.
    f.WrapLines(_text, pixelSize, wrap ? widthPixels : 0, lines);
    if (!ellipsis) return false;
    bool cut = false;
    const float lineHeight = f.LineHeight(pixelSize) * lineSpacing;
    // At least one line is shown even in a box that is too low. A height of 100 with lines of 30
    // holds 3, a height of 20 still 1; the small addition keeps an exact fit from being rounded
    // down a line.
    const auto fitting =
        static_cast<size_t>(std::max(1.0f, lineHeight > 0 ? std::floor(heightPixels / lineHeight + 1e-3f) : 1.0f));
    if (lines.size() > fitting) {
        lines.resize(fitting);
        // The last line kept gets an ellipsis even if it is short, because text after it was
        // dropped.
        lines.back() = Ellipsize(f, lines.back(), pixelSize, widthPixels);
        cut = true;
    }
    // Catches lines that are too wide by themselves, mainly unwrapped ones.
    for (std::string& line : lines)
        if (f.Measure(line, pixelSize).x > widthPixels && line.size() > 0) {
            line = Ellipsize(f, line, pixelSize, widthPixels);
            cut = true;
        }
    return cut;
}

bool Text::Fits(Font& f, const std::vector<std::string>& lines, int pixelSize, float widthPixels,
                float heightPixels) const {
    const float lineHeight = f.LineHeight(pixelSize) * lineSpacing;
    if (static_cast<float>(lines.size()) * lineHeight > heightPixels + 1e-3f) return false;
    for (const std::string& line : lines)
        if (f.Measure(line, pixelSize).x > widthPixels + 1e-3f) return false;
    return true;
}

void Text::EnsureLayout(float pixelScale) {
    Font* f = ResolveFont();
    RectTransform* rect = Rect();
    if (!f || !rect) {
        _lines.clear();
        _lineTexts.clear();
        _fitsRect = true;
        return;
    }
    // Written as a negated range so that NaN also falls back to 1.
    if (!(pixelScale > 0 && pixelScale <= 100)) pixelScale = 1;
    const Vector2 box = rect->GetRect().Size();
    // Compared field by field: building a Built to compare would copy the text, an allocation a frame
    // for a text too long for the string's inline buffer.
    if (_built.text == _text && _built.font == f && _built.fontSize == fontSize && _built.minFontSize == minFontSize &&
        _built.box == box && _built.wrap == wrap && _built.overflow == overflow && _built.lineSpacing == lineSpacing &&
        _built.scale == pixelScale)
        return;
    // Every input that affects the layout must be in this key and in the comparison above, or a
    // change to it would leave old lines on screen. Colour and alignment are left out because they
    // are applied when drawing.
    _built = Built{_text, f, fontSize, minFontSize, box, wrap, overflow, lineSpacing, pixelScale};
    ++_rebuilds;

    const float widthPixels = box.x * pixelScale, heightPixels = box.y * pixelScale;
    int pixelSize = PixelSize(fontSize, pixelScale);
    if (overflow == TextOverflow::Shrink) {
        // The largest size at which everything fits, by halving the range of sizes.
        int low = PixelSize(std::min(minFontSize, fontSize), pixelScale);
        int high = pixelSize;
        LayOut(*f, high, widthPixels, heightPixels, false, _trialLines);
        // The full size is tried first, so a label that already fits needs no search.
        if (!Fits(*f, _trialLines, high, widthPixels, heightPixels)) {
            while (low < high) {
                // Rounding up guarantees progress: with low 16 and high 17 the middle is 17,
                // whereas 16 would repeat forever if it fits. From 10..24 the first trial is 17.
                // If no trial fits, low stays at the minimum.
                const int middle = (low + high + 1) / 2;
                LayOut(*f, middle, widthPixels, heightPixels, false, _trialLines);
                if (Fits(*f, _trialLines, middle, widthPixels, heightPixels))
                    low = middle;
                else
                    high = middle - 1;
            }
            pixelSize = low;
        }
    }
    _pixelSize = pixelSize;
    _drawnScale = pixelScale;
    // Shrink also cuts here, which only has an effect when the text is too big even at the
    // smallest size.
    const bool cut = LayOut(*f, pixelSize, widthPixels, heightPixels, overflow != TextOverflow::Overflow, _lineTexts);
    _fitsRect = !cut && Fits(*f, _lineTexts, pixelSize, widthPixels, heightPixels);
    _lines.clear();
    for (const std::string& s : _lineTexts) {
        Line line;
        line.text = s;
        // Blank lines get no texture but stay in the list, so they still take up their height.
        line.texture = s.empty() ? nullptr : f->RenderText(s, pixelSize);
        Vector2 pixels = line.texture ? line.texture->Size() : f->Measure(s, pixelSize);
        line.size = pixels / pixelScale;
        _lines.push_back(std::move(line));
    }
    _lineHeight = f->LineHeight(pixelSize) * lineSpacing / pixelScale;
}

const std::vector<std::string>& Text::Lines() {
    EnsureLayout(PixelScale());
    return _lineTexts;
}

// The height counts full line boxes, including line spacing, not the height of the glyph textures.
Vector2 Text::TextSize() {
    Lines();
    float w = 0;
    for (const Line& l : _lines) w = std::max(w, l.size.x);
    return {w, _lineHeight * static_cast<float>(_lines.size())};
}

bool Text::FitsRect() {
    Lines();
    return _fitsRect;
}

// Whole-pixel rounding shows here: size 10 at scale 1.25 is drawn at 13 pixels and reported as
// 10.4.
float Text::DrawnFontSize() {
    Lines();
    return static_cast<float>(_pixelSize) / _drawnScale;
}

void Text::CalculateLayoutInput(int axis) {
    Font* f = ResolveFont();
    RectTransform* rect = Rect();
    if (!f || !rect) {
        _preferred[axis] = 0;
        return;
    }
    const float scale = PixelScale();
    // The width asked for does not depend on the box; the height depends on the width only.
    Built& from = _preferredFrom[axis];
    // Only the height pass records the width, so a resized box does not make the preferred width
    // get measured again.
    const Vector2 box{axis == 1 ? rect->GetRect().width : 0, 0};
    if (from.text == _text && from.font == f && from.fontSize == fontSize && from.box == box && from.wrap == wrap &&
        from.lineSpacing == lineSpacing && from.scale == scale)
        return;
    // Overflow mode and minimum size are fixed values here, since the preferred size is taken at
    // fontSize in every mode.
    from = Built{_text, f, fontSize, 0, box, wrap, TextOverflow::Overflow, lineSpacing, scale};
    const int pixelSize = PixelSize(fontSize, scale);
    if (axis == 0) {
        float widest = 0;
        f->WrapLines(_text, pixelSize, 0, _trialLines);
        for (const std::string& line : _trialLines) widest = std::max(widest, f->Measure(line, pixelSize).x);
        // Rounded up to a whole pixel so that a box of exactly this width does not wrap the line:
        // 100.3 pixels at scale 2 becomes 101, or 50.5 units.
        _preferred[0] = std::ceil(widest) / scale;
    } else {
        // _trialLines is scratch space shared with the shrink search, so its contents are valid
        // only until the next measurement.
        f->WrapLines(_text, pixelSize, wrap ? from.box.x * scale : 0, _trialLines);
        _preferred[1] = f->LineHeight(pixelSize) * lineSpacing * static_cast<float>(_trialLines.size()) / scale;
    }
}

// What the sizes were measured from, field by field (a Built to compare would copy the text).
bool Text::LayoutFieldsChanged() const {
    for (const Built& from : _preferredFrom)
        if (from.text != _text || from.font != font.get() || from.fontSize != fontSize || from.wrap != wrap ||
            from.lineSpacing != lineSpacing)
            return true;
    // The box and the scale are not compared, so a change in either goes unreported here. Before
    // the first measurement the recorded fontSize is -1, which reports a change for any normal
    // size.
    return false;
}

void Text::PopulateCanvas(CanvasDrawContext& context) {
    RectTransform* rect = Rect();
    if (!rect || _text.empty()) return;
    // The canvas drawing is always a root canvas: its scale is the pixel scale.
    EnsureLayout(context.canvas.CurrentScaleFactor());
    Color c = DrawColor();
    if (c.a * context.alpha <= 0 || _lines.empty()) return;
    engine::Rect r = rect->GetRect();
    float total = _lineHeight * static_cast<float>(_lines.size());
    // The fractions come from the enumerator's number, so the order in TextAnchor matters:
    // MiddleRight is 5, giving 5 % 3 * 0.5 = 1 across and 5 / 3 * 0.5 = 0.5 down.
    float fx = AnchorFractionX(alignment), fy = AnchorFractionY(alignment);
    // With a height of 100 and 60 of text, middle alignment starts 20 below the upper edge. Text
    // taller than the box makes the difference negative, so middle spills equally above and below,
    // and upper only below.
    float top = r.y + r.height - (r.height - total) * fy;
    const Matrix4x4& m = GetTransform()->LocalToWorldMatrix();
    for (size_t i = 0; i < _lines.size(); ++i) {
        const Line& line = _lines[i];
        if (!line.texture) continue;
        float x = r.x + (r.width - line.size.x) * fx;
        float y0 = top - _lineHeight * static_cast<float>(i);
        // Centre the glyph texture in its line box.
        float yTop = y0 - (_lineHeight - line.size.y) / 2;
        float yBottom = yTop - line.size.y;
        // Corners and texture coordinates run in the same order from the top left, with v growing
        // downwards while y grows upwards.
        context.AddQuad(
            m,
            {Vector2{x, yTop}, Vector2{x + line.size.x, yTop}, Vector2{x + line.size.x, yBottom}, Vector2{x, yBottom}},
            {Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}, Vector2{0, 1}}, c, line.texture, false, Blend());
    }
}

}  // namespace engine::ui

FABULA_ENUM(engine::ui::TextAnchor, {{"UpperLeft", engine::ui::TextAnchor::UpperLeft},
                                     {"UpperCenter", engine::ui::TextAnchor::UpperCenter},
                                     {"UpperRight", engine::ui::TextAnchor::UpperRight},
                                     {"MiddleLeft", engine::ui::TextAnchor::MiddleLeft},
                                     {"MiddleCenter", engine::ui::TextAnchor::MiddleCenter},
                                     {"MiddleRight", engine::ui::TextAnchor::MiddleRight},
                                     {"LowerLeft", engine::ui::TextAnchor::LowerLeft},
                                     {"LowerCenter", engine::ui::TextAnchor::LowerCenter},
                                     {"LowerRight", engine::ui::TextAnchor::LowerRight}});
FABULA_ENUM(engine::ui::TextOverflow, {{"Overflow", engine::ui::TextOverflow::Overflow},
                                       {"Ellipsis", engine::ui::TextOverflow::Ellipsis},
                                       {"Shrink", engine::ui::TextOverflow::Shrink}});

// The text is registered through its setter because the string itself is private. A lineSpacing of
// 0 is allowed, and LayOut then counts one fitting line instead of dividing by zero.
FABULA_COMPONENT(engine::ui::Text, {
    field.Base<engine::ui::Graphic>();
    field.Property("text", &engine::ui::Text::SetText);
    field("font", &engine::ui::Text::font);
    field("fontSize", &engine::ui::Text::fontSize).Range(1, engine::ui::Text::MAX_FONT_SIZE);
    field("alignment", &engine::ui::Text::alignment);
    field("wrap", &engine::ui::Text::wrap);
    field("lineSpacing", &engine::ui::Text::lineSpacing).Range(0, 10);
    field("overflow", &engine::ui::Text::overflow);
    field("minFontSize", &engine::ui::Text::minFontSize).Range(1, engine::ui::Text::MAX_FONT_SIZE);
});
