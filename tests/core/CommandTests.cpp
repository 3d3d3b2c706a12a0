/*
 * Runs command sequences and coroutine waits on an engine whose clock moves only when a test steps
 * it. Step commands append their ids to one shared list, so both the order of a sequence and the
 * point where it stopped can be read back. A sequence does its work inside Create, while its
 * object goes away in the next stepped frame, so the tests check results first and destruction
 * after a step. The last test boots a complete app through a harness and follows a scene change.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/Inject.h"
#include "core/SceneLoaderService.h"
#include "core/SequenceCommand.h"
#include "core/WaitAsyncOperationIsDone.h"
#include "core/WaitUntilWithTimeout.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "testing/AppHarness.h"

namespace command_test {

// A function-local static lets commands built inside a sequence reach the list without being
// handed it. It outlives each test, which is why SetUp clears it.
std::vector<int>& Executed() {
    static std::vector<int> executed;
    return executed;
}

class StepCommand : public core::BaseCommand {
public:
    StepCommand(int id, bool succeed) : _id(id), _succeed(succeed) {}
    void Execute() override {
        // The id is stored before completion is dispatched, so it is in the list even for a step
        // that fails.
        Executed().push_back(_id);
        DispatchComplete(_succeed);
    }
    std::string ToString() const override { return "Step" + std::to_string(_id); }

private:
    int _id;
    bool _succeed;
};

class ThreeSteps : public core::SequenceCommand {
public:
    ThreeSteps() {
        AddCommand(std::make_shared<StepCommand>(1, true));
        AddCommand(std::make_shared<StepCommand>(2, secondSucceeds));
        AddCommand(std::make_shared<StepCommand>(3, true));
    }
    // Create passes no arguments, so the outcome of step 2 comes in through this static. It is
    // read in the constructor and must be set before Create; it also keeps its value between
    // tests.
    static inline bool secondSucceeds = true;
};

class Waiter : public engine::Component {};

}  // namespace command_test

FABULA_INJECTION(command_test::ThreeSteps, { inject.Base<core::SequenceCommand>(); });

namespace {

using namespace command_test;

class CommandTest : public ::testing::Test {
protected:
    void SetUp() override { Executed().clear(); }
    engine::Engine engine{std::make_unique<engine::ManualClock>()};
    engine::ScopedLogCapture log;
};

TEST_F(CommandTest, ASequenceRunsEveryCommandAndDestroysItself) {
    ThreeSteps::secondSucceeds = true;
    // The Ref turns false once its object is destroyed. Until a frame is stepped it still reaches
    // the finished sequence, so the name can be checked.
    engine::Ref<ThreeSteps> sequence(core::SequenceCommand::Create<ThreeSteps>());
    EXPECT_EQ(Executed(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(log->CountContaining("Next command => "), 3u);
    EXPECT_TRUE(log->Contains("Next command => Step2"));
    EXPECT_EQ(sequence->GetGameObject()->Name(), "SequenceCommand");
    engine.StepFrames(1, 0.1);
    EXPECT_FALSE(sequence);
}

TEST_F(CommandTest, AFailedCommandStopsTheSequence) {
    ThreeSteps::secondSucceeds = false;
    engine::Ref<ThreeSteps> sequence(core::SequenceCommand::Create<ThreeSteps>());
    // Step 2 is listed because it ran and then reported failure; step 3 is never started.
    EXPECT_EQ(Executed(), (std::vector<int>{1, 2}));
    engine.StepFrames(1, 0.1);
    EXPECT_FALSE(sequence);
}

TEST_F(CommandTest, AnEmptySequenceDestroysItselfAtOnce) {
    engine::Ref<core::SequenceCommand> sequence(core::SequenceCommand::Create<core::SequenceCommand>());
    EXPECT_TRUE(sequence->GetGameObject()->IsDestroyQueued());
    engine.StepFrames(1, 0.1);
    EXPECT_FALSE(sequence);
}

TEST_F(CommandTest, WaitUntilWithTimeoutGivesUpAfterItsGameTime) {
    auto* owner = engine::GameObject::Create("W")->AddComponent<Waiter>();
    core::OperationResult result;
    result.SetError(core::OperationError{"stale"});
    bool done = false;
    // The lambda stays in a named local because the coroutine reaches its captures through the
    // lambda object, which has to live as long as the coroutine runs.
    auto routine = [&]() -> engine::Routine {
        // The condition means "keep waiting while this holds", so a constant true can end only by
        // the timeout.
        co_await core::WaitUntilWithTimeout([] { return true; }, 1.0f, &result);
        done = true;
    };
    owner->StartCoroutine(routine());
    EXPECT_TRUE(result.Success());  // reset at construction
    // Nine frames of 0.1 give about 0.9 seconds, short of the limit of 1. Two more give about 1.1,
    // which leaves room for rounding.
    engine.StepFrames(9, 0.1);
    EXPECT_FALSE(done);
    engine.StepFrames(2, 0.1);
    EXPECT_TRUE(done);
    ASSERT_FALSE(result.Success());
    EXPECT_EQ(result.Error()->message, "Operation timed out");
}

TEST_F(CommandTest, WaitUntilWithTimeoutEndsWhenTheConditionStopsHolding) {
    auto* owner = engine::GameObject::Create("W")->AddComponent<Waiter>();
    core::OperationResult result;
    bool done = false;
    auto routine = [&]() -> engine::Routine {
        co_await core::WaitUntilWithTimeout([] { return false; }, 1.0f, &result);
        done = true;
    };
    owner->StartCoroutine(routine());
    engine.StepFrames(1, 0.1);
    EXPECT_TRUE(done);
    EXPECT_TRUE(result.Success());
}

TEST_F(CommandTest, WaitAsyncOperationIsDoneEndsWithTheOperation) {
    auto* owner = engine::GameObject::Create("W")->AddComponent<Waiter>();
    auto op = std::make_shared<engine::AsyncOperation>();
    bool done = false;
    auto routine = [&]() -> engine::Routine {
        co_await core::WaitAsyncOperationIsDone(op);
        done = true;
    };
    owner->StartCoroutine(routine());
    engine.StepFrames(3, 0.1);
    EXPECT_FALSE(done);
    op->Complete();
    engine.StepFrames(1, 0.1);
    EXPECT_TRUE(done);
}

TEST(SceneLoaderTest, LoadingTheCurrentSceneDoesNothingAndAnotherSceneIsLoaded) {
    // The build list has to be in place before the app boots, hence the hook. Its two entries
    // become scene indexes 0 and 1.
    fabula_testing::AppHarness harness({.beforeBoot = [](engine::Engine& e) {
        e.Scenes().SetBuildList({"missing/First", "missing/Second"});
    }});
    harness.StepUntilRunning();
    auto* loader = core::App::Get<core::SceneLoaderService>();
    ASSERT_NE(loader, nullptr);
    loader->Load(0);
    EXPECT_FALSE(harness.Engine().Scenes().HasPendingLoad());
    loader->Load(1);
    // The loader reports the new index at once, while the engine's active scene is checked only
    // after some frames.
    EXPECT_EQ(loader->CurrentLoadedScene(), 1);
    harness.Step(6);
    EXPECT_EQ(harness.Engine().Scenes().ActiveSceneIndex(), 1);
    EXPECT_TRUE(harness.AllSubsystemsRunning());  // the App object survives the change
}

}  // namespace
