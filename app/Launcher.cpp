/*
 * Takes a run from the command line to its exit code through one launch session. Options are
 * parsed first, then the services are checked, and only then are folders, clock, engine and
 * back-ends set up, so a refused start makes no engine. Each session step that fails ends the run
 * with the session's own exit code.
 */
#include "app/Launcher.h"

#include <memory>
#include <string>
#include <vector>

#include "core/App.h"
#include "engine/base/Log.h"
#include "engine/launch/LaunchSession.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/SceneManager.h"

namespace app {

int RunGame(int argc, const char* const* argv, const std::vector<core::ServiceCatalogue::Expectation>& expected) {
    int exitCode = 0;
    auto options = engine::LaunchSession::ParseCommandLine("fabula", argc, argv, exitCode);
    // No options means nothing to run; the code is what the parser stored, or 0 if it left it
    // alone.
    if (!options) return exitCode;
    engine::LaunchSession session("fabula", *options);
    // A service whose library was not linked would silently not exist.
    std::vector<std::string> missing = core::ServiceCatalogue::Missing(expected);
    if (!missing.empty()) {
        // Every message is logged before returning, so one failed start names all the absent
        // services.
        for (const std::string& message : missing) engine::Log::Error(message);
        engine::Log::Error("Fabula cannot start: services are missing from this build");
        return 1;
    }
    if (!session.OpenFolders()) return session.ExitCode();
    // A replay may have taken its recording's step and length.
    const engine::LaunchOptions& run = session.Options();

    std::unique_ptr<engine::Clock> clock;
    // A step of 0 or less selects the steady clock; the same value goes to Run below.
    if (run.fixedDt > 0)
        clock = std::make_unique<engine::ManualClock>();
    else
        clock = std::make_unique<engine::SteadyClock>();
    engine::Engine engine(std::move(clock));
    engine.Scenes().SetBuildList(engine::SceneManager::ReadBuildList());
    if (!session.OpenBackends(engine, "Fabula")) return session.ExitCode();

    core::App::RegisterStartupHook();
    engine::Log::Info("Fabula starting ({0})", session.ModeName());
    if (!session.Start(engine)) return session.ExitCode();
    engine.Run(run.frames, run.fixedDt);
    engine::Log::Info("Fabula stopped after {0} frames", engine.GetTime().FrameCount());
    if (!session.Finish(engine)) return session.ExitCode();
    return 0;
}

}  // namespace app
