/*
 * Turns back-end and injected events into this frame's list, and keeps the held keys and pointer
 * state in step with it. In the Input phase Collect pumps the renderer's back-end, appends the
 * injected queue, then applies each event before adding it to the list. Applying also drives the
 * engine and renderer: quit, pause, focus, target size and the F11 fullscreen toggle. Without an
 * engine or renderer those effects are skipped, while key and pointer state still update.
 */
#include "engine/render/PlatformEvents.h"

#include <algorithm>

#include "engine/backends/RenderBackend.h"
#include "engine/render/Renderer.h"

namespace engine {

const char* KeyName(Key key) {
    switch (key) {
        case Key::Back:
            return "Back";
        case Key::Enter:
            return "Enter";
        case Key::Space:
            return "Space";
        case Key::Tab:
            return "Tab";
        case Key::Backspace:
            return "Backspace";
        case Key::Left:
            return "Left";
        case Key::Right:
            return "Right";
        case Key::Up:
            return "Up";
        case Key::Down:
            return "Down";
        case Key::F11:
            return "F11";
        default:
            return "Unknown";
    }
}

PlatformEvents& PlatformEvents::Current() {
    return Engine::Current().Extension<PlatformEvents>();
}

void PlatformEvents::Inject(PlatformEvent event) {
    _injected.push_back(event);
}

bool PlatformEvents::KeyPressedThisFrame(Key key) const {
    // Looks at this frame's events rather than the held state, so a key pressed and released
    // within one frame still counts, and auto-repeat does not.
    return std::any_of(_events.begin(), _events.end(), [key](const PlatformEvent& e) {
        return e.type == PlatformEventType::KeyDown && e.key == key && !e.repeat;
    });
}

void PlatformEvents::Collect() {
    _events.clear();
    _incoming.clear();
    Renderer* renderer = Engine::HasCurrent() ? Engine::Current().FindExtension<Renderer>() : nullptr;
    // With no renderer or no open back-end, as in headless mode, only injected events arrive.
    if (renderer && renderer->Backend()) renderer->Backend()->PumpEvents(_incoming);
    // Injected events may inject more while they are applied; those wait a frame.
    std::vector<PlatformEvent> injected;
    // The swap leaves the member queue empty before anything is applied, so an Inject made during
    // Apply neither joins this pass nor disturbs the loop.
    injected.swap(_injected);
    _incoming.insert(_incoming.end(), injected.begin(), injected.end());
    for (const PlatformEvent& e : _incoming) {
        // Key values index the held array, which has Key::Count entries, so this check must come
        // before Apply. Pointer and window events carry Key::Unknown by default and pass.
        if (e.key >= Key::Count) continue;  // not a key this engine knows
        Apply(e);
        _events.push_back(e);
    }
}

void PlatformEvents::Apply(const PlatformEvent& e) {
    Engine* engine = Engine::HasCurrent() ? &Engine::Current() : nullptr;
    Renderer* renderer = engine ? engine->FindExtension<Renderer>() : nullptr;
    switch (e.type) {
        case PlatformEventType::PointerDown:
            _pointer = e.position;
            _pointerHeld = true;
            break;
        case PlatformEventType::PointerMove:
            _pointer = e.position;
            break;
        case PlatformEventType::PointerUp:
            _pointer = e.position;
            _pointerHeld = false;
            break;
        case PlatformEventType::KeyDown:
            _held[static_cast<size_t>(e.key)] = true;
            // Auto-repeat is ignored here, otherwise holding F11 would keep flipping between
            // window and fullscreen.
            if (e.key == Key::F11 && !e.repeat && renderer) renderer->ToggleFullscreen();
            break;
        case PlatformEventType::KeyUp:
            _held[static_cast<size_t>(e.key)] = false;
            break;
        case PlatformEventType::Resized:
            // Only the recorded size changes here; the back-end is not asked to resize.
            if (renderer) renderer->SetTargetSize(e.width, e.height);
            break;
        case PlatformEventType::Quit:
            if (engine) engine->Quit();
            break;
        case PlatformEventType::Pause:
            if (engine) engine->SetApplicationPaused(true);
            break;
        case PlatformEventType::Resume:
            if (engine) engine->SetApplicationPaused(false);
            break;
        case PlatformEventType::FocusGained:
            if (engine) engine->SetApplicationFocused(true);
            break;
        case PlatformEventType::FocusLost:
            if (engine) engine->SetApplicationFocused(false);
            break;
    }
}

void PlatformEvents::OnFramePhase(FramePhase phase) {
    if (phase == FramePhase::Input) Collect();
}

}  // namespace engine
