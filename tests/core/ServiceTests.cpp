/*
 * Drives services and subsystems by hand through initialising, starting and running, and checks
 * their status, subscriptions and log lines. Time moves only when a test steps frames on a manual
 * clock, which makes visible which status changes happen in the call and which wait for the next
 * frame. The fixture gives each test a fresh engine, dispatcher and log capture. The last tests
 * cover the operation result on its own, without an engine.
 */
#include <gtest/gtest.h>

#include <any>
#include <stdexcept>

#include "core/Inject.h"
#include "core/NotificationDispatcher.h"
#include "core/OperationResult.h"
#include "core/Service.h"
#include "core/Subsystem.h"
#include "core/VerifyStatus.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"

namespace service_test {

// Counts its starts and the notifications it receives. It observes two types, so tests can tell a
// subscription from a delivery.
class CountingService : public core::Service {
public:
    void Run() override {
        // The base call does the subscribing and sets the status; without it only the counter
        // would move.
        core::Service::Run();
        ++runs;
    }
    // Hands out a pointer to a member, so the list lives as long as the service.
    const std::vector<core::NotificationType>* ObservedNotifications() const override { return &observed; }
    void OnNotification(core::NotificationType, const core::NotificationParamsPtr&) override { ++notified; }
    std::vector<core::NotificationType> observed{core::NotificationType::ShowView, core::NotificationType::CloseView};
    int runs = 0;
    int notified = 0;
};

class PairSubsystem : public core::Subsystem {
public:
    CountingService* first = nullptr;
    CountingService* second = nullptr;

protected:
    // Called while the component is being added, so both pointers are set by the time AddComponent
    // returns.
    void CreateServices() override {
        first = AddService<CountingService>();
        second = AddService<CountingService>();
    }
};

class EmptySubsystem : public core::Subsystem {};

}  // namespace service_test

namespace {

using namespace service_test;

class ServiceTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared: the engine must come first because the
    // object below is created in it, and it is destroyed last.
    engine::Engine engine{std::make_unique<engine::ManualClock>()};
    engine::GameObject* object = engine::GameObject::Create("App");
    core::NotificationDispatcher bus;
    engine::ScopedLogCapture log;
    void Frames(int n) { engine.StepFrames(n, 1.0 / 30); }
};

TEST_F(ServiceTest, RunTwiceSubscribesOnceButRunsItsStartWorkTwice) {
    auto* service = object->AddComponent<CountingService>();
    service->Initialize(&bus);
    service->Run();
    service->Run();
    EXPECT_EQ(service->runs, 2);
    // The second Run must not add a handler. With two, the single dispatch below would raise the
    // counter to 2 instead of 1.
    EXPECT_EQ(bus.HandlerCount(core::NotificationType::ShowView), 1u);
    bus.Dispatch(core::NotificationType::CloseView);
    EXPECT_EQ(service->notified, 1);
    EXPECT_EQ(service->GetStatus(), core::ServiceStatus::Running);
}

TEST_F(ServiceTest, ServiceWithoutDispatcherNeitherSubscribesNorDispatches) {
    auto* service = object->AddComponent<CountingService>();
    service->Run();  // no Initialize: nothing to subscribe on
    service->Dispatch(core::NotificationType::ShowView);
    service->Subscribe(core::NotificationType::ShowView, core::NotificationHandler([](auto, auto&) {}));
    EXPECT_EQ(service->GetStatus(), core::ServiceStatus::Running);
    // Doing without a dispatcher is a supported state: the calls are silently ignored, with no
    // warning or error logged.
    EXPECT_EQ(log->Entries().size(), 0u);
}

TEST_F(ServiceTest, LogLinesCarryTheFullClassName) {
    auto* service = object->AddComponent<CountingService>();
    service->Log("x={0}", 5);
    service->LogWarning("w");
    service->LogError("e{0}", "!");
    ASSERT_EQ(log->Entries().size(), 3u);
    EXPECT_EQ(log->Entries()[0].message, "[service_test::CountingService] x=5");
    EXPECT_EQ(log->Entries()[0].level, engine::LogLevel::Info);
    EXPECT_EQ(log->Entries()[1].level, engine::LogLevel::Warning);
    EXPECT_EQ(log->Entries()[2].message, "[service_test::CountingService] e!");
    EXPECT_EQ(log->Entries()[2].level, engine::LogLevel::Error);
}

// Initialize makes the services Ready within the call, but the subsystem finds out only when the
// next frame checks them, so it still reads NotReady in between. StartSubsystem changes the status
// at once, while Run again needs a frame before Running shows.
TEST_F(ServiceTest, SubsystemStepsItsServicesAndReportsAtTheFirstCheck) {
    auto* subsystem = object->AddComponent<PairSubsystem>();
    EXPECT_EQ(subsystem->GetAllServices().size(), 2u);
    EXPECT_EQ(subsystem->GetStatus(), core::SubsystemStatus::Offline);
    Frames(1);
    EXPECT_EQ(subsystem->GetStatus(), core::SubsystemStatus::NotReady);
    subsystem->Initialize(&bus);
    EXPECT_EQ(subsystem->first->GetStatus(), core::ServiceStatus::Ready);
    EXPECT_EQ(subsystem->GetStatus(), core::SubsystemStatus::NotReady);
    Frames(1);
    EXPECT_EQ(subsystem->GetStatus(), core::SubsystemStatus::Ready);
    subsystem->StartSubsystem();
    EXPECT_EQ(subsystem->GetStatus(), core::SubsystemStatus::Started);
    subsystem->Run();
    Frames(1);
    EXPECT_EQ(subsystem->GetStatus(), core::SubsystemStatus::Running);
}

// The wait looks for exactly the awaited status, not for that status or a later one. One service
// is Running and the other Ready, so the condition is never met and the subsystem stays NotReady
// however many frames pass.
TEST_F(ServiceTest, ServiceAheadOfTheAwaitedStatusHoldsTheWait) {
    auto* subsystem = object->AddComponent<PairSubsystem>();
    Frames(1);
    subsystem->Initialize(&bus);
    subsystem->first->Run();  // already past Ready before the wait looks
    Frames(5);
    EXPECT_EQ(subsystem->GetStatus(), core::SubsystemStatus::NotReady);
}

// With no services there is nothing to wait for, yet each change still takes the one frame in
// which the check is made.
TEST_F(ServiceTest, SubsystemWithoutServicesBecomesReadyAndRunningAtOnce) {
    auto* subsystem = object->AddComponent<EmptySubsystem>();
    Frames(1);
    subsystem->Initialize(&bus);
    Frames(1);
    EXPECT_EQ(subsystem->GetStatus(), core::SubsystemStatus::Ready);
    subsystem->StartSubsystem();
    subsystem->Run();
    Frames(1);
    EXPECT_EQ(subsystem->GetStatus(), core::SubsystemStatus::Running);
}

TEST_F(ServiceTest, PauseReachesEveryServiceAndLeavesStatuses) {
    auto* subsystem = object->AddComponent<PairSubsystem>();
    Frames(1);
    subsystem->Initialize(&bus);
    subsystem->Pause(true);
    EXPECT_TRUE(subsystem->IsPaused());
    EXPECT_TRUE(subsystem->first->IsPaused());
    EXPECT_TRUE(subsystem->second->IsPaused());
    EXPECT_EQ(subsystem->first->GetStatus(), core::ServiceStatus::Ready);
    // Still NotReady because no frame has been stepped since Initialize, not because of the pause.
    EXPECT_EQ(subsystem->GetStatus(), core::SubsystemStatus::NotReady);
}

TEST_F(ServiceTest, WaitForStatusLogsWaitingEachFrameUntilTheStatusArrives) {
    auto* service = object->AddComponent<CountingService>();
    service->StartCoroutine(service->WaitForStatus(core::ServiceStatus::Ready));
    Frames(2);
    service->Initialize(&bus);
    Frames(2);
    // Four frames are stepped but three lines are expected: one more than the two frames before
    // the service becomes Ready. Once the status has arrived the coroutine ends and adds no more.
    EXPECT_EQ(log->Messages(engine::LogLevel::Info),
              std::vector<std::string>(3, "[service_test::CountingService] Waiting"));
}

TEST(OperationResultTest, SuccessFollowsTheError) {
    core::OperationResult result;
    EXPECT_TRUE(result.Success());
    result.SetError(core::OperationError{"broken"});
    EXPECT_FALSE(result.Success());
    result.Reset();
    EXPECT_TRUE(result.Success());
    // An untyped result has no place for data, so the value is dropped without an error.
    result.SetData(3);
    EXPECT_FALSE(result.GetData().has_value());
}

TEST(OperationResultTest, TypedResultKeepsItsDataAndRejectsOtherTypes) {
    core::OperationResult<int> result;
    result.SetData(std::any(7));
    EXPECT_EQ(std::any_cast<int>(result.GetData()), 7);
    // The type held in the any must match the result's own type exactly; text is refused with an
    // exception, not converted.
    EXPECT_THROW(result.SetData(std::any(std::string("seven"))), std::invalid_argument);
    result.SetError(core::OperationError{"x"});
    result.Reset();
    // Reset clears the data along with the error: the 7 stored above is back to 0.
    EXPECT_EQ(result.Data, 0);
    EXPECT_TRUE(result.Success());
}

}  // namespace
