#include "engine/backends/RenderBackend.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <future>
#include <string_view>

#include "engine/backends/SoftwareTriangles.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/base/Platform.h"
#include "engine/render/Texture.h"

namespace engine::backends {

namespace {

// Owns one SDL texture on behalf of an engine Texture, which may live longer than the renderer
// that made it.
class SdlTextureHandle : public ITextureHandle {
public:
    SdlTextureHandle(SDL_Texture* texture, std::shared_ptr<RenderBackend::Context> owner)
        : texture(texture), owner(owner), renderer(owner->renderer) {}
    ~SdlTextureHandle() override {
        // A texture outliving its renderer was already freed with it.
        if (auto alive = owner.lock(); alive && alive->renderer == renderer) SDL_DestroyTexture(texture);
    }
    SDL_Texture* texture;
    // Weak, so a cached texture cannot keep the Context alive; DestroyRenderer drops the owning
    // reference, and this expires.
    std::weak_ptr<RenderBackend::Context> owner;
    // The address alone does not identify a renderer, since a new one may be allocated where the
    // old one was. TextureFor therefore also checks that `owner` has not expired.
    SDL_Renderer* renderer;
};

SDL_BlendMode ToSdl(BlendMode blend) {
    // Any mode other than Additive falls back to ordinary alpha blending.
    return blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

SDL_Color ToSdl(const Color& c) {
    return SDL_Color{c.R8(), c.G8(), c.B8(), c.A8()};
}

// Corners in order top-left, top-right, bottom-right, bottom-left, edges along the axes.
bool IsAxisAligned(const std::array<DrawVertex, 4>& q) {
    // Exact comparison, with no tolerance: the slightest turn fails it. So does a quarter turn,
    // because the edge from corner 0 to corner 1 then runs vertically, while a mirrored or
    // half-turned quad still passes.
    return q[0].position.y == q[1].position.y && q[1].position.x == q[2].position.x &&
           q[2].position.y == q[3].position.y && q[3].position.x == q[0].position.x;
}

float SnapToPixel(float v) {
    // Quads sharing an edge stay joined because equal inputs round equally: an edge at 10.4
    // becomes 10 for both neighbours. Halves go away from zero, so 10.5 becomes 11.
    return std::round(v);
}

// Whether a quad's UVs span less than one texel across or down. SDL's software
// renderer draws an axis-aligned quad as a copy of the whole texels it spans,
// and one spanning none as a plain fill of its vertex colour: the white strip
// through a nine-slice whose borders meet, where a window draws the texel line
// the quad lies on.
bool SpansLessThanATexel(const std::array<SDL_Vertex, 4>& corners, SDL_Point textureSize) {
    if (textureSize.x <= 0 || textureSize.y <= 0) return false;
    auto span = [&](float SDL_FPoint::*axis, int texels) {
        auto [low, high] = std::minmax({corners[0].tex_coord.*axis, corners[1].tex_coord.*axis,
                                        corners[2].tex_coord.*axis, corners[3].tex_coord.*axis});
        return (high - low) * static_cast<float>(texels);
    };
    return span(&SDL_FPoint::x, textureSize.x) < 1 || span(&SDL_FPoint::y, textureSize.y) < 1;
}

// Several SDL keys can share one engine key, such as Escape and the Android back button.
// PumpEvents drops whatever maps to Unknown.
Key ToKey(SDL_Keycode code) {
    switch (code) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Back;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_F11:
            return Key::F11;
        default:
            return Key::Unknown;
    }
}

// A window needs a display. Without one SDL falls back to a driver that
// shows nothing, and the game would run unseen: unless such a driver was
// chosen (SDL_VIDEODRIVER, as the tests do), that is a window that cannot
// open, said together with how to play instead.
std::string NoDisplay(const std::string& why) {
    return Format(
        "{0}: to play, run under a virtual display (xvfb-run ./scripts/play) or without a window (--headless, or "
        "--offscreen to save pictures)",
        why);
}

bool VideoDriverChosen() {
    const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return hint && *hint;
}

bool ShowsNothing(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy";
}

}  // namespace

void RenderBackend::UseDummyDrivers() {
    // Must run before the video subsystem starts, as SDL chooses its driver then. Override
    // priority makes the hint win over an environment variable of the same name.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
}

std::unique_ptr<RenderBackend> RenderBackend::Create(RenderMode mode, int width, int height, const std::string& title,
                                                     bool vsync, std::string& error) {
    auto backend = std::make_unique<RenderBackend>();
    backend->_mode = mode;
    if (mode == RenderMode::Offscreen) UseDummyDrivers();
    const bool chosen = VideoDriverChosen();
    // A browser's page always has its canvas; a desktop needs a display server.
    if (!WEB_BUILD && mode == RenderMode::Window && !chosen && !std::getenv("DISPLAY") &&
        !std::getenv("WAYLAND_DISPLAY")) {
        error = NoDisplay("there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = mode == RenderMode::Window ? NoDisplay(Format("no display could be opened ({0})", SDL_GetError()))
                                           : std::string(SDL_GetError());
        return nullptr;
    }
    backend->_videoInitialised = true;
    // Scaled images are smoothed on both outputs, so that offscreen frames show
    // what the window shows (SDL's software copies follow the hint; its
    // triangles, turned images, always take the nearest texel).
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (mode == RenderMode::Offscreen) {
        if (!backend->CreateOffscreenRenderer(width, height, error)) return nullptr;
        return backend;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!chosen && driver && ShowsNothing(driver)) {
        error = NoDisplay(Format("no display could be opened (SDL fell back to its '{0}' driver)", driver));
        return nullptr;
    }
    backend->_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!backend->_window) {
        error = SDL_GetError();
        return nullptr;
    }
    backend->_renderer =
        SDL_CreateRenderer(backend->_window, -1, SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    if (!backend->_renderer) {
        Log::Warning("Renderer: no accelerated renderer ({0}); drawing in software", SDL_GetError());
        backend->_renderer = SDL_CreateRenderer(backend->_window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!backend->_renderer) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(backend->_renderer, &info) == 0) {
        Log::Info("Renderer: window drawn by SDL's '{0}' renderer", info.name);
        backend->_software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
    backend->_context = std::make_shared<Context>(Context{backend->_renderer});
    // A page that grows replaces its texture: what the batch holds of the old one is drawn first.
    backend->_atlas = std::make_unique<TextureAtlas>(backend->_renderer, [raw = backend.get()] { raw->Flush(); });
    return backend;
}

bool RenderBackend::CreateOffscreenRenderer(int width, int height, std::string& error) {
    _surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!_surface) {
        error = SDL_GetError();
        return false;
    }
    _renderer = SDL_CreateSoftwareRenderer(_surface);
    if (!_renderer) {
        error = SDL_GetError();
        SDL_FreeSurface(_surface);
        _surface = nullptr;
        return false;
    }
    _context = std::make_shared<Context>(Context{_renderer});
    _software = true;
    _atlas = std::make_unique<TextureAtlas>(_renderer, [this] { Flush(); });
    return true;
}

void RenderBackend::DestroyRenderer() {
    // Textures uploaded to this renderer go with it; their handles notice.
    _atlas.reset();
    // Dropped before the renderer is destroyed: from here on the texture handles see an expired
    // owner and leave their SDL texture alone, which SDL frees along with the renderer.
    _context.reset();
    if (_renderer) SDL_DestroyRenderer(_renderer);
    _renderer = nullptr;
    // Freed after the renderer, which draws into this memory.
    if (_surface) SDL_FreeSurface(_surface);
    _surface = nullptr;
    // A new renderer starts without a clip, and this flag has to match it.
    _clipOn = false;
}

// Tears down in reverse order of creation: renderer, then its window, then the subsystems.
RenderBackend::~RenderBackend() {
    DestroyRenderer();
    if (_window) SDL_DestroyWindow(_window);
    if (_videoInitialised) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// A window is refused before anything is torn down. Offscreen, the old frame is lost, and textures
// uploaded on their own are uploaded again at their next use. If creation fails there is no
// renderer left, and Execute and ReadPixels return early.
bool RenderBackend::Resize(int width, int height, std::string& error) {
    if (_mode != RenderMode::Offscreen) return false;
    DestroyRenderer();
    return CreateOffscreenRenderer(width, height, error);
}

void RenderBackend::DrawableSize(int& width, int& height) const {
    // Without a renderer the size stays 0 x 0, which ReadPixels treats as nothing to read.
    width = height = 0;
    if (_renderer) SDL_GetRendererOutputSize(_renderer, &width, &height);
}

SDL_Texture* RenderBackend::TextureFor(const Texture& texture) {
    if (auto* handle = dynamic_cast<SdlTextureHandle*>(texture.Handle());
        handle && handle->renderer == _renderer && !handle->owner.expired())
        return handle->texture;
    if (texture.Width() <= 0 || texture.Height() <= 0) return nullptr;
    SDL_Texture* created = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                             texture.Width(), texture.Height());
    if (!created) {
        Log::Error("Renderer: cannot upload texture '{0}' ({1}x{2}): {3}", texture.Name(), texture.Width(),
                   texture.Height(), SDL_GetError());
        return nullptr;
    }
    // Band by band: a picture decoded from its file is never held whole beside its GPU copy.
    const int width = texture.Width();
    const bool complete = texture.ForEachPixelBand(UPLOAD_BAND_ROWS, [&](int y, int rows, const uint8_t* rgba) {
        const SDL_Rect band{0, y, width, rows};
        SDL_UpdateTexture(created, &band, rgba, width * 4);
    });
    if (!complete) {  // the pixels cannot be made (logged)
        SDL_DestroyTexture(created);
        return nullptr;
    }
    ++_uploads;
    texture.SetHandle(std::make_unique<SdlTextureHandle>(created, _context));
    // The GPU holds the picture now; the texture makes its pixels again if ever they are needed.
    texture.ReleasePixels();
    return created;
}

// Submits the gathered quads with the current blend and clip, so callers must flush before
// changing either. An empty batch costs no draw call.
void RenderBackend::Flush() {
    if (_indices.empty()) return;
    // SDL takes the blend mode of textured geometry from the texture, and that of untextured
    // geometry from the renderer.
    if (_batchTexture)
        SDL_SetTextureBlendMode(_batchTexture, ToSdl(_batchBlend));
    else
        SDL_SetRenderDrawBlendMode(_renderer, ToSdl(_batchBlend));
    ++_drawCalls;
    if (SDL_RenderGeometry(_renderer, _batchTexture, _vertices.data(), static_cast<int>(_vertices.size()),
                           _indices.data(), static_cast<int>(_indices.size())) != 0)
        Log::Error("Renderer: drawing {0} quads failed: {1}", _indices.size() / 6, SDL_GetError());
    // The batch is emptied even when drawing failed, so bad geometry is not submitted again with
    // the next one.
    _vertices.clear();
    _indices.clear();
}

namespace {

// A colour quad this large (a shroud, a backdrop) is drawn without a texture:
// a flat fill is cheaper than sampling for fill-rate-bound renderers
// (software, and low-end phone GPUs), and such quads are few.
bool IsLargeFill(const DrawCommand& command, float targetArea) {
    // Measures the bounding box, so a turned quad counts as larger than it is. On a 1280x720
    // target the threshold is 921600 / 4 = 230400, which a 640x360 quad just reaches.
    float left = command.quad[0].position.x, right = left, top = command.quad[0].position.y, bottom = top;
    for (const DrawVertex& v : command.quad) {
        left = std::min(left, v.position.x), right = std::max(right, v.position.x);
        top = std::min(top, v.position.y), bottom = std::max(bottom, v.position.y);
    }
    return (right - left) * (bottom - top) >= targetArea / 4;
}

// A quad of one colour all over, without a texture.
bool IsFlatColour(const DrawCommand& command) {
    return !command.texture && std::all_of(command.quad.begin(), command.quad.end(),
                                           [&](const DrawVertex& v) { return v.color == command.quad[0].color; });
}

// UVs beyond 0..1 would reach a neighbour in a page.
bool UVsInside(const DrawCommand& command) {
    return std::all_of(command.quad.begin(), command.quad.end(),
                       [](const DrawVertex& v) { return v.uv.x >= 0 && v.uv.x <= 1 && v.uv.y >= 0 && v.uv.y <= 1; });
}

}  // namespace

bool RenderBackend::SourceFor(const DrawCommand& command, float targetArea, Source& source) {
    const Texture* texture = nullptr;
    if (command.texture) texture = command.grayscale ? command.texture->GrayscaleCopy().get() : command.texture.get();
    if (_batching && _atlas && (texture || !IsLargeFill(command, targetArea))) {
        auto placed = !texture ? _atlas->White() : UVsInside(command) ? _atlas->Place(*texture) : std::nullopt;
        if (placed) {
            source = {placed->page, placed->uv};
            return true;
        }
    }
    source = {};
    if (!texture) return true;
    source.texture = TextureFor(*texture);
    return source.texture != nullptr;
}

namespace {

// What the command samples: the texture, or its grey copy.
const Texture* SampledTexture(const DrawCommand& command) {
    if (!command.texture) return nullptr;
    return command.grayscale ? command.texture->GrayscaleCopy().get() : command.texture.get();
}

}  // namespace

void RenderBackend::UploadNewImages(const std::vector<DrawCommand>& commands, float targetArea) {
    _newCommands.clear();
    for (size_t i = 0; i < commands.size(); ++i)
        if (const Texture* texture = SampledTexture(commands[i]);
            texture && (!texture->Handle() || (GoesToAPage(commands[i]) && !_atlas->Holds(*texture))))
            _newCommands.push_back(i);
    if (_newCommands.empty()) return;
    Source source;
    // Pictures of their own go to the GPU band by band, as they decode.
    for (size_t i : _newCommands)
        if (!GoesToAPage(commands[i])) SourceFor(commands[i], targetArea, source);
    // Pictures for the pages are decoded together, a lot of at most
    // DECODE_LOT_BYTES at a time, and each lot is placed (its pixels let go)
    // before the next is decoded. Placing them all here, before any quad is
    // drawn, also keeps a page that must be packed again from changing under
    // a batch.
    _newImages.clear();
    size_t lotBytes = 0, lotBegin = 0;
    auto placeLot = [&](size_t end) {
        DecodeLot();
        for (size_t k = lotBegin; k < end; ++k)
            if (GoesToAPage(commands[_newCommands[k]])) SourceFor(commands[_newCommands[k]], targetArea, source);
        _newImages.clear();
        lotBytes = 0;
        lotBegin = end;
    };
    for (size_t k = 0; k < _newCommands.size(); ++k) {
        const DrawCommand& command = commands[_newCommands[k]];
        const Texture* texture = SampledTexture(command);
        if (!GoesToAPage(command) || _atlas->Holds(*texture) ||
            std::find(_newImages.begin(), _newImages.end(), texture) != _newImages.end())
            continue;
        const size_t bytes = static_cast<size_t>(texture->Width()) * texture->Height() * 4;
        if (!_newImages.empty() && lotBytes + bytes > DECODE_LOT_BYTES) placeLot(k);
        _newImages.push_back(texture);
        lotBytes += bytes;
    }
    placeLot(_newCommands.size());
}

void RenderBackend::DecodeLot() {
    const bool decodes =
        std::any_of(_newImages.begin(), _newImages.end(), [](const Texture* texture) { return !texture->HasPixels(); });
    if (!decodes || _atlas->PageCount() > 0) {
        Texture::MakePixels(_newImages);
        return;
    }
    // The first page is made while the first pictures for it decode (the launch screen's logo): the two take
    // about as long. A browser starts no thread: there they decode once the page is made.
    int rows = 0;
    for (const Texture* texture : _newImages) rows = std::max(rows, texture->Height());
    auto decoding =
        std::async(WEB_BUILD ? std::launch::deferred : std::launch::async, [this] { Texture::MakePixels(_newImages); });
    _atlas->MakeFirstPage(rows);
    decoding.get();
}

bool RenderBackend::GoesToAPage(const DrawCommand& command) const {
    const Texture* texture = SampledTexture(command);
    return _batching && _atlas && texture && UVsInside(command) && _atlas->CanHold(*texture);
}

void RenderBackend::Execute(const DrawList& list, Color clear) {
    _drawCalls = 0;
    if (!_renderer) return;
    SDL_RenderSetClipRect(_renderer, nullptr);
    _clipOn = false;
    const std::vector<DrawCommand>& commands = list.Commands();
    int width = 0, height = 0;
    DrawableSize(width, height);
    const float targetArea = static_cast<float>(width) * static_cast<float>(height);
    UploadNewImages(commands, targetArea);
    // With batching, drawing starts at the last quad that hides all before it,
    // and one of a single colour is the clear itself: a frame over a plain
    // backdrop (the launch screen's) then needs no shader for it, which a GL
    // driver builds when it is first drawn with.
    size_t start = 0;
    bool clears = true;
    if (const size_t cover = _batching ? list.OpaqueCoverStart(width, height) : commands.size();
        cover < commands.size()) {
        clears = IsFlatColour(commands[cover]);
        if (clears) clear = commands[cover].quad[0].color;
        start = clears ? cover + 1 : cover;
    }
    if (clears) {
        Color c = clear.Clamped();
        SDL_SetRenderDrawColor(_renderer, c.R8(), c.G8(), c.B8(), c.A8());
        SDL_RenderClear(_renderer);
    }

    for (size_t i = start; i < commands.size(); ++i) {
        const DrawCommand& command = commands[i];
        SDL_Rect clip{};
        if (command.clipped) {
            int x0 = static_cast<int>(std::lround(command.clip.x)), y0 = static_cast<int>(std::lround(command.clip.y));
            int x1 = static_cast<int>(std::lround(command.clip.x + command.clip.width));
            int y1 = static_cast<int>(std::lround(command.clip.y + command.clip.height));
            if (x1 <= x0 || y1 <= y0) continue;  // clipped away entirely
            clip = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
        }
        Source source;
        if (!SourceFor(command, targetArea, source)) continue;
        bool clipChanged =
            command.clipped != _clipOn || (command.clipped && (clip.x != _clipRect.x || clip.y != _clipRect.y ||
                                                               clip.w != _clipRect.w || clip.h != _clipRect.h));
        if (clipChanged || source.texture != _batchTexture || command.blend != _batchBlend) {
            Flush();
            _batchTexture = source.texture;
            _batchBlend = command.blend;
        }
        if (clipChanged) {
            _clipOn = command.clipped;
            _clipRect = clip;
            SDL_RenderSetClipRect(_renderer, _clipOn ? &_clipRect : nullptr);
        }
        AddQuad(command, source, width, height);
    }
    Flush();
    _batchTexture = nullptr;
}

void RenderBackend::AddQuad(const DrawCommand& command, const Source& source, int width, int height) {
    const bool axisAligned = IsAxisAligned(command.quad);
    const bool snap = _software && axisAligned;
    std::array<SDL_Vertex, 4> corners;
    for (size_t i = 0; i < corners.size(); ++i) {
        const DrawVertex& v = command.quad[i];
        const SDL_FPoint at = snap ? SDL_FPoint{SnapToPixel(v.position.x), SnapToPixel(v.position.y)}
                                   : SDL_FPoint{v.position.x, v.position.y};
        corners[i] =
            SDL_Vertex{at, ToSdl(v.color),
                       SDL_FPoint{source.uv.x + v.uv.x * source.uv.width, source.uv.y + v.uv.y * source.uv.height}};
    }
    // The software rasteriser draws axis-aligned quads as copies, which it clips
    // itself; the others, and those that would copy no texel, as triangles,
    // which sample the texels under their UVs.
    SDL_Point textureSize{0, 0};
    if (_software && source.texture) SDL_QueryTexture(source.texture, nullptr, nullptr, &textureSize.x, &textureSize.y);
    if (_software && (!axisAligned || SpansLessThanATexel(corners, textureSize))) {
        const SDL_FRect target{0, 0, static_cast<float>(width), static_cast<float>(height)};
        SoftwareTriangles::Append(corners, target, textureSize, _vertices, _indices);
        return;
    }
    const int base = static_cast<int>(_vertices.size());
    _vertices.insert(_vertices.end(), corners.begin(), corners.end());
    for (int k : {0, 1, 2, 0, 2, 3}) _indices.push_back(base + k);
}

void RenderBackend::Present() {
    if (_renderer) SDL_RenderPresent(_renderer);
}

// For a window, call this after Execute and before Present, since SDL does not promise the back
// buffer's contents once presented. Width and height are set even when it returns false.
bool RenderBackend::ReadPixels(std::vector<uint8_t>& out, int& width, int& height) {
    DrawableSize(width, height);
    if (!_renderer || width <= 0 || height <= 0) return false;
    // The cast comes first so that the product is computed in size_t and not in int.
    out.resize(static_cast<size_t>(width) * height * 4);
    if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), width * 4) != 0) {
        Log::Error("Renderer: reading the frame back failed: {0}", SDL_GetError());
        return false;
    }
    return true;
}

void RenderBackend::ToggleFullscreen() {
    if (!_window) return;
    bool full = Fullscreen();
    // The desktop variant keeps the display's current mode and stretches the window over it.
    if (SDL_SetWindowFullscreen(_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Log::Warning("Renderer: cannot switch fullscreen: {0}", SDL_GetError());
}

bool RenderBackend::Fullscreen() const {
    // SDL's desktop flag includes the plain fullscreen bit, so this test is true for either kind.
    return _window && (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

// Scales points to pixels and flips y to point up. In an 800x600 window with a 1600x1200 drawable,
// (10, 100) becomes (20, 1200 - 200) = (20, 1000).
Vector2 RenderBackend::WindowToScreen(float x, float y) const {
    int dw = 0, dh = 0;
    DrawableSize(dw, dh);
    // Without a window both sizes are equal, and the scale is 1.
    int ww = dw, wh = dh;
    if (_window) SDL_GetWindowSize(_window, &ww, &wh);
    // Window coordinates are in points; the drawable may have more pixels per
    // point.
    float sx = ww > 0 ? static_cast<float>(dw) / ww : 1.f, sy = wh > 0 ? static_cast<float>(dh) / wh : 1.f;
    return {x * sx, static_cast<float>(dh) - y * sy};
}

void RenderBackend::PumpEvents(std::vector<PlatformEvent>& out) {
    if (!_videoInitialised) return;
    SDL_Event e;
    int dw = 0, dh = 0;
    DrawableSize(dw, dh);
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                out.push_back(PlatformEvent::Of(PlatformEventType::Quit));
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                out.push_back(PlatformEvent::Of(PlatformEventType::Pause));
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                out.push_back(PlatformEvent::Of(PlatformEventType::Resume));
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    DrawableSize(dw, dh);
                    out.push_back(PlatformEvent::Resized(dw, dh));
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    out.push_back(PlatformEvent::Of(PlatformEventType::FocusGained));
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    out.push_back(PlatformEvent::Of(PlatformEventType::FocusLost));
                } else if (WEB_BUILD && e.window.event == SDL_WINDOWEVENT_HIDDEN && !_hidden) {
                    // A browser tells a page going to the background by hiding its window: a phone's
                    // background events never come there.
                    _hidden = true;
                    Log::Info("Renderer: the page went to the background; the game pauses");
                    out.push_back(PlatformEvent::Of(PlatformEventType::Pause));
                } else if (WEB_BUILD && e.window.event == SDL_WINDOWEVENT_SHOWN && _hidden) {
                    // Also sent once when the window is made, which resumes nothing.
                    _hidden = false;
                    Log::Info("Renderer: the page is in front again; the game resumes");
                    out.push_back(PlatformEvent::Of(PlatformEventType::Resume));
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touches arrive as finger events; their synthesized mouse copies would
                // double them.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                out.push_back(e.type == SDL_MOUSEBUTTONDOWN
                                  ? PlatformEvent::PointerDown(
                                        WindowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)))
                                  : PlatformEvent::PointerUp(WindowToScreen(static_cast<float>(e.button.x),
                                                                            static_cast<float>(e.button.y))));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                out.push_back(PlatformEvent::PointerMove(
                    WindowToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                // Finger positions are 0..1 of the window.
                Vector2 p{e.tfinger.x * dw, dh - e.tfinger.y * dh};
                int id = static_cast<int>(e.tfinger.fingerId);
                out.push_back(e.type == SDL_FINGERDOWN ? PlatformEvent::PointerDown(p, id)
                              : e.type == SDL_FINGERUP ? PlatformEvent::PointerUp(p, id)
                                                       : PlatformEvent::PointerMove(p, id));
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                Key key = ToKey(e.key.keysym.sym);
                if (key == Key::Unknown) break;
                out.push_back(e.type == SDL_KEYDOWN ? PlatformEvent::KeyDown(key, e.key.repeat != 0)
                                                    : PlatformEvent::KeyUp(key));
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace engine::backends
