#pragma once
// Events from the platform, translated for input code: pointer (mouse and
// touch), keys, window size, quit, application pause/resume and focus.
// The back-end's events are pumped at the start of every frame (Input
// phase), followed by anything injected since the last frame; Events() is
// the list for this frame. Quit, pause/resume and focus also reach the
// engine (Engine::Quit, SetApplicationPaused, SetApplicationFocused), whether
// they came from the platform or were injected.
//
// Pointer positions are screen pixels of the drawable (high-DPI aware), with
// the origin at the bottom-left, y up — the same space as Camera screen points.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/runtime/Engine.h"

namespace engine {

enum class Key : uint8_t {
    Unknown,
    Back,  // Escape on a keyboard: the phone's back key
    Enter,
    Space,
    Tab,
    Backspace,
    Left,
    Right,
    Up,
    Down,
    F11,
    Count
};

enum class PlatformEventType : uint8_t {
    PointerDown,
    PointerMove,
    PointerUp,
    KeyDown,
    KeyUp,
    Resized,
    Quit,
    Pause,
    Resume,
    FocusGained,
    FocusLost
};

struct PlatformEvent {
    static constexpr int MOUSE_POINTER = -1;  // touches use their finger index 0, 1, ...

    PlatformEventType type = PlatformEventType::PointerMove;
    Vector2 position;               // pointer events
    int pointerId = MOUSE_POINTER;  // pointer events
    Key key = Key::Unknown;         // key events
    bool repeat = false;            // key down held
    int width = 0, height = 0;      // Resized: the new drawable size in pixels

    static PlatformEvent PointerDown(Vector2 p, int pointer = MOUSE_POINTER) {
        return Pointer(PlatformEventType::PointerDown, p, pointer);
    }
    static PlatformEvent PointerMove(Vector2 p, int pointer = MOUSE_POINTER) {
        return Pointer(PlatformEventType::PointerMove, p, pointer);
    }
    static PlatformEvent PointerUp(Vector2 p, int pointer = MOUSE_POINTER) {
        return Pointer(PlatformEventType::PointerUp, p, pointer);
    }
    static PlatformEvent KeyDown(Key k, bool repeat = false) { return KeyEvent(PlatformEventType::KeyDown, k, repeat); }
    static PlatformEvent KeyUp(Key k) { return KeyEvent(PlatformEventType::KeyUp, k, false); }
    static PlatformEvent Resized(int w, int h) {
        PlatformEvent e;
        e.type = PlatformEventType::Resized;
        e.width = w;
        e.height = h;
        return e;
    }
    static PlatformEvent Of(PlatformEventType type) {
        PlatformEvent e;
        e.type = type;
        return e;
    }

private:
    static PlatformEvent Pointer(PlatformEventType t, Vector2 p, int pointer) {
        PlatformEvent e;
        e.type = t;
        e.position = p;
        e.pointerId = pointer;
        return e;
    }
    static PlatformEvent KeyEvent(PlatformEventType t, Key k, bool repeat) {
        PlatformEvent e;
        e.type = t;
        e.key = k;
        e.repeat = repeat;
        return e;
    }
};

const char* KeyName(Key key);

class PlatformEvents : public EngineExtension {
public:
    // Shorthand for Engine::Current().Extension<PlatformEvents>().
    static PlatformEvents& Current();

    // This frame's events, in arrival order.
    const std::vector<PlatformEvent>& Events() const { return _events; }
    // Queued for the next Input phase, after the platform's own events.
    void Inject(PlatformEvent event);

    // State after this frame's events.
    bool KeyHeld(Key key) const { return _held[static_cast<size_t>(key)]; }
    bool KeyPressedThisFrame(Key key) const;
    Vector2 PointerPosition() const { return _pointer; }
    bool PointerHeld() const { return _pointerHeld; }

    // Runs the Input phase by hand (tests without a frame loop).
    void Collect();
    void OnFramePhase(FramePhase phase) override;

private:
    void Apply(const PlatformEvent& event);

    std::vector<PlatformEvent> _events;
    std::vector<PlatformEvent> _injected;
    std::vector<PlatformEvent> _incoming;
    std::array<bool, static_cast<size_t>(Key::Count)> _held{};
    Vector2 _pointer;
    bool _pointerHeld = false;
};

}  // namespace engine
