#include "engine/backends/ImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/backends/SdlConvert.h"

namespace engine::backends {

std::optional<DecodedImage> DecodeImageFile(const std::filesystem::path& file, std::string& error) {
    SDL_Surface* surface = IMG_Load(file.string().c_str());
    if (!surface) {
        error = IMG_GetError();
        return std::nullopt;
    }
    DecodedImage image;
    bool converted = SurfaceToRgba(surface, image.width, image.height, image.rgba);
    if (!converted) error = SDL_GetError();
    SDL_FreeSurface(surface);
    if (!converted) return std::nullopt;
    return image;
}

bool SavePng(const std::filesystem::path& file, int width, int height, const uint8_t* rgba, std::string& error) {
    // The surface only borrows the pixels; IMG_SavePNG does not write to them.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), width, height, 32, width * 4,
                                                              SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = SDL_GetError();
        return false;
    }
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    bool ok = IMG_SavePNG(surface, file.string().c_str()) == 0;
    if (!ok) error = IMG_GetError();
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace engine::backends
