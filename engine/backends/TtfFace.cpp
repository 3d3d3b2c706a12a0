/*
 * Opens one mapped font file as SDL_ttf fonts, one for each pixel size asked for, and measures or
 * draws text with them. Open maps the file and proves it is a font by opening size 16. The other
 * methods get their font from At, which fills the size cache as it goes.
 */
#include "engine/backends/TtfFace.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "engine/backends/SdlConvert.h"

namespace engine::backends {

namespace {

bool EnsureTtf(std::string& error) {
    // Kept for the life of the process: cached fonts may be released at exit.
    if (TTF_WasInit() > 0) return true;
    if (TTF_Init() == 0) return true;
    error = TTF_GetError();
    return false;
}

}  // namespace

std::unique_ptr<TtfFace> TtfFace::Open(const std::filesystem::path& file, std::string& error) {
    if (!EnsureTtf(error)) return nullptr;
    auto mapped = MappedFile::Open(file, MAX_FILE_BYTES, error);
    if (!mapped) return nullptr;
    auto face = std::make_unique<TtfFace>();
    face->_file = std::move(mapped);
    if (!face->At(16)) {
        error = TTF_GetError();
        return nullptr;
    }
    return face;
}

// The fonts are closed here, before the members go, because they still read from the mapping that
// _file owns.
TtfFace::~TtfFace() {
    for (auto& [size, font] : _sizes) TTF_CloseFont(font);
}

TTF_Font* TtfFace::At(int pixelSize) {
    // Sizes outside the range share the entry of the nearest limit: 0 gives size 1, 1000 gives
    // size 512.
    pixelSize = std::clamp(pixelSize, MIN_SIZE, MAX_SIZE);
    if (auto it = _sizes.find(pixelSize); it != _sizes.end()) return it->second;
    if (!_file || _file->Bytes().empty()) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(_file->Bytes().data(), static_cast<int>(_file->Bytes().size()));
    // The 1 hands rw to SDL_ttf, which closes it with the font, or at once when opening fails. A
    // failure is not cached, so the next call tries again.
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    if (font) _sizes.emplace(pixelSize, font);
    return font;
}

bool TtfFace::HasGlyph(char32_t codePoint) {
    TTF_Font* font = At(16);
    return font && TTF_GlyphIsProvided32(font, static_cast<Uint32>(codePoint)) != 0;
}

Vector2 TtfFace::Measure(std::string_view text, int pixelSize) {
    TTF_Font* font = At(pixelSize);
    if (!font) return {};
    int w = 0, h = TTF_FontHeight(font);
    // Empty text keeps width 0 but still has the font's height. The copy supplies the terminating
    // zero that a string_view may lack.
    if (!text.empty()) TTF_SizeUTF8(font, std::string(text).c_str(), &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

float TtfFace::LineSkip(int pixelSize) {
    TTF_Font* font = At(pixelSize);
    return font ? static_cast<float>(TTF_FontLineSkip(font)) : 0.f;
}

float TtfFace::Ascent(int pixelSize) {
    TTF_Font* font = At(pixelSize);
    return font ? static_cast<float>(TTF_FontAscent(font)) : 0.f;
}

std::optional<DecodedImage> TtfFace::Rasterize(std::string_view text, int pixelSize, std::string& error) {
    TTF_Font* font = At(pixelSize);
    if (!font) {
        error = TTF_GetError();
        return std::nullopt;
    }
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, std::string(text).c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) {
        error = TTF_GetError();
        return std::nullopt;
    }
    DecodedImage image;
    bool ok = SurfaceToRgba(surface, image.width, image.height, image.rgba);
    SDL_FreeSurface(surface);
    if (!ok) {
        error = SDL_GetError();
        return std::nullopt;
    }
    // Coverage lives in alpha; colour stays white so the vertex colour tints it
    // exactly.
    for (size_t i = 0; i < image.rgba.size(); i += 4) image.rgba[i] = image.rgba[i + 1] = image.rgba[i + 2] = 255;
    return image;
}

}  // namespace engine::backends
