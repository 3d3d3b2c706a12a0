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

#include "engine/backends/TextureAtlas.h"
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

    // Draws the list. With batching (the default), small textures are drawn
    // from shared pages and colour quads (but large fills) from their white
    // block, so consecutive quads differing only in image go in one submission, and
    // drawing starts at the last quad that hides the whole target opaquely,
    // without the clear (after it, when that quad is of one colour: the clear
    // is then of that colour). Without, every texture is drawn on its own
    // after a clear: the baseline for measuring.
    void Execute(const DrawList& list, Color clear);
    void SetBatching(bool batching) { _batching = batching; }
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
    uint64_t TextureUploads() const { return _uploads + (_atlas ? _atlas->Uploads() : 0); }
    size_t TexturePages() const { return _atlas ? static_cast<size_t>(_atlas->PageCount()) : 0; }
    size_t TexturePageBytes() const { return _atlas ? _atlas->PageBytes() : 0; }
    // Geometry submissions of the last Execute.
    size_t DrawCalls() const { return _drawCalls; }

    // Identifies this renderer for the textures it uploaded.
    struct Context {
        SDL_Renderer* renderer = nullptr;
    };

private:
    // What a command samples: a texture and where its 0..1 UVs fall in it.
    struct Source {
        SDL_Texture* texture = nullptr;
        Rect uv{0, 0, 1, 1};
    };
    // Pictures drawn for the first time go to the GPU before anything is
    // drawn (a level's first frame shows most of its pictures at once): those
    // on textures of their own band by band, those for the pages decoded
    // several at once in lots of a bounded size. Nothing decoded is held
    // beside its GPU copy longer than one lot.
    static constexpr size_t DECODE_LOT_BYTES = size_t{1} << 20;
    static constexpr int UPLOAD_BAND_ROWS = 64;
    void UploadNewImages(const std::vector<DrawCommand>& commands, float targetArea);
    // Makes the pixels of the lot in _newImages.
    void DecodeLot();
    // Whether the command's texture is drawn from a shared page.
    bool GoesToAPage(const DrawCommand& command) const;
    // False when the command cannot be drawn (its texture failed to upload).
    bool SourceFor(const DrawCommand& command, float targetArea, Source& source);
    SDL_Texture* TextureFor(const Texture& texture);
    bool CreateOffscreenRenderer(int width, int height, std::string& error);
    void DestroyRenderer();
    Vector2 WindowToScreen(float x, float y) const;
    void Flush();
    // Adds the command's quad to the batch, sampling `source`.
    void AddQuad(const DrawCommand& command, const Source& source, int width, int height);

    RenderMode _mode = RenderMode::Offscreen;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    SDL_Surface* _surface = nullptr;
    std::shared_ptr<Context> _context;
    std::unique_ptr<TextureAtlas> _atlas;  // with the renderer
    bool _batching = true;
    bool _videoInitialised = false;
    bool _hidden = false;  // in a browser: the page is in the background
    // SDL's software rasteriser draws. It leaves a pixel uncovered between
    // quads that meet between pixels (the seams of a nine-sliced image at a
    // non-integer scale), so it gets axis-aligned quads with their corners on
    // whole pixels; and it overflows on large turned ones, so those go through
    // SoftwareTriangles.
    bool _software = false;
    uint64_t _uploads = 0;
    size_t _drawCalls = 0;

    // The batch being built: consecutive commands with one texture, blend and
    // clip.
    std::vector<size_t> _newCommands;        // reused by UploadNewImages
    std::vector<const Texture*> _newImages;  // the same
    std::vector<SDL_Vertex> _vertices;
    std::vector<int> _indices;
    SDL_Texture* _batchTexture = nullptr;
    BlendMode _batchBlend = BlendMode::Normal;
    bool _clipOn = false;
    SDL_Rect _clipRect{};
};

}  // namespace engine::backends
