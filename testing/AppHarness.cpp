/*
 * Boots the app on an engine with a manual clock and steps it frame by frame until it is up. The
 * start-up extension, scene-load hooks and left-out services are shared by the whole process, so
 * they are set before Boot and cleared on destruction. Two harnesses must therefore not overlap.
 */
#include "testing/AppHarness.h"

#include "core/SettingsContainer.h"
#include "core/Inject.h"
#include "core/ServiceCatalogue.h"
#include "engine/scene/GameObject.h"

namespace fabula_testing {

AppHarness::AppHarness() : AppHarness(Options{}) {}

AppHarness::AppHarness(Options options) : _options(std::move(options)) {
    auto clock = std::make_unique<engine::ManualClock>();
    // Taken before the move; the engine owns the clock, so this pointer is valid only while the
    // engine lives.
    _clock = clock.get();
    _engine = std::make_unique<engine::Engine>(std::move(clock));
    engine::Engine::ClearBeforeSceneLoadHooks();
    core::App::RegisterStartupHook();
    core::App::SetStartupExtension(_options.extend);
    core::ServiceCatalogue::LeaveOut(_options.leaveOut);
    if (_options.beforeBoot) _options.beforeBoot(*_engine);
    _engine->Boot(_options.startScene);
    if (_options.settingsObject || !_options.settings.empty()) {
        auto* object = engine::GameObject::Create("Settings");
        object->AddComponent<core::SettingsContainer>()->allSettings = _options.settings;
    }
}

AppHarness::~AppHarness() {
    core::App::SetStartupExtension(nullptr);
    engine::Engine::ClearBeforeSceneLoadHooks();
    _engine.reset();
    core::ServiceCatalogue::LeaveOut({});
}

void AppHarness::Step(int frames) {
    _engine->StepFrames(frames, _options.frameSeconds);
}

bool AppHarness::AllSubsystemsRunning() const {
    core::App* app = core::App::Instance();
    // An empty subsystem list must count as not running, or the loop below would pass at once.
    if (!app || app->Subsystems().empty()) return false;
    for (core::ISubsystem* subsystem : app->Subsystems())
        if (subsystem->GetStatus() != core::SubsystemStatus::Running) return false;
    return true;
}

int AppHarness::StepUntilRunning(int maxFrames) {
    int frames = 0;
    // AllSubsystemsRunning goes first because it is false without an app instance, which App()
    // would dereference.
    while (frames < maxFrames && !(AllSubsystemsRunning() && App().Phase() == core::AppPhase::LoaderStarted)) {
        Step();
        ++frames;
    }
    return frames;
}

}  // namespace fabula_testing

FABULA_INJECTION(fabula_testing::TestSubsystem, { inject.Base<core::Subsystem>(); });
