/*
 * Runs coroutines on the engine's frame loop: a routine started on a component executes at once up
 * to its first co_await, and stepping frames resumes it when its wait is over. The fixture
 * supplies one engine, one object and one host component, and the tests follow progress through a
 * log, step counters or recorded times. They cover waits on frames, time, predicates and custom
 * instructions, nesting, and the ways a routine ends: by finishing, by being stopped, with its
 * owner, or through an exception.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"

namespace {

using namespace engine;

class Host : public Component {};

class CountDown : public CustomYieldInstruction {
public:
    explicit CountDown(int checks) : _left(checks) {}
    // Decrements before comparing, so a count of 3 answers true, true, false and the wait ends on
    // the third check.
    bool KeepWaiting() override { return --_left > 0; }

private:
    int _left;
};

class RoutineTest : public ::testing::Test {
protected:
    // Must stay first: members initialise in declaration order, and the object and component below
    // are created under this engine.
    Engine engine{std::make_unique<ManualClock>()};
    GameObject* go = GameObject::Create("Host");
    Host* host = go->AddComponent<Host>();
    std::vector<std::string> log;
};

TEST_F(RoutineTest, FirstStepRunsInsideStartAndLaterStepsOncePerFrame) {
    auto routine = [this]() -> Routine {
        log.push_back("step0");
        co_await NextFrame();
        log.push_back("step1");
        co_await NextFrame();
        log.push_back("step2");
    };
    RoutineHandle h = host->StartCoroutine(routine());
    EXPECT_EQ(log, std::vector<std::string>{"step0"});
    engine.StepFrames(1, 0.1);
    EXPECT_EQ(log.size(), 2u);
    engine.StepFrames(1, 0.1);
    EXPECT_EQ(log.size(), 3u);
    // The third step ran off the end of the body, which ends the routine.
    EXPECT_FALSE(engine.Routines().IsRunning(h));
}

TEST_F(RoutineTest, WaitsOnGameTimeRealTimeAndPredicates) {
    bool flag = false;
    // -1 means "not resumed yet", since neither clock goes below zero here.
    double gameDone = -1, realDone = -1, untilDone = -1, whileDone = -1;
    auto& time = engine.GetTime();
    // Capturing lambdas must outlive their routines, so they are named here.
    auto onGameTime = [&]() -> Routine {
        co_await WaitForSeconds(1.0f);
        gameDone = time.GameTime();
    };
    auto onRealTime = [&]() -> Routine {
        co_await WaitForSecondsRealtime(0.5f);
        realDone = time.RealtimeSinceStartup();
    };
    auto onUntil = [&]() -> Routine {
        co_await WaitUntil([&] { return flag; });
        untilDone = time.GameTime();
    };
    auto onWhile = [&]() -> Routine {
        co_await WaitWhile([&] { return !flag; });
        whileDone = time.GameTime();
    };
    host->StartCoroutine(onGameTime());
    host->StartCoroutine(onRealTime());
    host->StartCoroutine(onUntil());
    host->StartCoroutine(onWhile());
    time.SetTimeScale(0.5f);  // game time runs at half speed; real time does not
    engine.StepFrames(10, 0.1);
    // Ten frames at half speed make 10 * 0.1 * 0.5 = 0.5 of game time, short of the 1.0 awaited;
    // real time reached 0.5 on the fifth frame.
    EXPECT_LT(gameDone, 0);
    EXPECT_NEAR(realDone, 0.5, 1e-6);
    flag = true;
    engine.StepFrames(1, 0.1);
    // The eleventh frame lifts game time from 0.5 to 0.55, and both predicates see the new flag in
    // it.
    EXPECT_NEAR(untilDone, 0.55, 1e-5);
    EXPECT_NEAR(whileDone, 0.55, 1e-5);
    engine.StepFrames(10, 0.1);
    EXPECT_NEAR(gameDone, 1.0, 1e-5);
}

TEST_F(RoutineTest, CustomWaitsAndNestedRoutines) {
    auto child = [this]() -> Routine {
        log.push_back("child-start");
        co_await NextFrame();
        log.push_back("child-end");
    };
    auto parent = [&]() -> Routine {
        co_await CountDown(3);
        log.push_back("after-countdown");
        co_await child();
        log.push_back("after-child");
    };
    host->StartCoroutine(parent());
    engine.StepFrames(2, 0.1);
    EXPECT_TRUE(log.empty());
    engine.StepFrames(1, 0.1);
    // The third check ends the countdown, and the child's first step runs in that same frame.
    EXPECT_EQ(log, (std::vector<std::string>{"after-countdown", "child-start"}));
    engine.StepFrames(2, 0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"after-countdown", "child-start", "child-end", "after-child"}));
}

TEST_F(RoutineTest, StopsWithItsOwnerAndNeverResumesOnADeadObject) {
    int steps = 0;
    auto forever = [&]() -> Routine {
        for (;;) {
            ++steps;
            co_await NextFrame();
        }
    };
    host->StartCoroutine(forever());
    engine.StepFrames(2, 0.1);
    // One step inside StartCoroutine plus one in each of two frames.
    EXPECT_EQ(steps, 3);
    go->SetActive(false);  // deactivation stops the routine for good
    go->SetActive(true);
    engine.StepFrames(2, 0.1);
    EXPECT_EQ(steps, 3);

    host->StartCoroutine(forever());
    EXPECT_EQ(engine.Routines().Count(), 1u);
    Destroy(go);  // the object lives to the end of this frame, so one more step runs
    engine.StepFrames(3, 0.1);
    // Starting again makes 4, the frame in which the object is still alive makes 5, and the other
    // two add nothing.
    EXPECT_EQ(steps, 5);
    EXPECT_EQ(engine.Routines().Count(), 0u);
}

TEST_F(RoutineTest, StopCoroutineAndSelfDestructionInsideAStep) {
    int steps = 0;
    auto forever = [&]() -> Routine {
        for (;;) {
            ++steps;
            co_await NextFrame();
        }
    };
    RoutineHandle h = host->StartCoroutine(forever());
    host->StopCoroutine(h);
    engine.StepFrames(2, 0.1);
    // The only step is the one that ran inside StartCoroutine.
    EXPECT_EQ(steps, 1);

    // A routine that destroys its own object immediately must not be resumed afterwards.
    auto selfDestruct = [&]() -> Routine {
        co_await NextFrame();
        DestroyImmediate(go);
        ++steps;
        co_await NextFrame();
        ++steps;
    };
    host->StartCoroutine(selfDestruct());
    engine.StepFrames(3, 0.1);
    // The count goes from 1 to 2 because the step in progress runs on to its next co_await; the
    // last increment is never reached.
    EXPECT_EQ(steps, 2);
}

TEST_F(RoutineTest, ExceptionInAStepIsLoggedAndEndsTheRoutine) {
    ScopedLogCapture capture;
    // This lambda can be a temporary because it captures nothing that the routine would read after
    // the statement ends.
    host->StartCoroutine([]() -> Routine {
        co_await NextFrame();
        throw std::runtime_error("boom");
    }());
    engine.StepFrames(1, 0.1);
    EXPECT_TRUE(capture->Contains(LogLevel::Error, "boom"));
    EXPECT_EQ(engine.Routines().Count(), 0u);
}

TEST_F(RoutineTest, EndOfFrameRunsAfterLateUpdateInTheSameFrame) {
    uint64_t frameSeen = 0;
    auto atEnd = [&]() -> Routine {
        co_await WaitForEndOfFrame();
        frameSeen = engine.GetTime().FrameCount();
    };
    host->StartCoroutine(atEnd());
    engine.StepFrames(1, 0.1);
    EXPECT_EQ(frameSeen, 1u);
}

}  // namespace
