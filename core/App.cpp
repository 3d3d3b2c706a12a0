/*
 * Brings the application up in lockstep phases and then answers lookups by type. Initialize
 * creates the one App with its subsystems; Start launches a coroutine that takes all subsystems
 * through each status together, wiring settings and injection before the first of them is
 * initialised, and ends by starting the loader. Lookups and injection go through the shared
 * _instance and give empty results while there is none. Services are not stored here but asked
 * from their subsystems on each call.
 */
#include "core/App.h"

#include "core/AnalyticsSubsystem.h"
#include "core/AudioSubsystem.h"
#include "core/DisplaySubsystem.h"
#include "core/GameSettings.h"
#include "core/GameSubsystem.h"
#include "core/IGameLoader.h"
#include "core/InjectionAliasesParser.h"
#include "core/NativeSubsystem.h"
#include "core/UtilsSubsystem.h"
#include "core/VerifyStatus.h"
#include "engine/resources/Template.h"
#include "engine/runtime/Engine.h"

namespace core {

App* App::_instance = nullptr;

namespace {
// A function-local static is built on first use, so an extension can be set even from another
// file's static initialiser.
App::StartupExtension& Extension() {
    static App::StartupExtension extension;
    return extension;
}

// The interface is not itself an engine::Object, so this casts across to the other base at run
// time; every implementation must derive from both.
engine::Object& AsObject(ISubsystem* subsystem) {
    return *dynamic_cast<engine::Object*>(subsystem);
}
engine::Object& AsObject(IService* service) {
    return *dynamic_cast<engine::Object*>(service);
}
}  // namespace

App::App() = default;

// The comparison keeps an App that is destroyed late from clearing the pointer of a newer one.
App::~App() {
    // Tests run one engine after another; a destroyed App must not stay reachable.
    if (_instance == this) _instance = nullptr;
}

// One injector serves the whole process. It holds no App, only the lookup function, which reads
// _instance on each call, so it stays valid when one App replaces another.
Injector& App::GetInjector() {
    static Injector injector(&App::GetInjectionBinding);
    return injector;
}

void App::RegisterStartupHook() {
    engine::Engine::RegisterBeforeSceneLoad(&App::Initialize);
}

// Read only in Initialize, so setting it later does not affect an App that already exists.
void App::SetStartupExtension(StartupExtension extension) {
    Extension() = std::move(extension);
}

void App::Initialize() {
    engine::Engine& engine = engine::Engine::Current();
    // The engine has no background mode or profiler to switch off; only the frame rate applies.
    engine.SetTargetFrameRate(30);

    engine::GameObject* object = engine::GameObject::Create("App");
    engine::DontDestroyOnLoad(object);
    _instance = object->AddComponent<App>();

    // The App object was marked to survive scene loads just above; this load must come after that.
    if (engine.Scenes().ActiveSceneIndex() != 0) engine.Scenes().LoadScene(0);

    App& app = *_instance;
    app.AddSubsystem<AudioSubsystem>();
    app.AddSubsystem<GameSubsystem>();
    app.AddSubsystem<AnalyticsSubsystem>();
    app.AddSubsystem<NativeSubsystem>();
    app.AddSubsystem<UtilsSubsystem>();
    app.AddSubsystem<DisplaySubsystem>();
    // Runs after the built-in subsystems are added, so the extension can rely on them being there.
    if (Extension()) Extension()(app);
}

void App::Start() {
    StartCoroutine(InitializeSystem());
    engine::DontDestroyOnLoad(GetGameObject());
}

// Each wait sits between two loops over the subsystems, so no subsystem is started, for example,
// while another is still initialising.
engine::Routine App::InitializeSystem() {
    _phase = AppPhase::WaitingForSubsystems;
    co_await VerifySubsystemStatus(SubsystemStatus::NotReady, _subsystems);
    ReportStartup("NotReady");

    _phase = AppPhase::Wiring;
    engine::GameObject* settingsObject = engine::GameObject::Find("Settings");
    SettingsContainer* container = settingsObject ? settingsObject->GetComponent<SettingsContainer>() : nullptr;
    // Reached with no Settings object, or with one that lacks the component; only the second case
    // is worth a warning. Either way an App-owned container takes over, so the code below never
    // sees null.
    if (!container) {
        if (settingsObject)
            engine::Log::Warning(
                "The 'Settings' object has no core::SettingsContainer; every settings record takes its defaults");
        container = GetGameObject()->AddComponent<SettingsContainer>();
    }
    _settingsContainer = container;
    container->FinalizeSettings();

    // The map must be complete before the first injection, so that subsystems and services can
    // refer to each other whatever their order. A service that its subsystem exposes only later is
    // neither mapped nor injected here.
    GenerateInjectionsMap();
    for (ISubsystem* subsystem : _subsystems) InjectDependencies(AsObject(subsystem));
    for (IService* service : GetAllServices()) InjectDependencies(AsObject(service));
    {
        std::string names;
        for (IService* service : GetAllServices())
            names += (names.empty() ? "" : ", ") + engine::DynamicTypeName(AsObject(service));
        engine::Log::Info("Start-up: {0} injection bindings; services in order: {1}", _injectionMap.size(), names);
    }

    // Comes after injection, so Initialize can already use injected members.
    for (ISubsystem* subsystem : _subsystems) subsystem->Initialize(this);
    _phase = AppPhase::Initialising;
    co_await VerifySubsystemStatus(SubsystemStatus::Ready, _subsystems);
    ReportStartup("Ready");

    _phase = AppPhase::Starting;
    for (ISubsystem* subsystem : _subsystems) subsystem->StartSubsystem();
    co_await VerifySubsystemStatus(SubsystemStatus::Started, _subsystems);
    ReportStartup("Started");

    _phase = AppPhase::RunningUp;
    for (ISubsystem* subsystem : _subsystems) subsystem->Run();
    co_await VerifySubsystemStatus(SubsystemStatus::Running, _subsystems);
    ReportStartup("Running");

    _phase = AppPhase::LoaderStarted;
    StartLoader();
}

// One line per start-up step, so a run's log shows how far start-up got.
void App::ReportStartup(const char* status) const {
    std::string names;
    for (ISubsystem* subsystem : _subsystems)
        names += (names.empty() ? "" : ", ") + engine::DynamicTypeName(AsObject(subsystem));
    engine::Log::Info("Start-up: every subsystem is {0} at frame {1} ({2})", status,
                      engine::Engine::Current().GetTime().FrameCount(), names);
}

// Bindings are handed out as plain pointers, so the objects gathered here must outlive whatever is
// injected with them.
void App::GenerateInjectionsMap() {
    std::vector<InjectableObject> objects;
    for (ISubsystem* subsystem : _subsystems) objects.push_back(InjectableObject::Of(*subsystem));
    for (IService* service : GetAllServices()) objects.push_back(InjectableObject::Of(*service));
    for (const auto& record : _settingsContainer->ActiveSettings) objects.push_back(InjectableObject::Of(*record));
    InjectionAliasesParser::AppendInjectionMap(objects, _injectionMap, true);
}

void App::InjectDependencies(engine::Object& instance) {
    GetInjector().InjectFields(instance, true);
    GetInjector().InjectProperties(instance, true);
}

// Null is carried down the chain from settings to template to object to component, so a single
// check covers every missing link. The phase already reads LoaderStarted when this fails.
void App::StartLoader() {
    std::shared_ptr<GameSettings> settings = _settingsContainer->Get<GameSettings>();
    std::shared_ptr<engine::Template> loaderTemplate = settings ? settings->loader : nullptr;
    engine::GameObject* loaderObject = loaderTemplate ? engine::Instantiate(*loaderTemplate) : nullptr;
    IGameLoader* loader = loaderObject ? loaderObject->GetComponent<IGameLoader>() : nullptr;
    if (!loader) {
        engine::Log::Error("Failed to find GameLoader");
        return;
    }
    loader->Load();
}

// Compares exact dynamic types: asking for Subsystem does not find an AudioSubsystem. It scans the
// live objects instead of the injection map, so subsystems can be found before wiring; settings
// join once their container is chosen.
std::optional<InjectableObject> App::Get(std::type_index type) {
    if (!_instance) return std::nullopt;
    for (ISubsystem* subsystem : _instance->_subsystems)
        if (std::type_index(typeid(*subsystem)) == type) return InjectableObject::Of(*subsystem);
    for (IService* service : GetAllServices())
        if (std::type_index(typeid(*service)) == type) return InjectableObject::Of(*service);
    if (SettingsContainer* settings = GetSettings())
        for (const auto& record : settings->ActiveSettings)
            if (std::type_index(typeid(*record)) == type) return InjectableObject::Of(*record);
    return std::nullopt;
}

// The order is that of the subsystems, then of the services within each; injection and the
// start-up log follow it.
std::vector<IService*> App::GetAllServices() {
    std::vector<IService*> all;
    if (!_instance) return all;
    for (ISubsystem* subsystem : _instance->_subsystems)
        for (IService* service : subsystem->GetAllServices()) all.push_back(service);
    return all;
}

SettingsContainer* App::GetSettings() {
    return _instance ? _instance->_settingsContainer.Get() : nullptr;
}

// Unlike Get, this consults only the map, so nothing resolves until GenerateInjectionsMap has run.
void* App::GetInjectionBinding(std::type_index type) {
    if (!_instance) return nullptr;
    auto it = _instance->_injectionMap.find(type);
    return it == _instance->_injectionMap.end() ? nullptr : it->second.pointer;
}

void App::Inject(engine::Object& instance) {
    GetInjector().InjectFields(instance, true);
    GetInjector().InjectProperties(instance, true);
}

void App::InjectFields(engine::Object& instance) {
    GetInjector().InjectFields(instance, true);
}

void App::InjectProperties(engine::Object& instance) {
    GetInjector().InjectProperties(instance, true);
}

void App::Dispatch(NotificationType notificationType, const NotificationParamsPtr& notificationParams) {
    _notificationDispatcher.Dispatch(notificationType, notificationParams);
}

void App::Subscribe(NotificationType notificationType, const NotificationHandler& handler) {
    _notificationDispatcher.Subscribe(notificationType, handler);
}

void App::Unsubscribe(NotificationType notificationType, const NotificationHandler& handler) {
    _notificationDispatcher.Unsubscribe(notificationType, handler);
}

// Forwarded whatever the start-up phase, with no check that the subsystems are running yet.
void App::OnApplicationPause(bool paused) {
    if (paused)
        PauseSystem();
    else
        ResumeSystem();
}

void App::PauseSystem() {
    for (ISubsystem* subsystem : _subsystems) subsystem->Pause(true);
}

void App::ResumeSystem() {
    for (ISubsystem* subsystem : _subsystems) subsystem->Pause(false);
}

}  // namespace core
