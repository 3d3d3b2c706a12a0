// Engine::Run: how a run is paced and what ends it.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <thread>

#include "engine/base/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/StopSignal.h"
#include "engine/scene/GameObject.h"

namespace {

using engine::Engine;
using engine::ManualClock;

struct PaceCase {
    const char* name;
    double fixedStep;
    bool uncapped;
    double clockAfter;  // where the clock stands after six frames at 30 per second
};

TEST(FrameLoopTest, RealTimeRunsWaitOutEachFrameAndFixedStepsDoNot) {
    const PaceCase cases[] = {
        {"real time: each frame waits for its thirtieth of a second", 0, false, 6.0 / 30},
        {"fixed step: each frame moves the clock by the step alone", 0.01, false, 0.06},
        {"uncapped real time: no frame waits", 0, true, 0},
    };
    for (const auto& c : cases) {
        Engine engine(std::make_unique<ManualClock>());
        engine.SetTargetFrameRate(30);
        engine.SetUncapped(c.uncapped);
        engine.Boot();
        engine.Run(6, c.fixedStep);
        EXPECT_EQ(engine.GetTime().FrameCount(), 6u) << c.name;
        EXPECT_NEAR(engine.GetClock().NowSeconds(), c.clockAfter, 1e-9) << c.name;
    }
}

// Raises a signal at the process from its Update, as a user's Ctrl-C would.
class Raiser : public engine::Component {
public:
    int signal = SIGTERM;
    uint64_t atFrame = 3;

protected:
    void Update() override {
        if (Engine::Current().GetTime().FrameCount() == atFrame) std::raise(signal);
    }
};

TEST(FrameLoopTest, AStopSignalEndsTheRunAfterTheFrameItArrivedIn) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        engine::ScopedLogCapture log;
        engine::StopSignal stop;
        Engine engine(std::make_unique<ManualClock>());
        engine.Boot();
        engine::GameObject::Create("Raiser")->AddComponent<Raiser>()->signal = signal;
        engine.Run(100, 0.01);
        EXPECT_EQ(engine.GetTime().FrameCount(), 3u) << engine::StopSignal::Name(signal);
        EXPECT_TRUE(engine.QuitRequested());
        EXPECT_TRUE(log->Contains(engine::LogLevel::Info,
                                  std::string("Engine: ") + engine::StopSignal::Name(signal) + " received; stopping"));
    }
}

// Spends a set time in Update and another in LateUpdate.
class Sleeper : public engine::Component {
public:
    std::chrono::milliseconds update{0}, lateUpdate{0};

protected:
    void Update() override { std::this_thread::sleep_for(update); }
    void LateUpdate() override { std::this_thread::sleep_for(lateUpdate); }
};

TEST(FrameLoopTest, TheFrameSplitPutsLateUpdateUnderLayout) {
    Engine engine(std::make_unique<ManualClock>());
    engine.Boot();
    auto* sleeper = engine::GameObject::Create("Sleeper")->AddComponent<Sleeper>();
    sleeper->update = std::chrono::milliseconds(2);
    sleeper->lateUpdate = std::chrono::milliseconds(8);
    engine.StepFrames(2, 0.01);  // Start runs in the first
    // Sleeping lasts at least as long as asked, so only the lower bounds are sure.
    EXPECT_GE(engine.LastFrameTimings().update, 0.002);
    EXPECT_GE(engine.LastFrameTimings().layout, 0.008);
}

}  // namespace
