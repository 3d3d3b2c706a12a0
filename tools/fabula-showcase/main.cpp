// fabula-showcase: opens the renderer and plays the showcase scene, the
// place where engine drawing features are seen together.
//   fabula-showcase [--offscreen | --headless] [--frames N] [--content DIR] [--size WxH]
//                   [--screenshot-at FRAME:PATH.png]... [--input-script FILE]
// It takes the game's launch options. Offscreen and headless runs advance exactly
// 1/60 s per frame (or --fixed-dt), so screenshots
// are reproducible. Back (Escape) quits a window run. An input script
// (content/input/showcase_demo.json) plays taps and drags from the first frame,
// so a person can watch what the end-to-end test checks.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/input/InputScript.h"
#include "engine/render/PlatformEvents.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Component.h"
#include "engine/runtime/LaunchOptions.h"
#include "engine/scene/Transform.h"

int main(int argc, char** argv) {
    std::string error;
    auto options = engine::LaunchOptions::Parse(argc, argv, error);
    if (!options || options->help) {
        if (!options) std::fprintf(stderr, "fabula-showcase: %s\n", error.c_str());
        std::fprintf(options ? stdout : stderr, "usage: fabula-showcase [options]\n%s\n", engine::LaunchOptions::Usage());
        return options ? 0 : 2;
    }
    auto mode = options->headless    ? engine::RenderMode::Headless
                : options->offscreen ? engine::RenderMode::Offscreen
                                     : engine::RenderMode::Window;
    // Offscreen and headless runs step exactly 1/60 s (or --fixed-dt) a frame, so screenshots repeat.
    bool deterministic = mode != engine::RenderMode::Window || options->fixedDt > 0;
    double step = options->fixedDt > 0 ? options->fixedDt : 1.0 / 60;
    std::unique_ptr<engine::Clock> clock;
    if (deterministic)
        clock = std::make_unique<engine::ManualClock>();
    else
        clock = std::make_unique<engine::SteadyClock>();
    engine::Engine engine{std::move(clock)};
    engine::Resources::SetRoot(options->contentDir);

    auto& renderer = engine.Extension<engine::Renderer>();
    engine.Extension<engine::PlatformEvents>();
    if (!renderer.Open(mode, options->width, options->height, "Fabula showcase")) return 1;
    for (auto& [frame, path] : options->screenshots) renderer.RequestScreenshot(static_cast<uint64_t>(frame), path);

    engine.Scenes().SetBuildList({"scenes/Showcase"});
    engine.Boot(0);
    if (!options->inputScript.empty() && !engine::input::InputScriptPlayer::Current().PlayFile(options->inputScript))
        return 1;  // the player logged why
    int frames = options->frames;
    if (deterministic && frames <= 0) {
        int last = 1;
        for (auto& shot : options->screenshots) last = shot.first > last ? shot.first : last;
        frames = last;  // without --frames: stop after the last screenshot
    }
    engine.Run(frames, deterministic ? step : 0);
    return 0;
}
