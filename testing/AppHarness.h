#pragma once
// Boots the real App headlessly on the engine's deterministic stepper, so
// tests can check behaviour inside a running system:
//
//   fabula_testing::AppHarness harness({.extend = [](core::App& app) {
//       app.AddSubsystem<fabula_testing::TestSubsystem>()->Add<MyFakeService>();
//   }});
//   harness.StepUntilRunning();
//   harness.Log().Contains("Failed to find GameLoader");
//
// The log is captured from construction on. (The namespace is not `testing`,
// which GoogleTest owns.)
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/App.h"
#include "core/ISettings.h"
#include "core/Subsystem.h"
#include "engine/base/Log.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Engine.h"

namespace fabula_testing {

// A subsystem for services a test brings along.
class TestSubsystem : public core::Subsystem {
public:
    template <class T>
    T* Add() {
        return AddService<T>();
    }
};

class AppHarness {
public:
    struct Options {
        // Settings assets for a "Settings" object in the first scene; none: no such object.
        std::vector<std::shared_ptr<core::SettingsAsset>> settings{};
        bool settingsObject = false;  // create the "Settings" object even with no assets
        // Runs at the end of the start-up hook (add test subsystems and services here).
        std::function<void(core::App&)> extend{};
        // Runs before Boot (set a build list, a content root ...).
        std::function<void(engine::Engine&)> beforeBoot{};
        // Declared services the subsystems do not create (full class names), for
        // a test that brings its own stand-in under the same interface.
        std::vector<std::string> leaveOut{};
        double frameSeconds = 1.0 / 30.0;
        int startScene = 0;
    };

    AppHarness();
    explicit AppHarness(Options options);
    ~AppHarness();
    AppHarness(const AppHarness&) = delete;
    AppHarness& operator=(const AppHarness&) = delete;

    engine::Engine& Engine() { return *_engine; }
    engine::ManualClock& Clock() { return *_clock; }
    core::App& App() { return *core::App::Instance(); }
    engine::MemoryLogSink& Log() { return *_log; }

    void Step(int frames = 1);
    // Steps until every subsystem is Running (or maxFrames passed); the frames stepped.
    int StepUntilRunning(int maxFrames = 100);
    bool AllSubsystemsRunning() const;

private:
    engine::ScopedLogCapture _log;
    Options _options;
    engine::ManualClock* _clock = nullptr;
    std::unique_ptr<engine::Engine> _engine;
};

}  // namespace fabula_testing
