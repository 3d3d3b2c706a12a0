// Engine::Run: how a run is paced and what ends it.
#include <gtest/gtest.h>

#include <csignal>
#include <memory>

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
    double clockAfter;  // where the clock stands after six frames at 30 per second
};

TEST(FrameLoopTest, RealTimeRunsWaitOutEachFrameAndFixedStepsDoNot) {
    const PaceCase cases[] = {
        {"real time: each frame waits for its thirtieth of a second", 0, 6.0 / 30},
        {"fixed step: each frame moves the clock by the step alone", 0.01, 0.06},
    };
    for (const auto& c : cases) {
        Engine engine(std::make_unique<ManualClock>());
        engine.SetTargetFrameRate(30);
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
    for (int signal : {SIGINT, SIGTERM}) {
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

}  // namespace
