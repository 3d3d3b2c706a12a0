#pragma once
// Who drives a run's frames. On the desktop the program's own thread does:
// Run loops as Engine::Run does, then calls `finished`, and returns its
// result as the program's exit code.
//
// A browser page must give control back to the browser between frames
// (to draw them, to deliver input, to play sound), so in the web build the
// browser calls each frame at the display's refresh, paced to the engine's
// target frame rate, and Run does not return to its caller: `finished` runs
// after the last frame and its result goes to the page. Everything the frames
// use must therefore outlive the caller's stack: `finished` holds it, and
// lets it go when it runs. Going to the background there runs one frame at
// once, so the window's hidden event pauses the game and its music before
// the browser stops calling frames; the page's safe-area insets reach
// Device::SetSafeArea before every frame.
#include <functional>

namespace engine {

class Engine;

class FrameLoop {
public:
    static int Run(Engine& engine, int maxFrames, double fixedStep, std::function<int()> finished);
};

}  // namespace engine
