/*
 * Boots core::App in the headless harness and checks its start-up, injection, notifications,
 * pausing and clean-up of components. The helper types in app_test are put in either as extra
 * subsystems and services, through the harness's extend option, or as components on game objects,
 * and they write what reaches them into one shared journal. The fixture empties that journal
 * before each test, so a test can compare it as a whole list, order included. Time moves only when
 * a test steps the harness, which lets the tests look at the App between two phases of its
 * start-up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/App.h"
#include "core/DIBehaviour.h"
#include "core/DelayedCallService.h"
#include "core/IGameLoader.h"
#include "core/Inject.h"
#include "core/SceneLoaderService.h"
#include "core/UtilsSubsystem.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TypeRegistry.h"
#include "core/GameSettings.h"
#include "testing/AppHarness.h"

namespace app_test {

// The vector is built on first use and lives as long as the program, so entries would carry over
// from test to test if SetUp did not clear them.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// Exists to give ProbeService an alias of its own, as the game's services have.
class IProbeService {
public:
    virtual ~IProbeService() = default;
};

// A service that records what reaches it and what was injected into it.
class ProbeService : public core::Service, public IProbeService {
    // The injection block further down takes pointers to the private fields, which needs the
    // access granted here.
    FABULA_INJECTABLE(ProbeService);

public:
    // The base call keeps the paused state that IsPaused reports, and the journal line shows how
    // often and in what order the calls arrive.
    void Pause(bool paused) override {
        core::Service::Pause(paused);
        Journal().push_back(std::string("pause ") + (paused ? "true" : "false"));
    }
    // Points into the service itself, so the list must stay in place while the service is
    // registered. GameNextLevel is the only type it asks for.
    const std::vector<core::NotificationType>* ObservedNotifications() const override { return &_observed; }
    void OnNotification(core::NotificationType type, const core::NotificationParamsPtr&) override {
        Journal().push_back("notified " + std::string(core::NotificationTypeName(type)));
    }
    // These getters give null until injection has filled the fields.
    core::IDelayedCallService* DelayedCalls() const { return _delayedCallService.Get(); }
    core::GameSettings* Settings() const { return _gameSettings.Get(); }
    core::UtilsSubsystem* Utils() const { return _utils.Get(); }

private:
    std::vector<core::NotificationType> _observed{core::NotificationType::GameNextLevel};
    // One field for each kind of thing that can be injected: a service by its interface, a
    // settings record and a subsystem by its class.
    core::Inject<core::IDelayedCallService> _delayedCallService;
    core::Inject<core::GameSettings> _gameSettings;
    core::Inject<core::UtilsSubsystem> _utils;
};

// A second service under the delayed call service's alias: start-up must stop.
class RivalDelayedCalls : public core::DelayedCallService {};

// Becomes NotReady only after a number of frames.
class LateSubsystem : public fabula_testing::TestSubsystem {
public:
    // Counted down in Update from 3 to 2, 1 and 0, so the third Update makes the subsystem
    // NotReady. Set to 1, it would be ready in the first.
    int readyAfterFrames = 3;

protected:
    // Left empty to hold back the base Start, which is what makes a subsystem NotReady.
    void Start() override {}
    void Update() override {
        // The counter goes on below zero afterwards and so does not match again: the base Start
        // runs once.
        if (--readyAfterFrames == 0) core::Subsystem::Start();
    }
};

// Both a component, so that a template can create it, and an IGameLoader, so that the App can find
// and start it.
class Loader : public engine::Component, public core::IGameLoader {
public:
    void Load() override { Journal().push_back("loader Load"); }
};

// A component with one injected field. It makes its subscriptions through DIBehaviour, which is
// what lets them be dropped when it is destroyed.
class Listener : public core::DIBehaviour {
public:
    void Handler(core::NotificationType, const core::NotificationParamsPtr&) { ++calls; }
    // The first two lines register an equal handler twice for the same type, which must still give
    // one call per dispatch. The third stays subscribed after UnsubscribeOnce, so that there is
    // something left to drop on destruction.
    void SubscribeTwice() {
        Subscribe(core::NotificationType::GameOnAnswer, {this, &Listener::Handler});
        Subscribe(core::NotificationType::GameOnAnswer, {this, &Listener::Handler});
        Subscribe(core::NotificationType::GameNextLevel, {this, &Listener::Handler});
    }
    // Builds a fresh handler and not a stored one: handlers match by target and method.
    void UnsubscribeOnce() { Unsubscribe(core::NotificationType::GameOnAnswer, {this, &Listener::Handler}); }
    // Lets a test pass in a handler that is not tied to the listener.
    void SubscribeFor(core::NotificationType type, const core::NotificationHandler& handler) {
        Subscribe(type, handler);
    }
    core::IDelayedCallService* DelayedCalls() const { return _delayedCallService.Get(); }
    int calls = 0;
    bool initializedAfterInjection = false;

protected:
    // Records whether the field was already filled when this hook ran, since a look at it
    // afterwards could not tell the order.
    void OnAppInitialized() override { initializedAfterInjection = _delayedCallService.Get() != nullptr; }

private:
    FABULA_INJECTABLE(Listener);
    core::Inject<core::IDelayedCallService> _delayedCallService;
};

}  // namespace app_test

// Base brings in what core::Service declares, Alias makes the service known by its interface, and
// each Private line names a field to fill. An Inject field without its line here would stay null.
FABULA_INJECTION(app_test::ProbeService, {
    inject.Base<core::Service>();
    inject.Alias<app_test::IProbeService>();
    inject.Private("_delayedCallService", &app_test::ProbeService::_delayedCallService);
    inject.Private("_gameSettings", &app_test::ProbeService::_gameSettings);
    inject.Private("_utils", &app_test::ProbeService::_utils);
});
FABULA_INJECTION(app_test::Listener, {
    inject.Base<core::DIBehaviour>();
    inject.Private("_delayedCallService", &app_test::Listener::_delayedCallService);
});
// Registers the component under its type name, which is how the JSON template in the loader test
// refers to it.
FABULA_COMPONENT(app_test::Loader, {});

namespace {

using namespace app_test;
using fabula_testing::AppHarness;
using fabula_testing::TestSubsystem;

class AppTest : public ::testing::Test {
protected:
    void SetUp() override { Journal().clear(); }
};

// The harness is given no settings here, so there is no loader template and the error about the
// loader is the expected end of start-up.
TEST_F(AppTest, HeadlessStartRunsEverySubsystemAndReportsTheMissingLoader) {
    AppHarness harness;
    harness.StepUntilRunning();
    EXPECT_TRUE(harness.AllSubsystemsRunning());
    EXPECT_EQ(harness.App().Phase(), core::AppPhase::LoaderStarted);
    EXPECT_TRUE(harness.Log().Contains(engine::LogLevel::Error, "Failed to find GameLoader"));
    EXPECT_EQ(harness.Engine().TargetFrameRate(), 30);
    EXPECT_EQ(harness.App().GetGameObject()->Name(), "App");

    std::vector<std::string> subsystems;
    for (auto* s : harness.App().Subsystems()) subsystems.push_back(engine::DynamicTypeName(*s));
    EXPECT_EQ(subsystems,
              (std::vector<std::string>{"core::AudioSubsystem", "core::GameSubsystem", "core::AnalyticsSubsystem",
                                        "core::NativeSubsystem", "core::UtilsSubsystem", "core::DisplaySubsystem"}));
    // Services in subsystem order: the delayed calls (utils) come before the scene loader (display).
    auto services = core::App::GetAllServices();
    // The list holds IService pointers, so the wanted one is cast to the same type before the
    // addresses are compared. A service that is not in the list gives the list's size.
    auto indexOf = [&](auto* wanted) {
        return std::find(services.begin(), services.end(), static_cast<core::IService*>(wanted)) - services.begin();
    };
    auto* delayed = core::App::Get<core::DelayedCallService>();
    auto* sceneLoader = core::App::Get<core::SceneLoaderService>();
    // A null pointer would not be found and would only give a misleading index, so both are
    // checked first.
    ASSERT_NE(delayed, nullptr);
    ASSERT_NE(sceneLoader, nullptr);
    EXPECT_LT(indexOf(delayed), indexOf(sceneLoader));
    for (auto* s : services) EXPECT_EQ(s->GetStatus(), core::ServiceStatus::Running);

    // Every subsystem, every service and the eight settings records.
    EXPECT_EQ(harness.App().GetInjectionMap().size(), 6u + services.size() + 8u);
    // A class with an alias is bound under the alias alone: the interface has a binding and
    // DelayedCallService itself has none. That is also why each service adds just one to the map's
    // size.
    EXPECT_NE(core::App::GetInjectionBinding(typeid(core::IDelayedCallService)), nullptr);
    EXPECT_NE(core::App::GetInjectionBinding(typeid(core::GameSettings)), nullptr);
    EXPECT_EQ(core::App::GetInjectionBinding(typeid(core::DelayedCallService)), nullptr);
}

TEST_F(AppTest, ExactLookupIgnoresInterfacesWhileTypedLookupFindsImplementers) {
    AppHarness harness;
    harness.StepUntilRunning();
    // Lookup by typeid compares the exact class, so the interface finds nothing while the class
    // does. The template form below accepts anything that implements the type asked for.
    EXPECT_FALSE(core::App::Get(typeid(core::IDelayedCallService)).has_value());
    ASSERT_TRUE(core::App::Get(typeid(core::DelayedCallService)).has_value());
    EXPECT_NE(core::App::Get<core::IDelayedCallService>(), nullptr);
    EXPECT_NE(core::App::Get<core::ISubsystem>(), nullptr);
    // With several matches the first in subsystem order is returned.
    EXPECT_EQ(core::App::Get<core::ISubsystem>(), harness.App().Subsystems().front());
    EXPECT_NE(core::App::Get<core::GameSettings>(), nullptr);
    EXPECT_EQ(core::App::GetAll<core::Subsystem>().size(), 6u);
}

TEST_F(AppTest, ServicesReceiveInterfacesSubsystemsAndRecords) {
    // Declared before the harness because extend writes to it by reference.
    ProbeService* probe = nullptr;
    AppHarness harness(
        {.extend = [&](core::App& app) { probe = app.AddSubsystem<TestSubsystem>()->Add<ProbeService>(); }});
    harness.StepUntilRunning();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->DelayedCalls(), core::App::Get<core::IDelayedCallService>());
    EXPECT_EQ(probe->Settings(), core::App::GetSettings()->Get<core::GameSettings>().get());
    EXPECT_EQ(probe->Utils(), core::App::Get<core::UtilsSubsystem>());
    // The probe observes this type, and the journal must then hold this one line: it is notified
    // once, and nothing was recorded during start-up.
    harness.App().Dispatch(core::NotificationType::GameNextLevel);
    EXPECT_EQ(Journal(), std::vector<std::string>{"notified GameNextLevel"});
}

TEST_F(AppTest, SettingsWaitForTheLastSubsystemToBecomeNotReady) {
    LateSubsystem* late = nullptr;
    AppHarness harness({.extend = [&](core::App& app) { late = app.AddSubsystem<LateSubsystem>(); }});
    // Two Updates bring the counter from 3 to 1, so one subsystem is still not ready and the App
    // may not load its settings.
    harness.Step(2);
    EXPECT_EQ(harness.App().Phase(), core::AppPhase::WaitingForSubsystems);
    EXPECT_EQ(core::App::GetSettings(), nullptr);
    harness.Step(1);  // the late one becomes NotReady in its third Update
    // A further frame, in which the App can see that the last subsystem is ready and move on.
    harness.Step(1);
    EXPECT_NE(core::App::GetSettings(), nullptr);
    harness.StepUntilRunning();
    EXPECT_TRUE(harness.AllSubsystemsRunning());
}

TEST_F(AppTest, DuplicateAliasStopsStartUpBeforeAnySubsystemInitialises) {
    AppHarness harness({.extend = [](core::App& app) { app.AddSubsystem<TestSubsystem>()->Add<RivalDelayedCalls>(); }});
    // A fixed number of steps, since start-up stops at the duplicate and the running state is not
    // reached.
    harness.Step(10);
    EXPECT_TRUE(harness.Log().Contains(
        engine::LogLevel::Error,
        "Alias type 'core::IDelayedCallService' is duplicated in classes 'core::DelayedCallService' and "
        "'app_test::RivalDelayedCalls'"));
    // NotReady is the state before initialisation, so this shows that the error came before even
    // the first subsystem was initialised.
    for (auto* s : harness.App().Subsystems()) EXPECT_EQ(s->GetStatus(), core::SubsystemStatus::NotReady);
    EXPECT_FALSE(harness.Log().Contains("Failed to find GameLoader"));
}

TEST_F(AppTest, PauseAndResumeReachEverySubsystemAndServiceInOrder) {
    AppHarness harness({.extend = [](core::App& app) {
        auto* subsystem = app.AddSubsystem<TestSubsystem>();
        subsystem->Add<ProbeService>();
    }});
    // One step is enough for the services to exist, though start-up is not over.
    harness.Step(1);  // pause arrives in any phase
    // Pausing takes effect within the call, so the checks follow without a step.
    harness.Engine().SetApplicationPaused(true);
    for (auto* s : harness.App().Subsystems()) EXPECT_TRUE(s->IsPaused());
    for (auto* s : core::App::GetAllServices()) EXPECT_TRUE(s->IsPaused());
    harness.Engine().SetApplicationPaused(false);
    // One entry each way: a pause passed on twice to the same service would show here.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"pause true", "pause false"}));
    for (auto* s : core::App::GetAllServices()) EXPECT_FALSE(s->IsPaused());
}

TEST_F(AppTest, TheLoaderTemplateIsInstantiatedAndStarted) {
    auto settings = std::make_shared<core::GameSettings>();
    // The component's type is given by its registered name. The second argument only labels where
    // the JSON came from.
    settings->loader = engine::Template::FromJson(
        nlohmann::json::parse(R"({"name": "GameLoader", "components": [{"type": "app_test::Loader"}]})"), "test");
    AppHarness harness({.settings = {settings}});
    harness.StepUntilRunning();
    EXPECT_EQ(Journal(), std::vector<std::string>{"loader Load"});
    EXPECT_FALSE(harness.Log().Contains("Failed to find GameLoader"));
    // Compares pointers: the App uses the very record it was handed, not a copy or one loaded from
    // content.
    EXPECT_EQ(core::App::GetSettings()->Get<core::GameSettings>(), settings);
}

TEST_F(AppTest, ALoaderTemplateWithoutGameLoaderIsReported) {
    auto settings = std::make_shared<core::GameSettings>();
    // The template can be instantiated but has no component that implements IGameLoader, which
    // must be reported just as a missing template is.
    settings->loader = engine::Template::FromJson(nlohmann::json::parse(R"({"name": "Empty"})"), "test");
    AppHarness harness({.settings = {settings}});
    harness.StepUntilRunning();
    EXPECT_TRUE(harness.Log().Contains(engine::LogLevel::Error, "Failed to find GameLoader"));
}

TEST_F(AppTest, StartedFromAnotherSceneTheFirstSceneIsRequested) {
    // Two empty scenes are written to a temporary folder so that the build list has a second scene
    // to start from.
    auto root = std::filesystem::temp_directory_path() / "fabula_core_app_scenes";
    std::filesystem::create_directories(root / "scenes");
    for (const char* name : {"First", "Second"})
        std::ofstream(root / "scenes" / (std::string(name) + ".json")) << R"({"objects": []})";
    engine::Resources::SetRoot(root);
    AppHarness harness({.beforeBoot =
                            [](engine::Engine& e) {
                                e.Scenes().SetBuildList({"scenes/First", "scenes/Second"});
                            },
                        .startScene = 1});
    // Checked before any further step: booting from index 1 has already led back to index 0.
    EXPECT_EQ(harness.Engine().Scenes().ActiveSceneIndex(), 0);
    harness.StepUntilRunning();
    EXPECT_TRUE(harness.AllSubsystemsRunning());
    // The cache is emptied along with the folder, so that later tests are not served scenes whose
    // files are gone.
    engine::Resources::ClearCache();
    std::filesystem::remove_all(root);
}

TEST_F(AppTest, ComponentsGetInjectedOnCreationAndDropTheirSubscriptionsWhenDestroyed) {
    AppHarness harness;
    harness.StepUntilRunning();
    // The App is already running, so injection, OnAppInitialized and the start of the component
    // all happen before AddComponent returns.
    auto* listener = engine::GameObject::Create("Listener")->AddComponent<Listener>();
    EXPECT_TRUE(listener->initializedAfterInjection);
    EXPECT_TRUE(listener->IsStarted());

    listener->SubscribeTwice();
    harness.App().Dispatch(core::NotificationType::GameOnAnswer);
    EXPECT_EQ(listener->calls, 1);
    listener->UnsubscribeOnce();
    harness.App().Dispatch(core::NotificationType::GameOnAnswer);
    EXPECT_EQ(listener->calls, 1);

    // The reference does not keep the listener alive: it turns false once the object is destroyed.
    engine::Ref<Listener> ref(listener);
    engine::DestroyImmediate(listener->GetGameObject());
    EXPECT_FALSE(ref);
    harness.App().Dispatch(core::NotificationType::GameNextLevel);  // must not reach the destroyed listener
}

// The handlers here belong to nobody, so nothing but the component's own
// unsubscribing can keep them from running once it is gone.
TEST_F(AppTest, ADestroyedComponentTakesEveryHandlerItSubscribedOffTheBus) {
    AppHarness harness;
    harness.StepUntilRunning();
    auto* listener = engine::GameObject::Create("Listener")->AddComponent<Listener>();
    // The handler is a bare lambda with no target, so the bus cannot tell from it that the
    // listener is gone.
    for (auto type : {core::NotificationType::GameOnAnswer, core::NotificationType::GameNextLevel})
        listener->SubscribeFor(type, core::NotificationHandler([](core::NotificationType t, const auto&) {
                                   // Written to the journal and not to the listener, so a handler
                                   // that ran too late would leave a trace without touching a
                                   // destroyed object.
                                   Journal().push_back(std::string(core::NotificationTypeName(t)));
                               }));
    harness.App().Dispatch(core::NotificationType::GameOnAnswer);
    EXPECT_EQ(Journal(), std::vector<std::string>{"GameOnAnswer"});

    engine::DestroyImmediate(listener->GetGameObject());
    harness.App().Dispatch(core::NotificationType::GameOnAnswer);
    // Both types are sent again, since dropping only one of the two subscriptions would also be
    // wrong. The journal must keep its single entry from before.
    harness.App().Dispatch(core::NotificationType::GameNextLevel);
    EXPECT_EQ(Journal(), std::vector<std::string>{"GameOnAnswer"});
}

TEST_F(AppTest, ComponentsCreatedBeforeTheMapIsBuiltLogOneErrorPerField) {
    AppHarness harness;
    // No step has been taken, so there is no injection map yet. Listener has one injected field,
    // which stays null and accounts for the single error.
    auto* early = engine::GameObject::Create("Early")->AddComponent<Listener>();
    EXPECT_EQ(early->DelayedCalls(), nullptr);
    EXPECT_EQ(harness.Log().CountContaining("Could not resolve value for type: core::IDelayedCallService"), 1u);
}

}  // namespace
