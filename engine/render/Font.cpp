/*
 * Turns lines of text into textures and answers the layout questions that come before: measuring,
 * wrapping and line metrics. Text is first split into runs, each drawn by the font's own face or,
 * for characters that face lacks, by the face of a fallback font. RenderText fixes a texture's
 * size from LineSize and normally leaves the pixels to a callback that runs RasterizeRuns later,
 * so those two must lay runs out alike. Finished textures are cached by pixel size and text.
 * RasterizeRuns expects a pixel size already clamped by HeldSize, which the measuring and
 * rendering methods apply on entry.
 */
#include "engine/render/Font.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/backends/TtfFace.h"
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {

std::atomic<uint64_t> g_rasterized{0};

constexpr const char* SYSTEM_FONT_DIR = "/usr/share/fonts/truetype/dejavu/";

// Files found under the resource path win, so a project's own "Default" font hides the built-in
// one. After that only the last path component counts: "fonts/DejaVuSans" is looked up as
// DejaVuSans.ttf in the system folder. Null when nothing matches.
std::shared_ptr<void> LoadFontResource(const std::filesystem::path& base, std::string_view resourcePath) {
    // "" for a path that names its extension, "fonts/Face.ttf".
    if (auto file = Resources::FindFile(base, {".ttf", ".otf", ""})) return Font::LoadFile(*file);
    std::error_code ec;
    std::string name = std::filesystem::path(std::string(resourcePath)).filename().string();
    if (name == "Default") return Font::Default();
    std::filesystem::path system = std::filesystem::path(SYSTEM_FONT_DIR) / (name + ".ttf");
    if (std::filesystem::is_regular_file(system, ec)) return Font::LoadFile(system);
    return nullptr;
}

// The comma expression performs the registration while this file's statics are initialised and
// leaves true as the stored value.
const bool g_loaderRegistered = (Resources::RegisterLoader<Font>(LoadFontResource), true);

}  // namespace

Font::Font(PrivateTag, std::unique_ptr<backends::TtfFace> face, std::string name)
    : _face(std::move(face)), _name(std::move(name)) {
    (void)g_loaderRegistered;
}

// Defaulted here, where TtfFace is a complete type, as unique_ptr needs in order to delete it.
Font::~Font() = default;

// Opens the face alone and sets no fallback. A failure is logged here and returned as null, so
// callers need not log it again.
std::shared_ptr<Font> Font::LoadFace(const std::filesystem::path& file) {
    std::string error;
    auto face = backends::TtfFace::Open(file, error);
    if (!face) {
        Log::Error("Font: cannot read font '{0}': {1}", file.string(), error);
        return nullptr;
    }
    return std::make_shared<Font>(PrivateTag{}, std::move(face), file.stem().string());
}

std::shared_ptr<Font> Font::LoadFile(const std::filesystem::path& file) {
    auto font = LoadFace(file);
    // The symbol font gets no fallback, since it would only fall back to another copy of itself.
    // Symbols() may be null, which leaves the font with its own face only.
    if (font && file != SYMBOL_FONT_FILE) font->_fallback = Symbols();
    return font;
}

std::shared_ptr<Font> Font::Symbols() {
    // Runs once per process: a missing symbol font is remembered as null too, so the warning
    // appears once and a file installed later is not noticed.
    static const std::shared_ptr<Font> font = [] {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(SYMBOL_FONT_FILE, ec)) {
            Log::Warning(
                "Font: no symbol font at '{0}' (Debian package fonts-symbola); characters the text's "
                "font lacks show as boxes",
                SYMBOL_FONT_FILE);
            return std::shared_ptr<Font>();
        }
        return LoadFace(SYMBOL_FONT_FILE);
    }();
    return font;
}

// A font set as its own fallback counts as none. The cache is emptied because its lines were
// measured with the old fallback.
void Font::SetFallback(std::shared_ptr<Font> fallback) {
    if (fallback.get() == this) fallback.reset();
    _fallback = std::move(fallback);
    _cache.clear();
}

// Asks this font's own face only; a character the fallback could draw still gives false.
bool Font::HasGlyph(char32_t codePoint) const {
    return _face->HasGlyph(codePoint);
}

// Fills runs with half-open byte ranges that follow one another without gaps, neighbours differing
// in face. If the face lacks the three-byte star in "a ★b" and the fallback has it, the runs are
// 0-2 own, 2-5 fallback and 5-6 own: the space stays with the "a" before it.
void Font::SplitRuns(std::string_view text, std::vector<Run>& runs) const {
    runs.clear();
    size_t offset = 0;
    char32_t c = 0;
    while (true) {
        const size_t at = offset;
        if (!utf8::Next(text, offset, c)) break;
        // Marks and joiners stay with their character; so do spaces, which every face has.
        bool fallback = runs.empty() ? false : runs.back().fallback;
        // A character that both faces lack stays with the font's own face.
        if (!utf8::AttachesToPrevious(c) && c != ' ')
            fallback = _fallback && !_face->HasGlyph(c) && _fallback->HasGlyph(c);
        if (!runs.empty() && runs.back().fallback == fallback)
            runs.back().end = offset;
        else
            runs.push_back({at, offset, fallback});
    }
}

std::shared_ptr<Font> Font::Default() {
    static const std::shared_ptr<Font> font = LoadFile(DEFAULT_FONT_FILE);
    return font;
}

namespace {
// Clamping before the cache key is built also makes sizes 0 and 1 share one entry.
int HeldSize(int pixelSize) {
    return std::clamp(pixelSize, 1, Font::MAX_PIXEL_SIZE);
}

// The line's pixels in a width x height buffer, top-left aligned: the size
// measured for the line is the one its texture was given, and layout used.
std::vector<uint8_t> FitTo(backends::DecodedImage image, int width, int height) {
    if (image.width == width && image.height == height) return std::move(image.rgba);
    // Zero bytes are transparent pixels, so a smaller image is padded and a larger one cropped. A
    // 10x5 image put into 8x6 copies 5 rows of 32 bytes and leaves the sixth row clear.
    std::vector<uint8_t> fitted(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    const int rows = std::min(height, image.height), columns = std::min(width, image.width);
    for (int y = 0; y < rows; ++y)
        std::memcpy(fitted.data() + static_cast<size_t>(y) * width * 4,
                    image.rgba.data() + static_cast<size_t>(y) * image.width * 4, static_cast<size_t>(columns) * 4);
    return fitted;
}
}  // namespace

Vector2 Font::Measure(std::string_view text, int pixelSize) const {
    pixelSize = HeldSize(pixelSize);
    if (!_fallback) return _face->Measure(text, pixelSize);
    // Reused between calls because wrapping measures many candidates. Sharing it is sound as the
    // loop below measures through the faces directly and never re-enters this method; for the same
    // reason a fallback's own fallback is not consulted.
    thread_local std::vector<Run> runs;
    SplitRuns(text, runs);
    if (runs.size() <= 1 && (runs.empty() || !runs[0].fallback)) return _face->Measure(text, pixelSize);
    // Starts from the own face's height for empty text, so a line drawn wholly by the fallback is
    // never reported lower than that.
    Vector2 size{0, _face->Measure({}, pixelSize).y};
    for (const Run& run : runs) {
        Vector2 part =
            (run.fallback ? _fallback->_face : _face)->Measure(text.substr(run.begin, run.end - run.begin), pixelSize);
        size.x += part.x;
        size.y = std::max(size.y, part.y);
    }
    return size;
}

// Only the font's own face counts, so line spacing stays the same whether or not a line uses
// fallback characters.
float Font::LineHeight(int pixelSize) const {
    return _face->LineSkip(HeldSize(pixelSize));
}

float Font::Ascent(int pixelSize) const {
    return _face->Ascent(HeldSize(pixelSize));
}

// Appends the full lines to lines and leaves the tail in rest for the caller to continue. With
// 10-pixel characters, a width of 30 and hyphens at every cut, "abcdefg" gives "ab-" and "cd-" and
// leaves "efg".
void Font::BreakWord(std::string_view word, int pixelSize, float maxWidth, std::vector<std::string>& lines,
                     std::string& rest) const {
    // Where the word may be cut: before every character that does not attach to the one before it.
    std::vector<size_t> cuts;
    std::vector<bool> hyphenated;  // whether a cut at that place takes a hyphen
    size_t offset = 0;
    char32_t previous = 0, c = 0;
    while (true) {
        const size_t at = offset;
        if (!utf8::Next(word, offset, c)) break;
        // Offset 0 is never a cut, which lets best == 0 below mean that no piece fitted.
        if (at > 0 && !utf8::AttachesToPrevious(c)) {
            cuts.push_back(at);
            hyphenated.push_back(utf8::BreaksWithHyphen(previous) && utf8::BreaksWithHyphen(c));
        }
        // Marks are skipped here, so the hyphen decision looks at the base character and not at an
        // accent that follows it. It must come after the test above, which needs the earlier
        // character.
        if (!utf8::AttachesToPrevious(c)) previous = c;
    }
    size_t start = 0;
    while (Measure(word.substr(start), pixelSize).x > maxWidth) {
        // The longest piece from `start` that fits, hyphen included.
        size_t best = 0;
        bool bestHyphen = false;
        for (size_t k = 0; k < cuts.size(); ++k) {
            if (cuts[k] <= start) continue;
            std::string piece(word.substr(start, cuts[k] - start));
            if (hyphenated[k]) piece += '-';
            if (Measure(piece, pixelSize).x > maxWidth) break;
            best = cuts[k];
            bestHyphen = hyphenated[k];
        }
        if (best == 0) {
            // Not even one character fits: it takes a line alone, without a hyphen.
            auto next = std::upper_bound(cuts.begin(), cuts.end(), start);
            // No cut is left, so the remainder is a single character with its marks. It goes into
            // rest although it is wider than maxWidth.
            if (next == cuts.end()) break;
            best = *next;
            bestHyphen = false;
        }
        std::string line(word.substr(start, best - start));
        if (bestHyphen) line += '-';
        lines.push_back(std::move(line));
        // best lies beyond start on both paths, so every pass shortens the word and the loop ends.
        start = best;
    }
    rest = std::string(word.substr(start));
}

std::vector<std::string> Font::WrapLines(std::string_view text, int pixelSize, float maxWidth) const {
    std::vector<std::string> lines;
    WrapLines(text, pixelSize, maxWidth, lines);
    return lines;
}

// Fills each line greedily, word by word, and starts afresh at each '\n'. With 10-pixel characters
// and a width of 50, "ab cd ef" becomes "ab cd" and "ef". A width of zero or less turns wrapping
// off and keeps the spaces as written; otherwise leading, trailing and repeated spaces are dropped
// even where no break falls.
void Font::WrapLines(std::string_view text, int pixelSize, float maxWidth, std::vector<std::string>& lines) const {
    lines.clear();
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        std::string_view paragraph =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (maxWidth <= 0) {
            lines.emplace_back(paragraph);
        } else {
            std::string line;
            bool any = false;
            size_t pos = 0;
            while (pos <= paragraph.size()) {
                size_t space = paragraph.find(' ', pos);
                if (space == std::string_view::npos) space = paragraph.size();
                std::string_view word = paragraph.substr(pos, space - pos);
                pos = space + 1;
                if (word.empty()) continue;  // runs of spaces collapse at a break
                std::string candidate = any ? line + " " + std::string(word) : std::string(word);
                if (Measure(candidate, pixelSize).x <= maxWidth) {
                    line = std::move(candidate);
                } else {
                    // Without this test a first word that is too wide would put an empty line
                    // before itself.
                    if (any) lines.push_back(std::move(line));
                    line.clear();
                    if (Measure(word, pixelSize).x > maxWidth)
                        BreakWord(word, pixelSize, maxWidth, lines, line);
                    else
                        line = std::string(word);
                }
                // line now holds a word or the tail BreakWord left, so the next word joins it
                // after a space.
                any = true;
            }
            // Pushed even when empty: a blank paragraph keeps its line, and text ending in '\n'
            // gets an empty last line.
            lines.push_back(std::move(line));
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
}

std::optional<backends::DecodedImage> Font::RasterizeRuns(std::string_view text, int pixelSize, std::string& error) {
    std::vector<Run> runs;
    if (_fallback) SplitRuns(text, runs);
    if (runs.size() <= 1 && (runs.empty() || !runs[0].fallback)) return _face->Rasterize(text, pixelSize, error);
    // Each run in its own face, side by side on one baseline.
    struct Part {
        backends::DecodedImage image;
        float ascent;
    };
    std::vector<Part> parts;
    float ascent = 0, descent = 0;
    int width = 0;
    for (const Run& run : runs) {
        backends::TtfFace& face = *(run.fallback ? _fallback->_face : _face);
        auto image = face.Rasterize(text.substr(run.begin, run.end - run.begin), pixelSize, error);
        // One failed run fails the whole line, with the face's reason left in error.
        if (!image) return std::nullopt;
        const float a = face.Ascent(pixelSize);
        ascent = std::max(ascent, a);
        // The part of the image below the baseline. Runs with ascents 10 and 6 and heights 12 and
        // 14 give an ascent of 10 and a descent of 8, so the result is 18 high and the second run
        // starts at row 4.
        descent = std::max(descent, static_cast<float>(image->height) - a);
        width += image->width;
        parts.push_back({std::move(*image), a});
    }
    backends::DecodedImage out;
    out.width = width;
    out.height = static_cast<int>(std::ceil(ascent + descent));
    out.rgba.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4, 0);
    int x = 0;
    for (const Part& part : parts) {
        const int top = static_cast<int>(std::lround(ascent - part.ascent));
        for (int y = 0; y < part.image.height; ++y) {
            const int row = top + y;
            if (row < 0 || row >= out.height) continue;
            std::memcpy(out.rgba.data() + (static_cast<size_t>(row) * out.width + x) * 4,
                        part.image.rgba.data() + static_cast<size_t>(y) * part.image.width * 4,
                        static_cast<size_t>(part.image.width) * 4);
        }
        x += part.image.width;
    }
    return out;
}

// Differs from Measure, which takes the tallest run: for ascents 10 and 6 with heights 12 and 14
// Measure says 14, while aligned baselines need 18. A texture sized by Measure would cut such a
// line.
Vector2 Font::LineSize(std::string_view text, int pixelSize) const {
    pixelSize = HeldSize(pixelSize);
    std::vector<Run> runs;
    if (_fallback) SplitRuns(text, runs);
    if (runs.size() <= 1 && (runs.empty() || !runs[0].fallback)) return _face->Measure(text, pixelSize);
    // As RasterizeRuns lays the runs out: side by side on the highest ascent.
    float ascent = 0, descent = 0, width = 0;
    for (const Run& run : runs) {
        backends::TtfFace& face = *(run.fallback ? _fallback->_face : _face);
        const Vector2 part = face.Measure(text.substr(run.begin, run.end - run.begin), pixelSize);
        const float a = face.Ascent(pixelSize);
        ascent = std::max(ascent, a);
        descent = std::max(descent, part.y - a);
        width += part.x;
    }
    return {width, std::ceil(ascent + descent)};
}

// Null for empty text or a failed line. A cached line is returned as the same shared texture.
std::shared_ptr<Texture> Font::RenderText(std::string_view text, int pixelSize) {
    if (text.empty()) return nullptr;
    pixelSize = HeldSize(pixelSize);
    auto key = std::make_pair(pixelSize, std::string(text));
    if (auto it = _cache.find(key); it != _cache.end()) return it->second;

    const Vector2 size = LineSize(text, pixelSize);
    const int width = static_cast<int>(size.x), height = static_cast<int>(size.y);
    std::shared_ptr<Texture> texture;
    if (width > 0 && height > 0 && width <= Texture::MAX_SIDE && height <= Texture::MAX_SIDE) {
        // Weak because the font's cache holds the texture and the texture's source holds this; a
        // strong pointer would keep the font alive in a cycle. A texture may outlive its font, and
        // the source then reports failure.
        std::weak_ptr<Font> of = weak_from_this();
        texture = Texture::FromSource(
            width, height,
            [of, line = key.second, pixelSize, width, height](std::vector<uint8_t>& rgba, std::string& error) {
                auto font = of.lock();
                if (!font) {
                    error = "its font is gone";
                    return false;
                }
                auto image = font->RasterizeRuns(line, pixelSize, error);
                if (!image) return false;
                // Can happen when the fallback was changed after measuring, since the runs are
                // split again here.
                if (image->width != width || image->height != height)
                    Log::Warning(
                        "Font '{0}': \"{1}\" at {2} px is {3}x{4} pixels, not the {5}x{6} measured; it is fitted",
                        font->_name, line, pixelSize, image->width, image->height, width, height);
                rgba = FitTo(std::move(*image), width, height);
                return true;
            },
            "text:" + key.second);
    } else {
        // Nothing to measure (a line of zero-width marks) or too wide to wait: rasterised now, as it fails or fits.
        std::string error;
        auto image = RasterizeRuns(text, pixelSize, error);
        if (!image) {
            Log::Error("Font '{0}': cannot render \"{1}\" at {2} px: {3}", _name, text, pixelSize, error);
            return nullptr;
        }
        texture = Texture::FromPixels(image->width, image->height, std::move(image->rgba), "text:" + key.second);
    }
    // Failures are neither counted nor cached, so the next call tries again.
    if (!texture) return nullptr;
    // Counts textures made on a cache miss, even if their pixels have not been asked for yet.
    ++g_rasterized;
    // The limit triggers a sweep and is not a hard cap: a use count of 1 means only the cache
    // holds the texture, and when all are in use the cache grows past it.
    if (_cache.size() >= CACHE_LIMIT) {
        // Lines nobody shows any more go first; shown ones stay cached.
        for (auto it = _cache.begin(); it != _cache.end();)
            it = it->second.use_count() == 1 ? _cache.erase(it) : std::next(it);
    }
    _cache.emplace(std::move(key), texture);
    return texture;
}

uint64_t Font::RasterizedCount() {
    return g_rasterized.load();
}

}  // namespace engine
