/*
 * Covers the notification bus and the payloads sent over it. Handlers append their names to one
 * list, so each test reads from it who was called and in what order. The bus calls handlers in the
 * order they subscribed, and several tests change the subscriptions, destroy an owner, throw or
 * dispatch again from inside a handler to fix what a running dispatch does then. The later tests
 * need no bus and check how payloads are read back, their text forms and the numbers of the
 * notification types.
 */
#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/NotificationDispatcher.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"

namespace {

using core::NotificationDispatcher;
using core::NotificationHandler;
using core::NotificationParamsPtr;
using core::NotificationType;

// Holds a pointer to the fixture's list, so several listeners write to the same record and only
// their names tell them apart.
struct Listener {
    std::vector<std::string>* calls;
    std::string name;
    void OnHandler(NotificationType, const NotificationParamsPtr&) { calls->push_back(name); }
};

class NotificationDispatcherTest : public ::testing::Test {
protected:
    NotificationDispatcher bus;
    std::vector<std::string> calls;
    Listener a{&calls, "a"};
    Listener b{&calls, "b"};
    // Builds a new handler on each call. Those made for the same listener are equal, so no test
    // has to keep one in order to unsubscribe it.
    NotificationHandler HandlerOf(Listener& l) { return {&l, &Listener::OnHandler}; }
};

TEST_F(NotificationDispatcherTest, EqualHandlersAreSubscribedOnceAndUnsubscribedByAnEqualOne) {
    bus.Subscribe(NotificationType::GameOnAnswer, HandlerOf(a));
    // An equal handler is already subscribed, so this adds nothing and the dispatch makes one
    // call.
    bus.Subscribe(NotificationType::GameOnAnswer, HandlerOf(a));
    bus.Dispatch(NotificationType::GameOnAnswer);
    EXPECT_EQ(calls, std::vector<std::string>({"a"}));

    bus.Unsubscribe(NotificationType::GameOnAnswer, HandlerOf(a));
    bus.Dispatch(NotificationType::GameOnAnswer);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(NotificationDispatcherTest, HandlerIdentityIsObjectAndOperation) {
    EXPECT_TRUE(HandlerOf(a) == HandlerOf(a));
    EXPECT_FALSE(HandlerOf(a) == HandlerOf(b));
    NotificationHandler named(&a, "named", [](NotificationType, const NotificationParamsPtr&) {});
    // Each lambda has a type of its own and cannot be compared with another, so equality rests on
    // the owner and the name: these two are equal although their lambdas differ.
    NotificationHandler sameName(&a, "named", [](NotificationType, const NotificationParamsPtr&) {});
    NotificationHandler otherName(&a, "other", [](NotificationType, const NotificationParamsPtr&) {});
    EXPECT_TRUE(named == sameName);
    EXPECT_FALSE(named == otherName);
    NotificationHandler anonymous([](NotificationType, const NotificationParamsPtr&) {});
    // Without owner and name, only copies of the same handler are equal. Code that wants to
    // unsubscribe such a handler has to keep a copy of it.
    NotificationHandler copy = anonymous;
    EXPECT_TRUE(anonymous == copy);
    EXPECT_FALSE(anonymous == NotificationHandler([](NotificationType, const NotificationParamsPtr&) {}));
}

// A handler made of a lambda and an owner dies with the owner, like a member handler:
// whether the owner goes before the dispatch or during it, from an earlier handler.
TEST_F(NotificationDispatcherTest, HandlersOfADestroyedOwnerAreNotCalled) {
    engine::Engine engine{std::make_unique<engine::ManualClock>()};
    for (bool duringDispatch : {false, true}) {
        SCOPED_TRACE(duringDispatch ? "destroyed during the dispatch" : "destroyed before the dispatch");
        // A new bus for each round, so that handlers from the round before, with their destroyed
        // owner and captured locals, are not called again.
        NotificationDispatcher local;
        calls.clear();
        auto* owner = engine::GameObject::Create("Owner")->AddComponent<engine::Component>();
        NotificationHandler destroyer(&calls, "destroyer", [&](NotificationType, const NotificationParamsPtr&) {
            calls.push_back("destroyer");
            // Destroys the owner between two handlers of one dispatch. The bus therefore has to
            // look at the owner right before each call, since a check at the start would come too
            // early.
            if (duringDispatch) engine::DestroyImmediate(owner->GetGameObject());
        });
        NotificationHandler owned(owner, "owned",
                                  [&](NotificationType, const NotificationParamsPtr&) { calls.push_back("owned"); });
        // Must be subscribed before the owned handler, because the second round depends on the
        // destroyer running first.
        local.Subscribe(NotificationType::ShowView, destroyer);
        local.Subscribe(NotificationType::ShowView, owned);
        if (!duringDispatch) engine::DestroyImmediate(owner->GetGameObject());
        local.Dispatch(NotificationType::ShowView);
        EXPECT_EQ(calls, std::vector<std::string>({"destroyer"}));
    }
}

TEST_F(NotificationDispatcherTest, UnsubscribedDuringDispatchStillRunsInThatDispatchOnly) {
    NotificationHandler remover(&calls, "remover", [&](NotificationType, const NotificationParamsPtr&) {
        calls.push_back("remover");
        // The running dispatch keeps to the handlers it started with, so b is still called this
        // time and is missing from the next dispatch.
        bus.Unsubscribe(NotificationType::ShowView, HandlerOf(b));
    });
    bus.Subscribe(NotificationType::ShowView, remover);
    bus.Subscribe(NotificationType::ShowView, HandlerOf(b));
    bus.Dispatch(NotificationType::ShowView);
    EXPECT_EQ(calls, std::vector<std::string>({"remover", "b"}));
    calls.clear();
    bus.Dispatch(NotificationType::ShowView);
    EXPECT_EQ(calls, std::vector<std::string>({"remover"}));
}

TEST_F(NotificationDispatcherTest, SubscribedDuringDispatchRunsFromTheNextDispatch) {
    NotificationHandler adder(&calls, "adder", [&](NotificationType, const NotificationParamsPtr&) {
        calls.push_back("adder");
        // Runs again in the second dispatch, but by then an equal handler is subscribed, so a is
        // called once there and not twice.
        bus.Subscribe(NotificationType::ShowView, HandlerOf(a));
    });
    bus.Subscribe(NotificationType::ShowView, adder);
    bus.Dispatch(NotificationType::ShowView);
    EXPECT_EQ(calls, std::vector<std::string>({"adder"}));
    calls.clear();
    bus.Dispatch(NotificationType::ShowView);
    EXPECT_EQ(calls, std::vector<std::string>({"adder", "a"}));
}

TEST_F(NotificationDispatcherTest, AThrowingHandlerStopsThatDispatchAndReachesTheSender) {
    NotificationHandler thrower(&calls, "thrower", [&](NotificationType, const NotificationParamsPtr&) {
        calls.push_back("thrower");
        throw std::runtime_error("bad view");
    });
    bus.Subscribe(NotificationType::ShowView, thrower);
    bus.Subscribe(NotificationType::ShowView, HandlerOf(a));
    // The bus does not catch the exception: it reaches the code that called Dispatch, and the
    // handlers after the thrower are skipped.
    EXPECT_THROW(bus.Dispatch(NotificationType::ShowView), std::runtime_error);
    EXPECT_EQ(calls, std::vector<std::string>({"thrower"}));

    bus.Unsubscribe(NotificationType::ShowView, thrower);
    bus.Dispatch(NotificationType::ShowView);
    // The first name is left over from the failed dispatch. The added "a" shows that the bus still
    // works after an exception.
    EXPECT_EQ(calls, std::vector<std::string>({"thrower", "a"}));
}

TEST_F(NotificationDispatcherTest, NestedDispatchRunsToCompletionBeforeTheOuterContinues) {
    NotificationHandler outer(&calls, "outer", [&](NotificationType, const NotificationParamsPtr&) {
        calls.push_back("outer");
        // The inner dispatch ends before this call returns, so a, which listens to CloseView,
        // comes before b, which waits for the rest of ShowView.
        bus.Dispatch(NotificationType::CloseView);
    });
    bus.Subscribe(NotificationType::ShowView, outer);
    bus.Subscribe(NotificationType::ShowView, HandlerOf(b));
    bus.Subscribe(NotificationType::CloseView, HandlerOf(a));
    bus.Dispatch(NotificationType::ShowView);
    EXPECT_EQ(calls, std::vector<std::string>({"outer", "a", "b"}));
}

TEST_F(NotificationDispatcherTest, UnknownTypesAndMissingHandlersDoNothing) {
    // No handler has been subscribed to this type yet, so both this dispatch and the removal after
    // it meet an unknown type and must do nothing.
    bus.Dispatch(NotificationType::GameNextLevel);
    bus.Unsubscribe(NotificationType::GameNextLevel, HandlerOf(a));
    bus.Subscribe(NotificationType::GameNextLevel, HandlerOf(a));
    bus.Unsubscribe(NotificationType::GameNextLevel, HandlerOf(a));
    bus.Dispatch(NotificationType::GameNextLevel);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(bus.HandlerCount(NotificationType::GameNextLevel), 0u);
}

TEST_F(NotificationDispatcherTest, IntegerPayloadsArriveAsIntegers) {
    // Starts at a value that is never sent, so a handler that was not called cannot look like a
    // success.
    int seen = -1;
    bus.Subscribe(NotificationType::GameShowLevelStages,
                  NotificationHandler([&](NotificationType, const NotificationParamsPtr& p) {
                      // A fatal assertion returns from the function it stands in, here the lambda,
                      // which is why the lambda must return void.
                      ASSERT_TRUE(p);
                      ASSERT_TRUE(p->DataAs<int>());
                      seen = *p->DataAs<int>();
                  }));
    // Sent as a 64-bit integer and read as an int, so the value is converted on reading instead of
    // requiring the same type.
    bus.Dispatch(NotificationType::GameShowLevelStages, core::NotificationParams::Get(int64_t{5}));
    EXPECT_EQ(seen, 5);
}

// An integer payload reads as an int whatever integer type the sender stored;
// what is no integer, or does not fit, reads as nothing (the latter logged).
TEST(NotificationParamsTest, IntegerPayloadsReadFromAnyStoredIntegerType) {
    engine::ScopedLogCapture log;
    struct Case {
        const char* name;
        // std::any remembers the exact type stored, and a plain cast to int would refuse a long or
        // a short. Reading an int therefore has to consider the other integer types as well.
        std::any stored;
        std::optional<int> read;
    };
    // The largest 32-bit int is 2147483647, so 5000000000 does not fit, and neither does
    // 4000000000, although it fits an unsigned. A bool is not accepted as an integer here, even
    // though C++ counts it among the integral types.
    const Case cases[] = {
        {"int", 5, 5},
        {"long", 7L, 7},
        {"int64_t", int64_t{-3}, -3},
        {"uint8_t", uint8_t{200}, 200},
        {"short", short{-12}, -12},
        {"unsigned", 40000u, 40000},
        {"size_t", size_t{2}, 2},
        {"int64_t beyond int", int64_t{5'000'000'000}, std::nullopt},
        {"unsigned beyond int", 4'000'000'000u, std::nullopt},
        {"bool", true, std::nullopt},
        {"float", 5.0f, std::nullopt},
        {"text", std::string("5"), std::nullopt},
        {"nothing", std::any(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(core::NotificationParams(c.stored).DataAs<int>(), c.read);
    }
    // Only the two values that are too large are reported. The bool, float, text and empty rows
    // give nothing without a warning.
    EXPECT_EQ(log->Count(engine::LogLevel::Warning), 2u);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "holds 5000000000 (long), which does not fit in int"));
    core::NotificationParams text(std::string("five"));
    // For text the result is a pointer, so it is tested against null before it is read; for int it
    // compares like an optional value.
    ASSERT_NE(text.DataAs<std::string>(), nullptr);
    EXPECT_EQ(*text.DataAs<std::string>(), "five");
    // Streaming a uint8_t directly would print a character, so the text form has to turn it into a
    // number first.
    EXPECT_EQ(core::NotificationParams(uint8_t{9}).ToString(), "[NotificationParams: data=9]");
}

TEST(NotificationParamsTest, AlertTextFormListsEveryFieldWithEmptyOnesBlank) {
    core::ShowAlertNotificationParams alert;
    alert.AlertType = core::AlertDialogType::YesNo;
    alert.Title = "No video";
    alert.Body = "Try later";
    alert.PositiveButtonText = "OK";
    // Fields that were not set keep their name and equals sign with nothing after it, so the text
    // has the same fields in the same order for every alert.
    EXPECT_EQ(
        alert.ToString(),
        "[ShowAlertNotificationParams: AlertType=YesNo, CloseDelegate=, Payload=, Title=No video, Body=Try later, "
        "PositiveButtonText=OK, NegativeButtonText=]");
}

TEST(NotificationTypeTest, NumbersMatchTheVocabulary) {
    // The numbers are fixed here, so a change to the enumeration that shifts one of these values
    // fails the test.
    EXPECT_EQ(static_cast<int>(core::NotificationType::ShowAlert), 1);
    EXPECT_EQ(static_cast<int>(core::NotificationType::GameOnAnswer), 13);
    EXPECT_EQ(static_cast<int>(core::NotificationType::GameStartLevelAtIndex), 20);
    EXPECT_EQ(core::NotificationTypeName(core::NotificationType::GameStageComplete), "GameStageComplete");
}

}  // namespace
