#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/resources/TypeRegistry.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

Font* Text::ResolveFont() {
    if (!font) font = Font::Default();
    return font.get();
}

void Text::EnsureLayout(float pixelScale) {
    Font* f = ResolveFont();
    RectTransform* rect = Rect();
    if (!f || !rect) {
        _lines.clear();
        _lineTexts.clear();
        return;
    }
    if (!(pixelScale > 0 && pixelScale <= 100)) pixelScale = 1;
    // A size set in code is held to the same range content may ask for.
    const double wanted = std::clamp(fontSize, 1, MAX_FONT_SIZE) * static_cast<double>(pixelScale);
    int pixelSize = static_cast<int>(std::clamp(std::round(wanted), 1.0, static_cast<double>(Font::MAX_PIXEL_SIZE)));
    float width = rect->GetRect().width;
    if (_text == _builtText && f == _builtFont && pixelSize == _builtPixelSize && width == _builtWidth &&
        wrap == _builtWrap && pixelScale == _builtScale)
        return;
    _builtText = _text;
    _builtFont = f;
    _builtPixelSize = pixelSize;
    _builtWidth = width;
    _builtWrap = wrap;
    _builtScale = pixelScale;
    ++_rebuilds;

    _lineTexts = f->WrapLines(_text, pixelSize, wrap ? width * pixelScale : 0);
    _lines.clear();
    for (const std::string& s : _lineTexts) {
        Line line;
        line.text = s;
        line.texture = s.empty() ? nullptr : f->RenderText(s, pixelSize);
        Vector2 pixels = line.texture ? line.texture->Size() : f->Measure(s, pixelSize);
        line.size = pixels / pixelScale;
        _lines.push_back(std::move(line));
    }
    _lineHeight = f->LineHeight(pixelSize) * lineSpacing / pixelScale;
}

const std::vector<std::string>& Text::Lines() {
    Canvas* canvas = FindCanvas(GetTransform());
    EnsureLayout(canvas ? canvas->RootCanvas()->CurrentScaleFactor() : 1);
    return _lineTexts;
}

Vector2 Text::TextSize() {
    Lines();
    float w = 0;
    for (const Line& l : _lines) w = std::max(w, l.size.x);
    return {w, _lineHeight * static_cast<float>(_lines.size())};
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
    float fx = AnchorFractionX(alignment), fy = AnchorFractionY(alignment);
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

FABULA_COMPONENT(engine::ui::Text, {
    field.Base<engine::ui::Graphic>();
    field.Property("text", &engine::ui::Text::SetText);
    field("font", &engine::ui::Text::font);
    field("fontSize", &engine::ui::Text::fontSize).Range(1, engine::ui::Text::MAX_FONT_SIZE);
    field("alignment", &engine::ui::Text::alignment);
    field("wrap", &engine::ui::Text::wrap);
    field("lineSpacing", &engine::ui::Text::lineSpacing).Range(0, 10);
});
