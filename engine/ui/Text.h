#pragma once
// A UTF-8 text drawn with a font inside the rectangle: wrapped between words
// to the rectangle's width (unless wrapping is off), a word longer than a
// line broken between characters (with a hyphen where its script takes
// one), placed by a nine-way alignment, tinted by its colour.
//
// What happens when the text does not fit its rectangle is `overflow`:
// - Overflow (the default): lines run on below (or, unwrapped, beside) the
//   rectangle. Right for texts whose box grows with them (a fitter, a list).
// - Ellipsis: the lines that fit are shown; the last one shown ends in "…"
//   (unwrapped, every line too wide is cut so).
// - Shrink: the font is made smaller, down to minFontSize, until the whole
//   text fits; if it does not fit even then, Ellipsis at minFontSize. For
//   labels that must show all their words in every language.
//
// As a layout element it asks for the width of its longest line unwrapped
// and for the height of its lines wrapped at its width, at fontSize.
//
// The lines are rasterised at the canvas's pixel scale and kept until the
// text, size, rectangle or scale changes, so a still text costs no
// rasterising per frame (nor does a colour change).
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/TextAnchor.h"

namespace engine::ui {

enum class TextOverflow { Overflow, Ellipsis, Shrink };

class Text : public Graphic, public ILayoutElement {
public:
    static constexpr const char* ELLIPSIS = "\u2026";
    // Pixel sizes a text may ask for; one beyond it is refused at load (and clamped in code).
    static constexpr int MAX_FONT_SIZE = 500;

    Text() { raycastTarget = false; }

    std::shared_ptr<Font> font;  // the default face when unset
    int fontSize = 24;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1;
    TextOverflow overflow = TextOverflow::Overflow;
    int minFontSize = 10;  // Shrink goes no smaller

    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }

    // Lines as laid out for the current rectangle (rebuilt when something changed).
    const std::vector<std::string>& Lines();
    // Size in canvas units of the laid-out text.
    Vector2 TextSize();
    // The size the lines are drawn at (below fontSize when Shrink had to).
    float DrawnFontSize();
    // Whether the whole text, as laid out, lies inside the rectangle: no
    // character cut off for an ellipsis, no line below its bottom or past its
    // sides. False for Shrink when even minFontSize was too big.
    bool FitsRect();
    // How many times the lines were laid out and rasterised.
    int RebuildCount() const { return _rebuilds; }

    void PopulateCanvas(CanvasDrawContext& context) override;

    void CalculateLayoutInput(int axis) override;
    float MinSize(int) const override { return 0; }
    float PreferredSize(int axis) const override { return _preferred[axis]; }
    float FlexibleSize(int) const override { return -1; }
    bool LayoutFieldsChanged() const override;

private:
    void EnsureLayout(float pixelScale);
    // The lines at one pixel size into `lines`, wrapped when asked, cut to fit by Ellipsis when asked;
    // true when the cut left characters out.
    bool LayOut(Font& f, int pixelSize, float widthPixels, float heightPixels, bool ellipsis,
                std::vector<std::string>& lines) const;
    bool Fits(Font& f, const std::vector<std::string>& lines, int pixelSize, float widthPixels,
              float heightPixels) const;
    std::string Ellipsize(Font& f, std::string line, int pixelSize, float widthPixels) const;
    float PixelScale() const;
    // A size in canvas units at a pixel scale, held to what a font can draw.
    static int PixelSize(int size, float pixelScale);
    Font* ResolveFont();

    std::string _text;
    struct Line {
        std::string text;
        std::shared_ptr<Texture> texture;
        Vector2 size;  // canvas units
    };
    std::vector<Line> _lines;
    std::vector<std::string> _lineTexts;
    // Lines tried while sizing and measuring, kept so that a changing number lays out without allocating.
    std::vector<std::string> _trialLines;
    // What the cached lines were made from.
    struct Built {
        std::string text;
        const Font* font = nullptr;
        int fontSize = -1;
        int minFontSize = -1;
        Vector2 box{-1, -1};
        bool wrap = true;
        TextOverflow overflow = TextOverflow::Overflow;
        float lineSpacing = 0;
        float scale = 0;
        bool operator==(const Built&) const = default;
    };
    Built _built;
    int _pixelSize = 0;
    float _drawnScale = 1;
    float _lineHeight = 0;
    bool _fitsRect = true;
    int _rebuilds = 0;
    // Layout input, and what it was computed from.
    float _preferred[2] = {};
    Built _preferredFrom[2];
};

}  // namespace engine::ui
