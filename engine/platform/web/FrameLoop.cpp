// The browser drives the frames (see FrameLoop.h). The page (web/fabula.js)
// answers the calls below through its FabulaPage object; without a page (a
// test harness) the run goes on without safe area or exit report.
#include "engine/platform/FrameLoop.h"

#include <emscripten.h>

#include <memory>

#include "engine/platform/Device.h"
#include "engine/runtime/Engine.h"

namespace engine {

namespace {

// clang-format off
EM_JS(int, PageSafeArea, (int* insets), {
    if (typeof FabulaPage === "undefined") return 0;
    const a = FabulaPage.safeArea();
    for (let i = 0; i < 4; ++i) HEAP32[(insets >> 2) + i] = a[i];
    return 1;
});

// From here on main's return says nothing: the run goes on in the browser's frames, and PageRunEnded ends it.
EM_JS(void, PageLoopStarted, (), {
    if (typeof FabulaPage !== "undefined") FabulaPage.loopStarted = true;
});

EM_JS(void, PageRunEnded, (int exitCode), {
    if (typeof FabulaPage !== "undefined") FabulaPage.exited(exitCode);
});

// The page keeps when each frame began and what it cost, for its benchmark.
EM_JS(void, PageFrameRan, (double startMs, double costMs), {
    if (typeof FabulaPage !== "undefined") FabulaPage.frameRan(startMs, costMs);
});

// Registered after the window exists, so SDL's own listener has queued the
// hidden or shown event when this one runs the frame that reads it.
EM_JS(void, WatchVisibility, (), {
    document.addEventListener("visibilitychange", () => Module._fabula_frame_now());
});
// clang-format on

void ReadSafeArea() {
    int insets[4] = {0, 0, 0, 0};
    if (PageSafeArea(insets)) Device::SetSafeArea({insets[0], insets[1], insets[2], insets[3]});
}

#if FABULA_WEB_ASYNCIFY
// The measured alternative (docs/platforms.md): the loop stays a loop, and
// ASYNCIFY unwinds it into the browser at every wait.
int RunLoop(Engine& engine, int maxFrames, double fixedStep, std::function<int()> finished) {
    Engine::RunTurns turns;
    PageLoopStarted();
    WatchVisibility();
    ReadSafeArea();
    for (double start = emscripten_get_now(); engine.RunTurn(maxFrames, fixedStep, turns);
         start = emscripten_get_now()) {
        PageFrameRan(start, emscripten_get_now() - start);
        const double wait = turns.nextFrameAt ? *turns.nextFrameAt - engine.GetClock().NowSeconds() : 0;
        emscripten_sleep(wait > 0 ? static_cast<unsigned>(wait * 1000) : 0);
        ReadSafeArea();
    }
    const int exitCode = finished();
    PageRunEnded(exitCode);
    return exitCode;
}

void FrameNow() {}  // the loop is suspended in its wait; it reads the hidden event when it wakes
#else
struct Loop {
    Engine* engine = nullptr;
    int maxFrames = 0;
    double fixedStep = 0;
    Engine::RunTurns turns;
    std::function<int()> finished;
};

// The run outlives main's stack; it is let go after the last frame.
std::unique_ptr<Loop>& Running() {
    static std::unique_ptr<Loop> loop;
    return loop;
}

// The display refreshes every 16.7 ms at 60 Hz: a frame due within this much
// of a refresh is taken at it, so a 30 fps run takes every second one.
constexpr double REFRESH_SLACK = 0.004;

void Turn(bool now) {
    Loop* loop = Running().get();
    if (!loop) return;
    Engine& engine = *loop->engine;
    if (!now && loop->turns.nextFrameAt && engine.GetClock().NowSeconds() + REFRESH_SLACK < *loop->turns.nextFrameAt)
        return;
    ReadSafeArea();
    const double start = emscripten_get_now();
    const bool ran = engine.RunTurn(loop->maxFrames, loop->fixedStep, loop->turns);
    if (ran) {
        PageFrameRan(start, emscripten_get_now() - start);
        return;
    }
    emscripten_cancel_main_loop();
    std::unique_ptr<Loop> ended = std::move(Running());
    const int exitCode = ended->finished();
    ended.reset();
    PageRunEnded(exitCode);
}

void OnRefresh() {
    Turn(false);
}

void FrameNow() {
    Turn(true);
}

int RunLoop(Engine& engine, int maxFrames, double fixedStep, std::function<int()> finished) {
    Running() = std::make_unique<Loop>(Loop{&engine, maxFrames, fixedStep, {}, std::move(finished)});
    PageLoopStarted();
    WatchVisibility();
    // 0: at the display's refresh (requestAnimationFrame); true: main's stack stays as it is, and nothing after
    // this call runs.
    emscripten_set_main_loop(&OnRefresh, 0, true);
    return 0;
}
#endif

}  // namespace

int FrameLoop::Run(Engine& engine, int maxFrames, double fixedStep, std::function<int()> finished) {
    return RunLoop(engine, maxFrames, fixedStep, std::move(finished));
}

}  // namespace engine

// The page's visibilitychange listener: one frame now, out of the refresh's turn.
extern "C" EMSCRIPTEN_KEEPALIVE void fabula_frame_now() {
    engine::FrameNow();
}
