#include "app/Launcher.h"

#include <memory>
#include <string>
#include <vector>

#include "core/App.h"
#include "engine/base/Log.h"
#include "engine/launch/LaunchSession.h"
#include "engine/platform/FrameLoop.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/SceneManager.h"

namespace app {

namespace {
// What a run needs until its end, held off the stack: in a browser the frames
// outlive RunGame's call (engine::FrameLoop). The engine goes before the
// session, which then saves and closes the stores.
struct GameRun {
    std::unique_ptr<engine::LaunchSession> session;
    std::unique_ptr<engine::Engine> engine;
    ~GameRun() { engine.reset(); }
};
}  // namespace

int RunGame(int argc, const char* const* argv, const std::vector<core::ServiceCatalogue::Expectation>& expected) {
    int exitCode = 0;
    auto options = engine::LaunchSession::ParseCommandLine("fabula", argc, argv, exitCode);
    if (!options) return exitCode;
    auto game = std::make_shared<GameRun>();
    game->session = std::make_unique<engine::LaunchSession>("fabula", *options);
    engine::LaunchSession& session = *game->session;
    // A service whose library was not linked would silently not exist.
    std::vector<std::string> missing = core::ServiceCatalogue::Missing(expected);
    if (!missing.empty()) {
        for (const std::string& message : missing) engine::Log::Error(message);
        engine::Log::Error("Fabula cannot start: services are missing from this build");
        return 1;
    }
    if (!session.OpenFolders()) return session.ExitCode();
    // A replay may have taken its recording's step and length.
    const engine::LaunchOptions& run = session.Options();

    std::unique_ptr<engine::Clock> clock;
    if (run.fixedDt > 0)
        clock = std::make_unique<engine::ManualClock>();
    else
        clock = std::make_unique<engine::SteadyClock>();
    game->engine = std::make_unique<engine::Engine>(std::move(clock));
    engine::Engine& engine = *game->engine;
    engine.Scenes().SetBuildList(engine::SceneManager::ReadBuildList());
    if (!session.OpenBackends(engine, "Fabula")) return session.ExitCode();

    core::App::RegisterStartupHook();
    engine::Log::Info("Fabula starting ({0})", session.ModeName());
    if (!session.Start(engine)) return session.ExitCode();
    const int frames = run.frames;
    const double fixedDt = run.fixedDt;
    return engine::FrameLoop::Run(engine, frames, fixedDt, [game = std::move(game)]() mutable {
        engine::Log::Info("Fabula stopped after {0} frames", game->engine->GetTime().FrameCount());
        const int code = game->session->Finish(*game->engine) ? 0 : game->session->ExitCode();
        game.reset();
        return code;
    });
}

}  // namespace app
