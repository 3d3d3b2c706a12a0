/*
 * Drives the delayed call queue one frame at a time with a manual clock. Callbacks write names
 * into a shared list, so the tests can tell which calls were made, in what order and in which
 * frame. Each frame makes one pass over the queue, and a call is due by real time, not game time.
 * Whether a queued call is still made is decided in that pass, from the state of the callback's
 * owner and the checkNull flag.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/DelayedCallService.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"

namespace delayed_test {
class Owner : public engine::Component {
public:
    void Fire() {
        ++fired;
        // The list is optional: the removal test leaves it null and reads only the counter.
        if (calls) calls->push_back("fired");
    }
    int fired = 0;
    std::vector<std::string>* calls = nullptr;
};
}  // namespace delayed_test

namespace {

using core::DelayedCallback;
using delayed_test::Owner;

class DelayedCallTest : public ::testing::Test {
protected:
    engine::Engine engine{std::make_unique<engine::ManualClock>()};
    // Created after the engine above, since members are initialised in the order they are declared
    // and the object needs an engine to live in.
    core::DelayedCallService* service = engine::GameObject::Create("App")->AddComponent<core::DelayedCallService>();
    std::vector<std::string> calls;
    engine::ScopedLogCapture log;

    DelayedCallback Named(const char* name) {
        // The address of the list and the name together form the callback's identity. Two separate
        // calls of Named with the same name therefore give equal callbacks, which is what removal
        // relies on.
        return DelayedCallback(&calls, name, [this, name] { calls.push_back(name); });
    }
    void Frame(double dt = 0.1) { engine.StepFrames(1, dt); }
    double Now() { return engine.GetTime().RealtimeSinceStartup(); }
};

TEST_F(DelayedCallTest, FiresAtTheFirstPassAtOrAfterTheDueTime) {
    // Starting from 10 shows that a delay counts from the moment of the call: the due time is 10 +
    // 1 = 11. The pass at 10.5 makes no call and the one at exactly 11.0 does. Steps of 0.5 add up
    // without rounding, so the equality is reliable.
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
    // After the one-second step both calls are overdue, and they run in the order they were queued
    // although the second was due first. The main-thread call takes its place at the end.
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
        // Queued while the pass is running and due at once, so that same pass still reaches it.
        service->DoInMainThread(Named("inner"));
    }));
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(DelayedCallTest, RemovingACallbackDropsAllItsPendingCalls) {
    // Each round builds a new callback, but all three are equal, so one removal drops them all.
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
    // Equality for member callbacks rests on the object and the member function, so this newly
    // built one matches both queued calls.
    service->RemoveDelayedCallsTo({owner, &Owner::Fire});
    Frame();
    EXPECT_EQ(owner->fired, 0);
}

// An owner's death kills its callbacks, member functions and lambdas alike and
// whatever checkNull says; checkNull decides only for callbacks without owner.
TEST_F(DelayedCallTest, ACallIsMadeOnlyWhileItsOwnerLives) {
    enum class Kind { Member, OwnedLambda, OwnerlessLambda, Absent };
    struct Case {
        const char* name;
        Kind kind;
        bool destroyOwner;
        bool checkNull;
        bool called;
    };
    const Case cases[] = {
        {"member, owner alive, checkNull", Kind::Member, false, true, true},
        {"lambda, owner alive, checkNull", Kind::OwnedLambda, false, true, true},
        {"member, owner destroyed, checkNull", Kind::Member, true, true, false},
        {"member, owner destroyed, no checkNull", Kind::Member, true, false, false},
        {"lambda, owner destroyed, checkNull", Kind::OwnedLambda, true, true, false},
        {"lambda, owner destroyed, no checkNull", Kind::OwnedLambda, true, false, false},
        {"ownerless lambda, checkNull", Kind::OwnerlessLambda, false, true, false},
        {"ownerless lambda, no checkNull", Kind::OwnerlessLambda, false, false, true},
        {"absent callback", Kind::Absent, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        // An owner is made for every row, even those whose callback has none, so the destroy and
        // cleanup steps are the same throughout.
        auto* owner = engine::GameObject::Create("Owner")->AddComponent<Owner>();
        owner->calls = &calls;
        DelayedCallback callback;
        switch (c.kind) {
            case Kind::Member:
                callback = {owner, &Owner::Fire};
                break;
            case Kind::OwnedLambda:
                // The lambda touches only the fixture and could run without the owner. What stops
                // it after the owner's death is the owner given beside it.
                callback = {owner, "fire", [this] { calls.push_back("fired"); }};
                break;
            case Kind::OwnerlessLambda:
                callback = [this] { calls.push_back("fired"); };
                break;
            case Kind::Absent:
                break;
        }
        service->DelayedCall(0, callback, c.checkNull);
        // Destroyed after queuing, so the owner's life has to be judged when the call is due, not
        // when it is queued.
        if (c.destroyOwner) engine::DestroyImmediate(owner->GetGameObject());
        // The log keeps growing over the rows, so each row is judged by the difference from this
        // count.
        size_t linesBefore = log->CountContaining("sorry delay call listener are unavailable at the moment");
        Frame();
        EXPECT_EQ(calls, c.called ? std::vector<std::string>{"fired"} : std::vector<std::string>{});
        // A call that is not made leaves exactly one line in the log, and one that is made leaves
        // none.
        EXPECT_EQ(log->CountContaining("sorry delay call listener are unavailable at the moment") - linesBefore,
                  c.called ? 0u : 1u);
        if (!c.destroyOwner) engine::DestroyImmediate(owner->GetGameObject());
    }
}

TEST_F(DelayedCallTest, RealTimeRunsOnWhileTheGameIsPausedOrSlowed) {
    engine.GetTime().SetTimeScale(0);
    service->DelayedCall(1, Named("f"), false);
    // Eleven frames of 0.1 give about 1.1 seconds of real time, past the delay of 1 even with
    // rounding, while a time scale of 0 holds game time still.
    engine.StepFrames(11, 0.1);
    EXPECT_EQ(calls, std::vector<std::string>{"f"});
}

TEST_F(DelayedCallTest, AThrowingCallbackEndsThePassAndTheRestFireNextFrame) {
    service->DoInMainThread(DelayedCallback(&calls, "throws", [] { throw std::runtime_error("boom"); }));
    service->DoInMainThread(Named("after"));
    Frame();
    EXPECT_TRUE(calls.empty());
    Frame();
    // The throwing call has left the queue although it failed; otherwise it would throw again in
    // this frame and keep "after" waiting.
    EXPECT_EQ(calls, std::vector<std::string>{"after"});
}

}  // namespace
