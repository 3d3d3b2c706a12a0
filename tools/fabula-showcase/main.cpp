// fabula-showcase: opens the renderer and plays the showcase scene, the
// place where engine drawing features are seen together.
//   fabula-showcase [--page main|kit|levels] [--offscreen | --headless] [--frames N] [--content DIR] [--size WxH]
//                   [--screenshot-at FRAME:PATH.png]... [--input-script FILE] [--log FILE] [--data DIR]
// Pages: main (the engine's drawing features), kit (the game's UI kit, its
// characters in several poses, two backgrounds) and levels (the skeletons of
// the compiled levels playing); --page picks the start scene.
// It takes the game's launch options and treats them as the game does
// (content and data folders, log file, stop signals, start scene). Offscreen
// and headless runs advance exactly 1/60 s per frame (or --fixed-dt), so
// screenshots are reproducible, and without --frames they stop after the
// last screenshot. Back (Escape) or closing the window quits a window run.
// An input script (content/input/showcase_demo.json) plays taps and drags
// from the first frame, so a person can watch what the end-to-end test checks.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include <utility>

#include "engine/launch/LaunchSession.h"
#include "engine/runtime/Engine.h"

namespace {

// The pages, in build-list order.
const std::vector<std::pair<std::string_view, std::string>> PAGES = {
    {"main", "scenes/Showcase"},
    {"kit", "scenes/ShowcaseKit"},
    {"levels", "scenes/ShowcaseLevels"},
};

// "main, kit, ...": the page names, for messages.
std::string PageNames() {
    std::string names;
    for (const auto& p : PAGES) names += (names.empty() ? "" : ", ") + std::string(p.first);
    return names;
}

// Takes "--page NAME" out of the arguments (the rest are the game's launch options);
// returns the page's index, or -1 with `error` set.
int TakePage(std::vector<const char*>& args, std::string& error) {
    int page = 0;
    for (size_t i = 1; i < args.size(); ++i) {
        if (std::string_view(args[i]) != "--page") continue;
        if (i + 1 >= args.size()) {
            error = "--page needs a name (" + PageNames() + ")";
            return -1;
        }
        std::string_view name = args[i + 1];
        auto it = std::find_if(PAGES.begin(), PAGES.end(), [&](const auto& p) { return p.first == name; });
        if (it == PAGES.end()) {
            error = "unknown page '" + std::string(name) + "' (pages: " + PageNames() + ")";
            return -1;
        }
        page = static_cast<int>(it - PAGES.begin());
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
        --i;
    }
    return page;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    std::vector<const char*> args(argv, argv + argc);
    int page = TakePage(args, error);
    if (page < 0) {
        std::fprintf(stderr, "fabula-showcase: %s\n", error.c_str());
        return 2;
    }
    int exitCode = 0;
    auto options =
        engine::LaunchSession::ParseCommandLine("fabula-showcase", static_cast<int>(args.size()), args.data(), exitCode);
    if (!options) return exitCode;
    if (page > 0) options->startScene = page;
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
    std::vector<std::string> scenes;
    for (const auto& p : PAGES) scenes.push_back(p.second);
    engine.Scenes().SetBuildList(scenes);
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
