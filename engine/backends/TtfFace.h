#pragma once
// One TrueType face through SDL2_ttf, opened at each pixel size on demand
// from the file mapped into memory once (a fallback face of several megabytes
// costs only the pages of the glyphs drawn from it). Private to the engine.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/backends/ImageCodec.h"
#include "engine/base/MappedFile.h"
#include "engine/math/Vector.h"

typedef struct _TTF_Font TTF_Font;

namespace engine::backends {

class TtfFace {
public:
    static constexpr int MIN_SIZE = 1;
    static constexpr int MAX_SIZE = 512;
    // A font file larger than this is not read (the largest faces in use,
    // whole CJK sets, take about 20 MB).
    static constexpr size_t MAX_FILE_BYTES = size_t{64} << 20;

    // Null with `error` set when the file is unreadable, too large or not a font.
    static std::unique_ptr<TtfFace> Open(const std::filesystem::path& file, std::string& error);
    ~TtfFace();

    bool HasGlyph(char32_t codePoint);
    Vector2 Measure(std::string_view text, int pixelSize);
    float LineSkip(int pixelSize);
    float Ascent(int pixelSize);
    // White glyphs with coverage in alpha.
    std::optional<DecodedImage> Rasterize(std::string_view text, int pixelSize, std::string& error);

private:
    TTF_Font* At(int pixelSize);

    std::unique_ptr<MappedFile> _file;
    std::map<int, TTF_Font*> _sizes;
};

}  // namespace engine::backends
