#pragma once
// The engine's renderer. In the Render phase it asks every registered draw
// source for quads, in DrawOrder (the world pass — world drawables under the
// main camera — sits at IDrawSource::WORLD_DRAW_ORDER), and executes the
// list on the active back-end:
//   Window     an accelerated window (software fallback), resizable, high-DPI
//   Offscreen  a software renderer on a memory surface; deterministic pixels,
//              screenshots, ReadPixels
//   Headless   no drawing at all; sizes, layout and the draw list still work
// Until Open is called the renderer behaves as headless at 1280x576.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/WorldDrawable.h"
#include "engine/runtime/Engine.h"

namespace engine {

namespace backends {
class RenderBackend;
}
class GameObject;
class Texture;

enum class RenderMode { Window, Offscreen, Headless };

struct RenderStats {
    uint64_t frames = 0;          // frames rendered since Open
    size_t commands = 0;          // draw commands (quads) last frame
    size_t drawCalls = 0;         // geometry submissions to the back-end last frame (0 headless)
    uint64_t textureUploads = 0;  // back-end textures created or refreshed since Open
    double presentSeconds = 0;    // last frame's present (a window waits for vsync there)
    size_t texturePages = 0;      // shared pages small textures are packed into
    size_t texturePageBytes = 0;  // their pixels on the GPU (pages grow as they fill)
};

class Renderer : public EngineExtension {
public:
    static constexpr int DEFAULT_WIDTH = 1280;  // the game's 20:9 landscape reference
    static constexpr int DEFAULT_HEIGHT = 576;

    Renderer();
    ~Renderer() override;

    // Shorthand for Engine::Current().Extension<Renderer>().
    static Renderer& Current();

    // Opens (or re-opens) the output. False, with the reason logged, when the
    // back-end cannot start; the renderer then stays headless.
    bool Open(RenderMode mode, int width = DEFAULT_WIDTH, int height = DEFAULT_HEIGHT,
              const std::string& title = "Fabula");
    // Whether a window waits for the display's refresh when it presents; read
    // by the next Open. On by default; off only for measuring.
    void SetVsync(bool vsync) { _vsync = vsync; }
    bool Vsync() const { return _vsync; }
    // Batching (on by default): small textures, text lines included, are
    // packed into shared pages as they are first drawn, so the draw list goes
    // to the back-end in as few submissions as changes of page, blend and clip
    // allow, and a frame whose last full-screen opaque quad hides the rest
    // starts there, without the clear (or with the clear as that quad, when
    // it is of one colour). Off, every texture is its own
    // submission after a clear: the same pixels, as a baseline to measure
    // against.
    void SetBatching(bool batching);
    bool Batching() const { return _batching; }
    void Close();
    RenderMode Mode() const { return _mode; }

    // Output size in pixels (the drawable size of a high-DPI window).
    Vector2 ScreenSize() const;
    int ScreenWidth() const { return _target.width; }
    int ScreenHeight() const { return _target.height; }
    const RenderTarget& Target() const { return _target; }
    // Changes the output size (offscreen and headless; a window is resized by its
    // user).
    void Resize(int width, int height);

    void Register(IDrawSource* source);
    void Unregister(IDrawSource* source);
    void RegisterWorld(IWorldDrawable* drawable);
    void UnregisterWorld(IWorldDrawable* drawable);

    // Saves the frame with that frame count as a PNG (offscreen and window).
    void RequestScreenshot(uint64_t frame, std::filesystem::path path);
    // RGBA8 of the last rendered frame, top row first (offscreen; empty
    // otherwise).
    std::vector<uint8_t> ReadPixels() const;
    // One pixel of the last frame, (0,0) top-left; transparent black outside or
    // when not offscreen.
    Color ReadPixel(int x, int y) const;
    // Hands the next frame drawn to `onCaptured` as an opaque texture of the
    // output's size, in the Render phase once the frame is drawn (before a
    // window shows it), so a cover can take the look of what it covers. With
    // nothing to draw on (headless) there is no frame: `onCaptured` gets null
    // at once.
    void CaptureNextFrame(std::function<void(std::shared_ptr<Texture>)> onCaptured);

    // Used when no main camera exists.
    void SetClearColor(Color color) { _clearColor = color; }
    Color ClearColor() const { return _clearColor; }

    void ToggleFullscreen();
    bool Fullscreen() const;

    // Builds and executes one frame now (the Render phase calls this).
    void RenderFrame();
    // The commands of the last frame, in execution order.
    const DrawList& LastDrawList() const { return _list; }
    const RenderStats& Stats() const { return _stats; }

    void OnFramePhase(FramePhase phase) override;

    // Back-end side.
    backends::RenderBackend* Backend() const { return _backend.get(); }
    void SetTargetSize(int width, int height);

private:
    void DrawWorldPass(DrawList& list);
    void TakeDueScreenshots(uint64_t frame);
    void HandOverCaptures();

    RenderMode _mode = RenderMode::Headless;
    RenderTarget _target{DEFAULT_WIDTH, DEFAULT_HEIGHT};
    std::unique_ptr<backends::RenderBackend> _backend;
    std::vector<IDrawSource*> _sources;
    std::vector<IWorldDrawable*> _world;
    std::vector<std::pair<uint64_t, std::filesystem::path>> _screenshots;
    std::vector<std::function<void(std::shared_ptr<Texture>)>> _captures;
    DrawList _list;
    // Per-frame scratch, kept to reuse its memory.
    struct SortedDrawable {
        IWorldDrawable* drawable;
        int place;  // depth-first position of its object in the hierarchy
        size_t index;
    };
    std::vector<IDrawSource*> _drawingSources;
    std::vector<std::pair<const GameObject*, int>> _objectOrder;
    std::vector<SortedDrawable> _sortedWorld;
    Color _clearColor = Color::Black();
    RenderStats _stats;
    bool _vsync = true;
    bool _batching = true;
};

}  // namespace engine
