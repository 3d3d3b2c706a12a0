#pragma once
// The root of the running system. A start-up hook, run by the engine before
// the first scene loads, puts the single App component on the persistent
// "App" object and adds the six subsystems to it. When App first runs it
// steps the subsystems through their start-up states, builds the injection
// map, injects everything and starts the game's loader. For the rest of the
// run App is the bus every part talks to, a service locator, the owner of
// the injector, and the receiver of pause and resume.
#include <functional>
#include <optional>
#include <string_view>
#include <typeindex>
#include <vector>

#include "core/INotificationDispatcher.h"
#include "core/ISubsystem.h"
#include "core/InjectableObject.h"
#include "core/Injector.h"
#include "core/NotificationDispatcher.h"
#include "core/SettingsContainer.h"
#include "engine/base/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace core {

// Where start-up has got to; it only moves forward.
enum class AppPhase {
    Created,
    WaitingForSubsystems,
    Wiring,
    Initialising,
    Starting,
    RunningUp,
    LoaderStarted,
};

class App final : public engine::Component, public INotificationDispatcher {
public:
    App();
    ~App() override;

    // The single instance, set by the start-up hook; null before it ran (or after its engine ended).
    static App* Instance() { return _instance; }
    static Injector& GetInjector();

    // Registers Initialize with the engine's before-first-scene hooks.
    static void RegisterStartupHook();
    // The start-up hook.
    static void Initialize();
    // Runs at the end of the start-up hook, after the six subsystems (test harnesses add theirs here).
    using StartupExtension = std::function<void(App& app)>;
    static void SetStartupExtension(StartupExtension extension);

    template <class T>
    T* AddSubsystem() {
        static_assert(std::is_base_of_v<ISubsystem, T>);
        T* subsystem = GetGameObject()->AddComponent<T>();
        _subsystems.push_back(subsystem);
        return subsystem;
    }

    // Lookups over subsystems, then services, then active settings records.
    // By exact class; nullopt when nothing has exactly that class.
    static std::optional<InjectableObject> Get(std::type_index type);
    // The first that is a T (subclasses and implemented interfaces count).
    template <class T>
    static T* Get();
    // Every subsystem that is a T, in subsystem order.
    template <class T>
    static std::vector<T*> GetAll();
    static std::vector<IService*> GetAllServices();
    static SettingsContainer* GetSettings();
    static INotificationDispatcher* SharedNotificationDispatcher() { return _instance; }
    // The object stored under `type` in the injection map, or null.
    static void* GetInjectionBinding(std::type_index type);

    // Fields, then properties; injection errors are raised.
    static void Inject(engine::Object& instance);
    static void InjectFields(engine::Object& instance);
    static void InjectProperties(engine::Object& instance);

    static void Log(std::string_view message) { engine::Log::Info(message); }
    template <class A, class... Args>
    static void Log(std::string_view format, const A& a, const Args&... args) {
        engine::Log::Info(format, a, args...);
    }
    static void LogWarning(std::string_view message) { engine::Log::Warning(message); }
    template <class A, class... Args>
    static void LogWarning(std::string_view format, const A& a, const Args&... args) {
        engine::Log::Warning(format, a, args...);
    }
    static void LogError(std::string_view message) { engine::Log::Error(message); }
    template <class A, class... Args>
    static void LogError(std::string_view format, const A& a, const Args&... args) {
        engine::Log::Error(format, a, args...);
    }

    void Dispatch(NotificationType notificationType,
                  const NotificationParamsPtr& notificationParams = nullptr) override;
    void Subscribe(NotificationType notificationType, const NotificationHandler& handler) override;
    void Unsubscribe(NotificationType notificationType, const NotificationHandler& handler) override;

    const std::vector<ISubsystem*>& Subsystems() const { return _subsystems; }
    const InjectionMap& GetInjectionMap() const { return _injectionMap; }
    AppPhase Phase() const { return _phase; }

protected:
    void Start() override;
    void OnApplicationPause(bool paused) override;

private:
    engine::Routine InitializeSystem();
    void GenerateInjectionsMap();
    void ReportStartup(const char* status) const;
    void InjectDependencies(engine::Object& instance);
    void StartLoader();
    void PauseSystem();
    void ResumeSystem();

    static App* _instance;

    InjectionMap _injectionMap;
    NotificationDispatcher _notificationDispatcher;
    std::vector<ISubsystem*> _subsystems;
    engine::Ref<SettingsContainer> _settingsContainer;
    AppPhase _phase = AppPhase::Created;
};

template <class T>
T* App::Get() {
    if (!_instance) return nullptr;
    for (ISubsystem* subsystem : _instance->_subsystems)
        if (auto* found = dynamic_cast<T*>(subsystem)) return found;
    for (IService* service : GetAllServices())
        if (auto* found = dynamic_cast<T*>(service)) return found;
    if (SettingsContainer* settings = GetSettings())
        for (const auto& record : settings->ActiveSettings)
            if (auto* found = dynamic_cast<T*>(record.get())) return found;
    return nullptr;
}

template <class T>
std::vector<T*> App::GetAll() {
    std::vector<T*> all;
    if (!_instance) return all;
    for (ISubsystem* subsystem : _instance->_subsystems)
        if (auto* found = dynamic_cast<T*>(subsystem)) all.push_back(found);
    return all;
}

}  // namespace core
