#pragma once
// The SDL back-end behind the Renderer: a window with an accelerated
// renderer (software fallback), or a software renderer on a memory surface
// for offscreen frames. Executes draw lists, pumps platform events and reads
// back pixels. Private to the engine; the game never sees it.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/DrawList.h"
#include "engine/render/PlatformEvents.h"
#include "engine/render/Renderer.h"

namespace engine::backends {

class RenderBackend {
public:
    // Null with `error` set when SDL cannot provide the output.
    // A window presents in step with the display when `vsync` is set.
    static std::unique_ptr<RenderBackend> Create(RenderMode mode, int width, int height, const std::string& title,
                                                 bool vsync, std::string& error);
    // Drivers for modes that must never touch a display or a sound card.
    static void UseDummyDrivers();

    RenderBackend() = default;
    ~RenderBackend();
    RenderBackend(const RenderBackend&) = delete;
    RenderBackend& operator=(const RenderBackend&) = delete;

    void Execute(const DrawList& list, Color clear);
    void Present();
    // RGBA8 of the current target, top row first.
    bool ReadPixels(std::vector<uint8_t>& out, int& width, int& height);
    // Offscreen only: a new surface of that size.
    bool Resize(int width, int height, std::string& error);
    // Translates pending SDL events (pointer positions in drawable pixels, y up).
    void PumpEvents(std::vector<PlatformEvent>& out);

    void DrawableSize(int& width, int& height) const;
    void ToggleFullscreen();
    bool Fullscreen() const;
    uint64_t TextureUploads() const { return _uploads; }
    // Geometry submissions of the last Execute.
    size_t DrawCalls() const { return _drawCalls; }

    // Identifies this renderer for the textures it uploaded.
    struct Context {
        SDL_Renderer* renderer = nullptr;
    };

private:
    SDL_Texture* TextureFor(const Texture& texture);
    bool CreateOffscreenRenderer(int width, int height, std::string& error);
    void DestroyRenderer();
    Vector2 WindowToScreen(float x, float y) const;
    void Flush();

    RenderMode _mode = RenderMode::Offscreen;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    SDL_Surface* _surface = nullptr;
    std::shared_ptr<Context> _context;
    bool _videoInitialised = false;
    uint64_t _uploads = 0;
    size_t _drawCalls = 0;

    // The batch being built: consecutive commands with one texture, blend and
    // clip.
    std::vector<SDL_Vertex> _vertices;
    std::vector<int> _indices;
    SDL_Texture* _batchTexture = nullptr;
    BlendMode _batchBlend = BlendMode::Normal;
    bool _clipOn = false;
    SDL_Rect _clipRect{};
};

}  // namespace engine::backends
