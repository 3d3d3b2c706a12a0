#pragma once
// Small helpers shared by the SDL back-end sources.
#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace engine::backends {

// Copies a surface into tightly packed RGBA8 rows; false when conversion fails.
inline bool SurfaceToRgba(SDL_Surface* surface, int& width, int& height, std::vector<uint8_t>& out) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return false;
    width = rgba->w;
    height = rgba->h;
    out.resize(static_cast<size_t>(width) * height * 4);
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
