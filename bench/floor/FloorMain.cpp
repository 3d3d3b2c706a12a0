// fabula-floor: the least a program can do to show a picture in a window
// with SDL, the floor the game's window figures are read against. It opens
// a window and SDL's accelerated renderer, uploads one texture the size of
// the window and presents it (the first frame), then presents frames of two
// full-window quads of that texture (what level 1 draws: its background and
// one texture page) as fast as it can. It links SDL and nothing else of
// ours but the process clock, so its start-up is SDL's and the driver's.
//
//   fabula-floor [--size WxH] [--frames N] [--stats FILE|-]
//
// The summary has the names of the game's --stats: launch_to_first_frame_ms
// (from the kernel's start of the process), frame_ms.total p50/p95/max,
// draw_calls_per_frame.p50 and peak_rss_mb.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/ProcessInfo.h"

namespace {

struct Options {
    int width = 1280;
    int height = 720;
    int frames = 450;
    std::string stats = "-";
};

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) return false;
        const char* value = argv[++i];
        if (option == "--size") {
            if (std::sscanf(value, "%dx%d", &options.width, &options.height) != 2 || options.width <= 0 ||
                options.height <= 0)
                return false;
        } else if (option == "--frames") {
            options.frames = std::atoi(value);
            if (options.frames < 1) return false;
        } else if (option == "--stats") {
            options.stats = value;
        } else {
            return false;
        }
    }
    return true;
}

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t at = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

// A picture that is not one colour, so the upload is a real one.
std::vector<uint8_t> Gradient(int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = static_cast<uint8_t>(x * 255 / width);
            p[1] = static_cast<uint8_t>(y * 255 / height);
            p[2] = 160;
            p[3] = 255;
        }
    return pixels;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: fabula-floor [--size WxH] [--frames N] [--stats FILE|-]\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "fabula-floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("fabula-floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                          options.height, SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                                        options.width, options.height)
                                    : nullptr;
    if (!texture) {
        std::fprintf(stderr, "fabula-floor: %s\n", SDL_GetError());
        return 1;
    }
    {
        const std::vector<uint8_t> pixels = Gradient(options.width, options.height);
        SDL_UpdateTexture(texture, nullptr, pixels.data(), options.width * 4);
    }
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    const double firstFrameMs = engine::ProcessInfo::SecondsSinceStart() * 1000;

    std::vector<double> frameMs;
    frameMs.reserve(static_cast<size_t>(options.frames));
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    for (int frame = 1; frame < options.frames; ++frame) {
        const auto start = std::chrono::steady_clock::now();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();

    FILE* out = options.stats == "-" ? stdout : std::fopen(options.stats.c_str(), "w");
    if (!out) {
        std::fprintf(stderr, "fabula-floor: cannot write %s\n", options.stats.c_str());
        return 2;
    }
    std::fprintf(out,
                 "{\"program\": \"fabula-floor\", \"mode\": \"window\", \"frames\": %d,"
                 " \"launch_to_first_frame_ms\": %.3f,"
                 " \"frame_ms\": {\"total\": {\"p50\": %.4f, \"p95\": %.4f, \"max\": %.4f}},"
                 " \"draw_calls_per_frame\": {\"p50\": 2, \"max\": 2},"
                 " \"peak_rss_mb\": %.1f}\n",
                 options.frames, firstFrameMs, Percentile(frameMs, 0.5), Percentile(frameMs, 0.95),
                 Percentile(frameMs, 1.0),
                 static_cast<double>(engine::ProcessInfo::PeakResidentBytes()) / (1024.0 * 1024.0));
    if (out != stdout) std::fclose(out);
    return 0;
}
