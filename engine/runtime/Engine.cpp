/*
 * Drives the game frame by frame: Boot loads the first scene, and Run, RunTurn or StepFrames then
 * call Step, which carries one frame through components, routines, extensions and scene changes.
 * Components live in an update list where each one knows its own index, so removal is direct, and
 * newly enabled ones wait in a separate queue for their Start. Callbacks may add or remove
 * components at any moment, so the loops here work on snapshots, swapped buffers or holes that are
 * closed later. Engines nest: a new one becomes current, and its destructor hands that place back.
 */
#include "engine/runtime/Engine.h"

#include <exception>

#include "engine/base/Log.h"
#include "engine/runtime/StopSignal.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
Engine* g_current = nullptr;

// A function-local static is built on first call, so hooks registered by static initializers in
// other source files find a live vector, whatever order those files initialize in.
std::vector<std::function<void()>>& StartupHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

// Keeps one component's exception from ending the frame for the rest: it is logged and the
// caller's loop goes on. Only types derived from std::exception are caught.
template <class F>
void Guarded(const char* what, Component* c, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error("Exception in {0} of '{1}': {2}", what, c->Name(), e.what());
    }
}
}  // namespace

Engine::Engine(std::unique_ptr<Clock> clock)
    : _clock(std::move(clock)), _routines(_time), _scenes(_world), _previous(g_current) {
    g_current = this;
    // Without this reading the first Step would measure its delta from clock zero.
    _lastFrameClock = _clock->NowSeconds();
}

Engine::~Engine() {
    // Routines go before the objects they may be working on. The second Clear drops any that were
    // started while the world was being torn down.
    _routines.Clear();
    _world.DestroyAll();
    _routines.Clear();
    // Extensions go in reverse order of creation: later ones may use earlier ones.
    while (!_extensionOrder.empty()) {
        // The map is keyed by type, so the entry is looked up by pointer; erasing it destroys the
        // extension.
        EngineExtension* last = _extensionOrder.back();
        _extensionOrder.pop_back();
        for (auto it = _extensions.begin(); it != _extensions.end(); ++it)
            if (it->second.get() == last) {
                _extensions.erase(it);
                break;
            }
    }
    // Engines must end in reverse order of creation: with A made first and B second, destroying B
    // makes A current again.
    g_current = _previous;
}

Engine& Engine::Current() {
    if (!g_current) {
        Log::Error("No engine is running");
        std::terminate();
    }
    return *g_current;
}

bool Engine::HasCurrent() {
    return g_current != nullptr;
}

void Engine::RegisterBeforeSceneLoad(std::function<void()> hook) {
    // The list is shared by all engines and Boot does not empty it, so each engine that boots runs
    // the hooks again.
    StartupHooks().push_back(std::move(hook));
}

void Engine::ClearBeforeSceneLoadHooks() {
    StartupHooks().clear();
}

void Engine::Boot(int startScene) {
    if (_booted) return;
    // Set before the hooks run, so a hook that calls Boot returns at once.
    _booted = true;
    _scenes.SetInitialScene(startScene);
    for (auto& hook : StartupHooks()) hook();
    // A hook may have asked for another scene; that request wins over the start scene.
    if (!_scenes.HasPendingLoad()) _scenes.LoadImmediately(startScene);
    _scenes.ProcessPending();
    _scenes.ProcessPendingUnloads();
    // Time spent in hooks and loading is kept out of the first frame's delta.
    _lastFrameClock = _clock->NowSeconds();
}

void Engine::RegisterForUpdates(Component* component) {
    if (component->_updateIndex >= 0) return;
    component->_updateIndex = static_cast<int>(_updateList.size());
    _updateList.push_back(component);
    ++_updateCount;
}

void Engine::UnregisterFromUpdates(Component* component) {
    int index = component->_updateIndex;
    if (index < 0) return;
    // Leaves a hole instead of shifting entries, since RunUpdates may be walking the list and
    // other components rely on their stored index.
    _updateList[static_cast<size_t>(index)] = nullptr;
    component->_updateIndex = -1;
    --_updateCount;
    _updateListHasHoles = true;
    if (!_iteratingUpdates) CompactUpdateList();
}

void Engine::CompactUpdateList() {
    if (!_updateListHasHoles) return;
    size_t out = 0;
    // Packs in place and keeps the order; `out` never passes the read position. [A, null, C]
    // becomes [A, C], with C's index going from 2 to 1.
    for (Component* c : _updateList) {
        if (!c) continue;
        c->_updateIndex = static_cast<int>(out);
        _updateList[out++] = c;
    }
    _updateList.resize(out);
    _updateListHasHoles = false;
}

void Engine::QueueStart(Component* component) {
    _pendingStarts.emplace_back(component);
}

void Engine::RunStarts() {
    // Start may enable more components; their Start runs in this same pass.
    while (!_pendingStarts.empty()) {
        _startingNow.clear();
        // The swap leaves the queue empty, so a Start that queues more appends to a vector that is
        // not being walked.
        std::swap(_startingNow, _pendingStarts);
        for (auto& ref : _startingNow)
            if (Component* c = ref.Get()) Guarded("Start", c, [c] { c->RunStart(); });
    }
}

void Engine::RunUpdates(bool late) {
    _iteratingUpdates = true;
    // The count is fixed up front: a component registered during this pass is appended beyond it
    // and waits for the next pass.
    size_t count = _updateList.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = _updateList[i];
        if (!c || !c->_startCalled) continue;
        if (late)
            Guarded("LateUpdate", c, [c] { c->LateUpdate(); });
        else
            Guarded("Update", c, [c] { c->Update(); });
    }
    _iteratingUpdates = false;
    CompactUpdateList();
}

void Engine::RunPhase(FramePhase phase) {
    // The size is read again each round, so an extension first made during a phase still takes
    // part in that phase.
    for (size_t i = 0; i < _extensionOrder.size(); ++i) _extensionOrder[i]->OnFramePhase(phase);
}

void Engine::Step() {
    using Stamp = std::chrono::steady_clock;
    // Timings use the steady clock directly, because a ManualClock stands still within a frame.
    auto seconds = [](Stamp::duration d) { return std::chrono::duration<double>(d).count(); };
    const Stamp::time_point start = Stamp::now();
    double now = _clock->NowSeconds();
    double delta = now - _lastFrameClock;
    _lastFrameClock = now;
    _time.BeginFrame(delta);

    RunPhase(FramePhase::Input);
    RunStarts();
    RunUpdates(false);
    _routines.ResumeFrame();
    RunPhase(FramePhase::Tweens);
    const Stamp::time_point layoutStart = Stamp::now();
    RunUpdates(true);
    const Stamp::time_point layoutEnd = Stamp::now();
    _routines.ResumeEndOfFrame();
    _world.FlushDestroyQueue(_time.GameTime());
    _scenes.ProcessPending();
    const Stamp::time_point renderStart = Stamp::now();
    RunPhase(FramePhase::Render);
    const Stamp::time_point renderEnd = Stamp::now();
    // Update is the two stretches around LateUpdate. With stamps at 0, 4, 6 and 7 ms, update is 4
    // + 1 = 5 ms and layout 2 ms. FrameEnd and the unloads after it count in none of the figures.
    _timings.update = seconds((layoutStart - start) + (renderStart - layoutEnd));
    _timings.layout = seconds(layoutEnd - layoutStart);
    _timings.render = seconds(renderEnd - renderStart);
    RunPhase(FramePhase::FrameEnd);
    _scenes.ProcessPendingUnloads();
}

void Engine::StepFrames(int frames, double dt) {
    auto* manual = dynamic_cast<ManualClock*>(_clock.get());
    if (!manual) {
        Log::Error("StepFrames needs the engine to run on a ManualClock");
        return;
    }
    for (int i = 0; i < frames && !_quitRequested; ++i) {
        // The clock moves before Step, so Step finds `dt` as its delta.
        manual->Advance(dt);
        Step();
    }
}

void Engine::Run(int maxFrames, double fixedStep) {
    RunTurns turns;
    while (RunTurn(maxFrames, fixedStep, turns))
        if (turns.nextFrameAt) _clock->WaitUntil(*turns.nextFrameAt);
}

bool Engine::RunTurn(int maxFrames, double fixedStep, RunTurns& turns) {
    auto* manual = dynamic_cast<ManualClock*>(_clock.get());
    if (fixedStep > 0 && !manual) {
        Log::Error("Run with a fixed step needs the engine to run on a ManualClock");
        return false;
    }
    // A `maxFrames` of 0 or less sets no limit.
    if (_quitRequested || (maxFrames > 0 && turns.frames >= maxFrames)) return false;
    if (int signal = StopSignal::Received()) {
        Log::Info("Engine: {0} received; stopping", StopSignal::Name(signal));
        Quit();
        return false;
    }
    double frameStart = _clock->NowSeconds();
    if (fixedStep > 0) manual->Advance(fixedStep);
    Step();
    ++turns.frames;
    turns.nextFrameAt.reset();
    // Due time counts from the frame's start, so work eats into the wait. At 50 fps a frame begun
    // at 10.00 makes the next due at 10.02; if it ends at 10.03 the wait returns at once, and the
    // lost time is not caught up.
    if (fixedStep <= 0 && _targetFrameRate > 0 && !_uncapped) turns.nextFrameAt = frameStart + 1.0 / _targetFrameRate;
    return true;
}

void Engine::SetApplicationPaused(bool paused) {
    _paused = paused;
    // Handlers may change the update list, so a copy of Refs is walked and those that no longer
    // resolve are skipped.
    std::vector<Ref<Component>> targets(_updateList.begin(), _updateList.end());
    for (auto& ref : targets)
        if (Component* c = ref.Get()) Guarded("OnApplicationPause", c, [&] { c->OnApplicationPause(paused); });
    for (auto* ext : _extensionOrder) ext->OnApplicationPause(paused);
}

void Engine::SetApplicationFocused(bool focused) {
    // Unlike pausing, focus is neither stored nor passed to extensions.
    std::vector<Ref<Component>> targets(_updateList.begin(), _updateList.end());
    for (auto& ref : targets)
        if (Component* c = ref.Get()) Guarded("OnApplicationFocus", c, [&] { c->OnApplicationFocus(focused); });
}

}  // namespace engine
