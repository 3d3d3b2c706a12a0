#pragma once
// Small helpers shared by the SDL back-end sources.
#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace engine::backends {

// Copies a surface into tightly packed RGBA8 rows; false when conversion fails.
// Pixels are converted straight into `out` where that gives the same result
// (no palette, no colour key, which only a surface conversion turns into
// alpha), so a large image is held twice at most while it is copied.
inline bool SurfaceToRgba(SDL_Surface* surface, int& width, int& height, std::vector<uint8_t>& out) {
    width = surface->w;
    height = surface->h;
    out.resize(static_cast<size_t>(width) * height * 4);
    if (!SDL_ISPIXELFORMAT_INDEXED(surface->format->format) && !SDL_HasColorKey(surface)) {
        SDL_LockSurface(surface);
        const int converted = SDL_ConvertPixels(width, height, surface->format->format, surface->pixels, surface->pitch,
                                                SDL_PIXELFORMAT_RGBA32, out.data(), width * 4);
        SDL_UnlockSurface(surface);
        if (converted == 0) return true;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) {
        out.clear();
        return false;
    }
    SDL_LockSurface(rgba);
    for (int y = 0; y < height; ++y)
        std::memcpy(out.data() + static_cast<size_t>(y) * width * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(width) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

}  // namespace engine::backends
