#pragma once
// A UTF-8 text drawn with a font inside the rectangle: wrapped between words
// to the rectangle's width (unless wrapping is off), placed by a nine-way
// alignment, tinted by its colour. The lines are rasterised at the canvas's
// pixel scale and kept until the text, size, width or scale changes, so a
// still text costs no rasterising per frame (nor does a colour change).
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

namespace engine::ui {

class Text : public Graphic {
public:
    // Pixel sizes a text may ask for; one beyond it is refused at load (and clamped in code).
    static constexpr int MAX_FONT_SIZE = 500;

    Text() { raycastTarget = false; }

    std::shared_ptr<Font> font;  // the default face when unset
    int fontSize = 24;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1;

    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }

    // Lines as laid out for the current rectangle (rebuilt when something changed).
    const std::vector<std::string>& Lines();
    // Size in canvas units of the laid-out text.
    Vector2 TextSize();
    // How many times the lines were laid out and rasterised.
    int RebuildCount() const { return _rebuilds; }

    void PopulateCanvas(CanvasDrawContext& context) override;

private:
    void EnsureLayout(float pixelScale);
    Font* ResolveFont();

    std::string _text;
    struct Line {
        std::string text;
        std::shared_ptr<Texture> texture;
        Vector2 size;  // canvas units
    };
    std::vector<Line> _lines;
    std::vector<std::string> _lineTexts;
    // What the cached lines were made from.
    std::string _builtText;
    const Font* _builtFont = nullptr;
    int _builtPixelSize = -1;
    float _builtWidth = -1;
    bool _builtWrap = true;
    float _builtScale = 0;
    float _lineHeight = 0;
    int _rebuilds = 0;
};

}  // namespace engine::ui
