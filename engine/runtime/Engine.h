#pragma once
// The engine: owns the scene world, time, routines, scenes and the frame loop.
// One engine is current at a time (tests make their own). A frame runs:
//   input -> Start (pending) -> Update -> routines -> tweens -> LateUpdate
//   -> end-of-frame routines -> destruction -> scene loads -> render
// Extensions (rendering, input, audio, tweens) hook into the phases.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/TypeName.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/RoutineScheduler.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/Time.h"
#include "engine/scene/World.h"

namespace engine {

class Component;

enum class FramePhase { Input, Tweens, Render, FrameEnd };

// Where the last frame's time went, in seconds on the steady clock (whatever
// clock drives the game): update is input, Start, Update, routines, tweens,
// end-of-frame routines, destruction and scene loads; layout is LateUpdate
// (layout groups and scroll lists); render is the Render phase, the
// renderer's present included (Renderer::Stats says how much of it that was).
struct FrameTimings {
    double update = 0;
    double layout = 0;
    double render = 0;
};

// A part of the engine that lives as long as the engine and takes part in the frame.
class EngineExtension {
public:
    virtual ~EngineExtension() = default;
    virtual void OnFramePhase(FramePhase /*phase*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
};

class Engine {
public:
    explicit Engine(std::unique_ptr<Clock> clock = std::make_unique<SteadyClock>());
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    Time& GetTime() { return _time; }
    World& GetWorld() { return _world; }
    RoutineScheduler& Routines() { return _routines; }
    SceneManager& Scenes() { return _scenes; }
    Clock& GetClock() { return *_clock; }

    // Functions run once, in registration order, before the first scene loads.
    static void RegisterBeforeSceneLoad(std::function<void()> hook);
    static void ClearBeforeSceneLoadHooks();
    // Runs the start-up hooks, then loads the start scene (unless a hook asked for another).
    void Boot(int startScene = 0);
    bool Booted() const { return _booted; }

    // One frame, timed by the clock.
    void Step();
    // N frames of exactly `dt` seconds each; the clock must be a ManualClock.
    void StepFrames(int frames, double dt);
    // Runs frames until Quit(), a stop signal (see StopSignal) or `maxFrames`
    // (when > 0). A real-time run (no fixed step) is paced at the target frame
    // rate, waiting on the clock for the rest of each frame's share of a
    // second, whatever the back-end. With a fixed step (> 0; the clock must be
    // a ManualClock) each frame advances exactly that much time and the next
    // follows at once, as fast as the machine goes.
    void Run(int maxFrames = -1, double fixedStep = 0);
    // Run's loop one turn at a time, for a loop that something else drives
    // (a browser page, which must hand control back to the browser between
    // frames). Stops on a stop signal as Run does; false when the run is over
    // (then nothing is stepped), else one frame is stepped and `turns` says
    // when the next one is due.
    struct RunTurns {
        int frames = 0;
        // The clock reading the next frame waits for; none when the next
        // follows at once (a fixed step, or uncapped).
        std::optional<double> nextFrameAt;
    };
    bool RunTurn(int maxFrames, double fixedStep, RunTurns& turns);
    void Quit() { _quitRequested = true; }
    bool QuitRequested() const { return _quitRequested; }

    int TargetFrameRate() const { return _targetFrameRate; }
    void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }
    // Uncapped, a real-time Run starts each frame as soon as the last one is
    // done, whatever the target frame rate says (for measuring, never for
    // play).
    bool Uncapped() const { return _uncapped; }
    void SetUncapped(bool uncapped) { _uncapped = uncapped; }

    // The split of the last completed Step; FrameEnd extensions already see
    // the frame they are in.
    const FrameTimings& LastFrameTimings() const { return _timings; }

    void SetApplicationPaused(bool paused);
    void SetApplicationFocused(bool focused);
    bool ApplicationPaused() const { return _paused; }

    // The extension of type T, made on first use.
    template <class T>
    T& Extension() {
        auto it = _extensions.find(TypeId::Of<T>());
        if (it != _extensions.end()) return static_cast<T&>(*it->second);
        auto created = std::make_unique<T>();
        T& ref = *created;
        _extensionOrder.push_back(created.get());
        _extensions.emplace(TypeId::Of<T>(), std::move(created));
        return ref;
    }
    template <class T>
    T* FindExtension() {
        auto it = _extensions.find(TypeId::Of<T>());
        return it == _extensions.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    template <class T>
    T& AddExtension(std::unique_ptr<T> extension) {
        T& ref = *extension;
        _extensionOrder.push_back(extension.get());
        _extensions[TypeId::Of<T>()] = std::move(extension);
        return ref;
    }

    // Bookkeeping called by components.
    void RegisterForUpdates(Component* component);
    void UnregisterFromUpdates(Component* component);
    void QueueStart(Component* component);
    size_t UpdateListSize() const { return _updateCount; }

private:
    void RunPhase(FramePhase phase);
    void RunStarts();
    void RunUpdates(bool late);
    void CompactUpdateList();

    std::unique_ptr<Clock> _clock;
    Time _time;
    World _world;
    RoutineScheduler _routines;
    SceneManager _scenes;
    std::unordered_map<TypeId, std::unique_ptr<EngineExtension>, TypeIdHash> _extensions;
    std::vector<EngineExtension*> _extensionOrder;

    std::vector<Component*> _updateList;
    size_t _updateCount = 0;
    bool _updateListHasHoles = false;
    bool _iteratingUpdates = false;
    std::vector<Ref<Component>> _pendingStarts;
    std::vector<Ref<Component>> _startingNow;

    double _lastFrameClock = 0;
    bool _booted = false;
    bool _quitRequested = false;
    bool _paused = false;
    int _targetFrameRate = 60;
    bool _uncapped = false;
    FrameTimings _timings;
    Engine* _previous = nullptr;
};

// Registers a function to run before the first scene loads; use at namespace scope:
//   FABULA_BEFORE_SCENE_LOAD(MyStartupHook);
#define FABULA_BEFORE_SCENE_LOAD_CONCAT2(a, b) a##b
#define FABULA_BEFORE_SCENE_LOAD_CONCAT(a, b) FABULA_BEFORE_SCENE_LOAD_CONCAT2(a, b)
// clang-format off
#define FABULA_BEFORE_SCENE_LOAD(fn)                                                                  \
    namespace {                                                                                       \
    const bool FABULA_BEFORE_SCENE_LOAD_CONCAT(fabulaStartupHook_, __LINE__) =                       \
        (::engine::Engine::RegisterBeforeSceneLoad(fn), true);                                        \
    }
// clang-format on

}  // namespace engine
