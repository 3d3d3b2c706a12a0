// fabula-showcase: opens the renderer and plays the showcase scene, the
// place where engine drawing features are seen together.
//   fabula-showcase [--offscreen | --headless] [--frames N] [--content DIR] [--size WxH]
//                   [--screenshot-at FRAME:PATH.png]... [--input-script FILE] [--log FILE] [--data DIR]
// It takes the game's launch options and treats them as the game does
// (content and data folders, log file, stop signals, start scene). Offscreen
// and headless runs advance exactly 1/60 s per frame (or --fixed-dt), so
// screenshots are reproducible, and without --frames they stop after the
// last screenshot. Back (Escape) or closing the window quits a window run.
// An input script (content/input/showcase_demo.json) plays taps and drags
// from the first frame, so a person can watch what the end-to-end test checks.
#include <memory>
#include <utility>

#include "engine/launch/LaunchSession.h"
#include "engine/runtime/Engine.h"

int main(int argc, char** argv) {
    int exitCode = 0;
    auto options = engine::LaunchSession::ParseCommandLine("fabula-showcase", argc, argv, exitCode);
    if (!options) return exitCode;
    engine::LaunchSession session("fabula-showcase", *options);
    if (!session.OpenFolders()) return session.ExitCode();

    // Offscreen and headless runs step exactly 1/60 s (or --fixed-dt) a frame, so screenshots repeat.
    bool deterministic = session.Mode() != engine::RenderMode::Window || options->fixedDt > 0;
    double step = options->fixedDt > 0 ? options->fixedDt : 1.0 / 60;
    std::unique_ptr<engine::Clock> clock;
    if (deterministic)
        clock = std::make_unique<engine::ManualClock>();
    else
        clock = std::make_unique<engine::SteadyClock>();
    engine::Engine engine{std::move(clock)};
    engine.Scenes().SetBuildList({"scenes/Showcase"});
    if (!session.OpenBackends(engine, "Fabula showcase")) return session.ExitCode();
    if (!session.Start(engine)) return session.ExitCode();

    int frames = options->frames;
    if (deterministic && frames <= 0) {
        int last = 1;
        for (auto& shot : options->screenshots) last = shot.first > last ? shot.first : last;
        frames = last;  // without --frames: stop after the last screenshot
    }
    engine.Run(frames, deterministic ? step : 0);
    if (!session.Finish(engine)) return session.ExitCode();
    return 0;
}
