#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/DelayedCallService.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"

namespace delayed_test {
class Owner : public engine::Component {
public:
    void Fire() { ++fired; }
    int fired = 0;
};
}  // namespace delayed_test

namespace {

using core::DelayedCallback;
using delayed_test::Owner;

class DelayedCallTest : public ::testing::Test {
protected:
    engine::Engine engine{std::make_unique<engine::ManualClock>()};
    core::DelayedCallService* service = engine::GameObject::Create("App")->AddComponent<core::DelayedCallService>();
    std::vector<std::string> calls;
    engine::ScopedLogCapture log;

    DelayedCallback Named(const char* name) {
        return DelayedCallback(&calls, name, [this, name] { calls.push_back(name); });
    }
    void Frame(double dt = 0.1) { engine.StepFrames(1, dt); }
    double Now() { return engine.GetTime().RealtimeSinceStartup(); }
};

TEST_F(DelayedCallTest, FiresAtTheFirstPassAtOrAfterTheDueTime) {
    engine.StepFrames(1, 10.0);  // real time 10, game time clamped
    ASSERT_DOUBLE_EQ(Now(), 10.0);
    service->DelayedCall(1, Named("f"), false);
    engine.StepFrames(1, 0.5);
    EXPECT_TRUE(calls.empty());
    engine.StepFrames(1, 0.5);  // 11.0
    EXPECT_EQ(calls, std::vector<std::string>{"f"});
    engine.StepFrames(3, 0.5);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(service->DalayedCallsCount, 0);
}

TEST_F(DelayedCallTest, ZeroDelayFiresAtTheNextPassNotWithinTheCall) {
    Frame();
    service->DelayedCall(0, Named("f"), false);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(service->DalayedCallsCount, 1);
    Frame();
    EXPECT_EQ(calls, std::vector<std::string>{"f"});
}

TEST_F(DelayedCallTest, DueCallsFireInQueueOrderWhateverTheirDueTimes) {
    Frame();
    service->DelayedCall(0.5f, Named("late-due"), false);
    service->DelayedCall(0.1f, Named("early-due"), false);
    service->DoInMainThread(Named("main"));
    engine.StepFrames(1, 1.0);
    EXPECT_EQ(calls, (std::vector<std::string>{"late-due", "early-due", "main"}));
}

TEST_F(DelayedCallTest, CallsQueuedByACallbackWithZeroDelayFireInTheSamePass) {
    Frame();
    service->DoInMainThread(DelayedCallback(&calls, "outer", [this] {
        calls.push_back("outer");
        service->DoInMainThread(Named("inner"));
    }));
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(DelayedCallTest, RemovingACallbackDropsAllItsPendingCalls) {
    for (int i = 0; i < 3; ++i) service->DelayedCall(1, Named("f"), false);
    service->DelayedCall(1, Named("g"), false);
    service->RemoveDelayedCallsTo(Named("f"));
    ASSERT_EQ(service->PendingCalls().size(), 1u);
    EXPECT_EQ(service->DalayedCallsCount, 1);
    engine.StepFrames(1, 2.0);
    EXPECT_EQ(calls, std::vector<std::string>{"g"});
}

TEST_F(DelayedCallTest, MemberCallbacksAreRemovedByAnEqualOne) {
    auto* owner = engine::GameObject::Create("Owner")->AddComponent<Owner>();
    service->DelayedCall(0, {owner, &Owner::Fire}, true);
    service->DelayedCall(0, {owner, &Owner::Fire}, true);
    service->RemoveDelayedCallsTo({owner, &Owner::Fire});
    Frame();
    EXPECT_EQ(owner->fired, 0);
}

TEST_F(DelayedCallTest, GoneOwnersAreSkippedWithCheckNullAndCalledWithout) {
    auto* owner = engine::GameObject::Create("Owner")->AddComponent<Owner>();
    service->DelayedCall(0, DelayedCallback(owner, "skipped", [this] { calls.push_back("skipped"); }), true);
    service->DelayedCall(0, DelayedCallback(owner, "called", [this] { calls.push_back("called"); }), false);
    engine::DestroyImmediate(owner->GetGameObject());
    Frame();
    EXPECT_EQ(calls, std::vector<std::string>{"called"});
    EXPECT_EQ(log->CountContaining("sorry delay call listener are unavailable at the moment"), 1u);
}

TEST_F(DelayedCallTest, MemberCallsOnADestroyedObjectAreDroppedAndAbsentCallbacksLogged) {
    auto* owner = engine::GameObject::Create("Owner")->AddComponent<Owner>();
    service->DelayedCall(0, {owner, &Owner::Fire}, false);
    service->DelayedCall(0, DelayedCallback(), false);
    engine::DestroyImmediate(owner->GetGameObject());
    Frame();
    EXPECT_EQ(log->CountContaining("sorry delay call listener are unavailable at the moment"), 2u);
}

TEST_F(DelayedCallTest, RealTimeRunsOnWhileTheGameIsPausedOrSlowed) {
    engine.GetTime().SetTimeScale(0);
    service->DelayedCall(1, Named("f"), false);
    engine.StepFrames(11, 0.1);
    EXPECT_EQ(calls, std::vector<std::string>{"f"});
}

TEST_F(DelayedCallTest, AThrowingCallbackEndsThePassAndTheRestFireNextFrame) {
    service->DoInMainThread(DelayedCallback(&calls, "throws", [] { throw std::runtime_error("boom"); }));
    service->DoInMainThread(Named("after"));
    Frame();
    EXPECT_TRUE(calls.empty());
    Frame();
    EXPECT_EQ(calls, std::vector<std::string>{"after"});
}

}  // namespace
