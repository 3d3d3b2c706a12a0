/*
 * Turns registered draw sources and world drawables into one draw list per frame, then runs it on
 * the open back-end. A frame clears the list, lets the sources fill it in order with the world
 * pass slotted among them, executes it, reads pixels back for screenshots and captures, and
 * presents. Without a back-end the list is still built, so layout and counts work headless.
 * Sources and drawables are held as plain pointers, not owned, so each must be unregistered before
 * it is destroyed.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "engine/backends/ImageCodec.h"
#include "engine/backends/RenderBackend.h"
#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

const char* ModeName(RenderMode mode) {
    switch (mode) {
        case RenderMode::Window:
            return "window";
        case RenderMode::Offscreen:
            return "offscreen";
        case RenderMode::Headless:
            return "headless";
    }
    return "?";
}

// Depth-first position of every object, parents before children.
void NumberObjects(Transform* t, std::vector<std::pair<const GameObject*, int>>& order) {
    // The size is read before the entry is added, so numbering starts at 0 and runs on across
    // roots sharing the vector. A root with children A (which has a child A1) and B gives root 0,
    // A 1, A1 2, B 3.
    order.emplace_back(t->GetGameObject(), static_cast<int>(order.size()));
    for (Transform* child : t->Children()) NumberObjects(child, order);
}

// Sorts by `less`, keeping equal elements in their order, without the
// temporary buffer std::stable_sort allocates: the draw sources are a few.
template <class T, class Less>
void InsertionSort(std::vector<T>& v, Less less) {
    // An element moves left only past strictly greater ones and stops at an equal one, which is
    // what keeps ties in their order.
    for (size_t i = 1; i < v.size(); ++i)
        for (size_t j = i; j > 0 && less(v[j], v[j - 1]); --j) std::swap(v[j], v[j - 1]);
}

}  // namespace

// Defined here rather than in the header because destroying the unique_ptr needs the complete
// RenderBackend type, which the header only forward-declares.
Renderer::Renderer() = default;
Renderer::~Renderer() = default;

Renderer& Renderer::Current() {
    return Engine::Current().Extension<Renderer>();
}

bool Renderer::Open(RenderMode mode, int width, int height, const std::string& title) {
    // Leaves the mode headless, the stats zeroed and the back-end gone, so a failed open below
    // needs no clean-up of its own.
    Close();
    width = std::max(width, 1);
    height = std::max(height, 1);
    // Set before the back-end exists, so a headless or failed open still has a size of at least
    // 1x1.
    _target = RenderTarget{width, height};
    if (mode == RenderMode::Headless) {
        // Nothing draws, but whatever else starts SDL later must not reach for a
        // display.
        backends::RenderBackend::UseDummyDrivers();
        return true;
    }
    std::string error;
    _backend = backends::RenderBackend::Create(mode, width, height, title, _vsync, error);
    if (!_backend) {
        Log::Error("Renderer: cannot open the {0} output ({1}x{2}): {3}", ModeName(mode), width, height, error);
        return false;
    }
    _mode = mode;
    _backend->SetBatching(_batching);
    int w = 0, h = 0;
    _backend->DrawableSize(w, h);
    // The drawable can differ from the requested size, as on a high-DPI screen; a zero size keeps
    // the requested one.
    if (w > 0 && h > 0) _target = RenderTarget{w, h};
    Log::Info("Renderer: {0} output {1}x{2} pixels", ModeName(mode), _target.width, _target.height);
    return true;
}

void Renderer::SetBatching(bool batching) {
    // Remembered even with no back-end, since Open passes it to the one it creates.
    _batching = batching;
    if (_backend) _backend->SetBatching(batching);
}

void Renderer::Close() {
    _backend.reset();
    _mode = RenderMode::Headless;
    _stats = RenderStats{};
    // No frame is coming for those still waiting.
    auto captures = std::move(_captures);
    // A moved-from vector has unspecified contents, hence the clear. The back-end is already gone
    // here, so a receiver that asks for another frame is answered with null at once instead of
    // being queued.
    _captures.clear();
    for (auto& onCaptured : captures) onCaptured(nullptr);
}

Vector2 Renderer::ScreenSize() const {
    return _target.Size();
}

void Renderer::Resize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    // The back-end goes first: if it refuses, the target keeps its old size and the two still
    // agree.
    if (_backend && _mode == RenderMode::Offscreen) {
        std::string error;
        if (!_backend->Resize(width, height, error)) {
            Log::Error("Renderer: cannot resize the offscreen output to {0}x{1}: {2}", width, height, error);
            return;
        }
    }
    if (_mode != RenderMode::Window) SetTargetSize(width, height);
}

void Renderer::SetTargetSize(int width, int height) {
    if (width > 0 && height > 0) _target = RenderTarget{width, height};
}

void Renderer::Register(IDrawSource* source) {
    // A source registered twice is kept once, so it doesn't draw twice in a frame.
    if (source && std::find(_sources.begin(), _sources.end(), source) == _sources.end()) _sources.push_back(source);
}

void Renderer::Unregister(IDrawSource* source) {
    _sources.erase(std::remove(_sources.begin(), _sources.end(), source), _sources.end());
}

void Renderer::RegisterWorld(IWorldDrawable* drawable) {
    if (drawable && std::find(_world.begin(), _world.end(), drawable) == _world.end()) _world.push_back(drawable);
}

void Renderer::UnregisterWorld(IWorldDrawable* drawable) {
    _world.erase(std::remove(_world.begin(), _world.end(), drawable), _world.end());
}

void Renderer::RequestScreenshot(uint64_t frame, std::filesystem::path path) {
    // Waits until a frame with exactly this number is rendered; requests outlive Close and a
    // re-open.
    _screenshots.emplace_back(frame, std::move(path));
}

void Renderer::DrawWorldPass(DrawList& list) {
    Camera* camera = Camera::Main();
    if (!camera || _world.empty()) return;
    // The scratch vectors keep their capacity from frame to frame, so a steady
    // scene allocates nothing here.
    _objectOrder.clear();
    // A single drawable needs no hierarchy order, so the walk over the scene is skipped and its
    // place becomes -1.
    if (_world.size() > 1 && Engine::HasCurrent())
        Engine::Current().GetWorld().ForEachRoot(
            [&](GameObject* root) { NumberObjects(root->GetTransform(), _objectOrder); });
    // Pairs compare by object address first, which is what the binary search below relies on; the
    // depth-first number travels along as the second member.
    std::sort(_objectOrder.begin(), _objectOrder.end());
    auto place = [&](const IWorldDrawable* d) {
        const Component* owner = d->HierarchyOwner();
        // With no owner, or an object outside the walked hierarchy, the place is -1, ahead of
        // placed objects of the same sorting order.
        if (!owner) return -1;
        const GameObject* object = owner->GetGameObject();
        auto it = std::lower_bound(_objectOrder.begin(), _objectOrder.end(), object,
                                   [](const auto& entry, const GameObject* o) { return entry.first < o; });
        return it != _objectOrder.end() && it->first == object ? it->second : -1;
    };
    _sortedWorld.clear();
    for (size_t i = 0; i < _world.size(); ++i) _sortedWorld.push_back({_world[i], place(_world[i]), i});
    // Registration order breaks the last ties, as a stable sort would.
    std::sort(_sortedWorld.begin(), _sortedWorld.end(), [](const SortedDrawable& a, const SortedDrawable& b) {
        // Sorting order decides first, then hierarchy place, then registration index. Drawables
        // with (order, place) of (0, 2), (1, 0) and (0, -1) are drawn as (0, -1), (0, 2), (1, 0),
        // later ones on top.
        int sa = a.drawable->SortingOrder(), sb = b.drawable->SortingOrder();
        if (sa != sb) return sa < sb;
        return a.place != b.place ? a.place < b.place : a.index < b.index;
    });
    WorldView view{camera, _target, camera->WorldToDrawMatrix(_target)};
    for (const SortedDrawable& entry : _sortedWorld) entry.drawable->DrawWorld(list, view);
}

void Renderer::RenderFrame() {
    _list.Clear();
    // Sources may register or unregister others while drawing; draw from a copy.
    _drawingSources = _sources;
    InsertionSort(_drawingSources, [](IDrawSource* a, IDrawSource* b) { return a->DrawOrder() < b->DrawOrder(); });
    bool worldDrawn = false;
    for (IDrawSource* source : _drawingSources) {
        // The world goes in just before the first source at or above its order. With source orders
        // -10, 0 and 1000 the sequence is -10, world, 0, 1000.
        if (!worldDrawn && source->DrawOrder() >= IDrawSource::WORLD_DRAW_ORDER) {
            DrawWorldPass(_list);
            worldDrawn = true;
        }
        source->Draw(_list, _target);
    }
    // Reached when there are no sources or all of them lie below the world.
    if (!worldDrawn) DrawWorldPass(_list);

    ++_stats.frames;
    _stats.commands = _list.Commands().size();
    _stats.drawCalls = 0;
    _stats.presentSeconds = 0;
    // Without an engine the renderer's own count stands in; it was just incremented, so the first
    // frame after Open is 1.
    uint64_t frame = Engine::HasCurrent() ? Engine::Current().GetTime().FrameCount() : _stats.frames;
    if (!_backend) {
        TakeDueScreenshots(frame);
        return;
    }
    Camera* camera = Camera::Main();
    // The main camera's background takes precedence over the clear colour.
    _backend->Execute(_list, camera ? camera->backgroundColor : _clearColor);
    // Read back before presenting: a window's back buffer is undefined
    // afterwards.
    TakeDueScreenshots(frame);
    HandOverCaptures();
    const auto presentStart = std::chrono::steady_clock::now();
    _backend->Present();
    _stats.presentSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - presentStart).count();
    _stats.drawCalls = _backend->DrawCalls();
    _stats.textureUploads = _backend->TextureUploads();
    _stats.texturePages = _backend->TexturePages();
    _stats.texturePageBytes = _backend->TexturePageBytes();
}

void Renderer::TakeDueScreenshots(uint64_t frame) {
    for (auto it = _screenshots.begin(); it != _screenshots.end();) {
        if (it->first != frame) {
            ++it;
            continue;
        }
        std::vector<uint8_t> pixels;
        int w = 0, h = 0;
        std::string error = "no pixels in headless mode";
        if (_backend && _backend->ReadPixels(pixels, w, h) && backends::SavePng(it->second, w, h, pixels.data(), error))
            Log::Info("Renderer: saved frame {0} to {1}", frame, it->second.string());
        else
            Log::Error("Renderer: cannot save frame {0} to {1}: {2}", frame, it->second.string(), error);
        // Dropped whether or not the save worked, so a failure is logged once and not retried.
        it = _screenshots.erase(it);
    }
}

void Renderer::CaptureNextFrame(std::function<void(std::shared_ptr<Texture>)> onCaptured) {
    if (!onCaptured) return;
    if (!_backend) {
        onCaptured(nullptr);
        return;
    }
    _captures.push_back(std::move(onCaptured));
}

void Renderer::HandOverCaptures() {
    if (_captures.empty()) return;
    // A receiver may ask for the next frame again.
    auto captures = std::move(_captures);
    _captures.clear();
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    std::shared_ptr<Texture> frame;
    if (_backend->ReadPixels(pixels, w, h)) {
        // What was drawn is what the player sees: opaque, whatever the target kept in its alpha.
        for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
        frame = Texture::FromPixels(w, h, std::move(pixels), "captured frame");
    }
    // All receivers share one texture, or get null when the pixels could not be read.
    for (auto& onCaptured : captures) onCaptured(frame);
}

std::vector<uint8_t> Renderer::ReadPixels() const {
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    if (_backend && _mode == RenderMode::Offscreen) _backend->ReadPixels(pixels, w, h);
    return pixels;
}

Color Renderer::ReadPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _target.width || y >= _target.height) return Color::Clear();
    std::vector<uint8_t> pixels = ReadPixels();
    // Four bytes per pixel, rows from the top: at width 1280, pixel (3, 2) starts at (2 * 1280 +
    // 3) * 4 = 10252. Each call reads back the whole frame, so checking many pixels is cheaper
    // through one ReadPixels.
    size_t i = (static_cast<size_t>(y) * _target.width + x) * 4;
    // Covers the empty result outside offscreen mode.
    if (i + 3 >= pixels.size()) return Color::Clear();
    return Color::FromBytes(pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]);
}

void Renderer::ToggleFullscreen() {
    if (_backend) _backend->ToggleFullscreen();
}

bool Renderer::Fullscreen() const {
    return _backend && _backend->Fullscreen();
}

void Renderer::OnFramePhase(FramePhase phase) {
    if (phase == FramePhase::Render) RenderFrame();
}

}  // namespace engine
