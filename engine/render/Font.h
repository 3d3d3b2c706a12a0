#pragma once
// A TrueType font at any pixel size. Each (size, string) gets one cached
// texture of white glyphs on transparent pixels: callers tint it with the
// vertex colour, so a colour change never makes a new one. The texture's size
// is measured at once; its pixels are rasterised when first needed (when it
// is uploaded, so never in a headless run) and let go after the upload like
// any texture's, rasterised again if ever needed.
// UTF-8 throughout (Latin, Cyrillic and whatever else the face covers).
//
// Loading: Resources::Load<Font>("fonts/Default") is the system's DejaVu Sans;
// "fonts/Name" reads <content>/fonts/Name.ttf, else the DejaVu face of that
// name (e.g. "fonts/DejaVuSans-Bold"); a path to a .ttf file is read as is.
//
// Glyph fallback: characters the face lacks (stars, coins, card suits …) are
// drawn from a second face, by default the system's symbol font (Symbola,
// from Debian's fonts-symbola), set on each font as it loads. Text is then
// split into runs of one face each, measured and drawn side by side on a
// common baseline. A character neither face has shows the face's own box.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/render/Texture.h"

namespace engine {

namespace backends {
class TtfFace;
struct DecodedImage;
}  // namespace backends

class Font : public std::enable_shared_from_this<Font> {
public:
    static constexpr const char* DEFAULT_FONT_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* SYMBOL_FONT_FILE = "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf";
    // Cached line textures kept even when nobody holds them.
    static constexpr size_t CACHE_LIMIT = 256;
    // Pixel sizes are held to 1..MAX_PIXEL_SIZE: a size of 2e9 would ask the
    // rasteriser for gigabytes, a negative one for nothing sensible.
    static constexpr int MAX_PIXEL_SIZE = 2048;

    struct PrivateTag {};
    Font(PrivateTag, std::unique_ptr<backends::TtfFace> face, std::string name);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Null, with the file and reason logged, when the file is not a readable
    // font.
    static std::shared_ptr<Font> LoadFile(const std::filesystem::path& file);
    // The shared default face (DejaVu Sans).
    static std::shared_ptr<Font> Default();

    // The shared symbol face; null, with one warning, when it is not installed.
    static std::shared_ptr<Font> Symbols();

    const std::string& Name() const { return _name; }
    // The face for glyphs this one lacks (null: none).
    const std::shared_ptr<Font>& Fallback() const { return _fallback; }
    void SetFallback(std::shared_ptr<Font> fallback);
    // Whether this face itself draws the character.
    bool HasGlyph(char32_t codePoint) const;

    // Width and height in pixels of one line (newlines are not interpreted).
    Vector2 Measure(std::string_view text, int pixelSize) const;
    // Distance between baselines of consecutive lines.
    float LineHeight(int pixelSize) const;
    float Ascent(int pixelSize) const;
    // Splits at newlines, then between words so that every line fits maxWidth.
    // A word wider than a whole line is broken between characters, with a
    // hyphen where its script takes one (Latin, Cyrillic, Greek …; not the
    // ideographic scripts); a line holds at least one character. maxWidth
    // <= 0: only the newlines split.
    std::vector<std::string> WrapLines(std::string_view text, int pixelSize, float maxWidth) const;
    // The same into `lines` (emptied first): a caller that keeps the list
    // wraps a short text again without allocating.
    void WrapLines(std::string_view text, int pixelSize, float maxWidth, std::vector<std::string>& lines) const;

    // One line of white text; the same (text, size) returns the same texture.
    // Empty text (or a failure, logged) gives null.
    std::shared_ptr<Texture> RenderText(std::string_view text, int pixelSize);

    size_t CacheSize() const { return _cache.size(); }
    // Line textures made since start-up, over every font (cache misses).
    static uint64_t RasterizedCount();
    // The size RenderText's texture of the line has, worked out without rasterising it.
    Vector2 LineSize(std::string_view text, int pixelSize) const;

private:
    struct Run {
        size_t begin, end;  // bytes of the text
        bool fallback;
    };
    // The text cut where the face changes; one run when the fallback is not needed.
    void SplitRuns(std::string_view text, std::vector<Run>& runs) const;
    static std::shared_ptr<Font> LoadFace(const std::filesystem::path& file);
    // Breaks a word too wide for a line into lines that fit, the last piece left in `rest`.
    void BreakWord(std::string_view word, int pixelSize, float maxWidth, std::vector<std::string>& lines,
                   std::string& rest) const;
    std::optional<backends::DecodedImage> RasterizeRuns(std::string_view text, int pixelSize, std::string& error);

    std::unique_ptr<backends::TtfFace> _face;
    std::shared_ptr<Font> _fallback;
    std::string _name;
    std::map<std::pair<int, std::string>, std::shared_ptr<Texture>, std::less<>> _cache;
};

}  // namespace engine
