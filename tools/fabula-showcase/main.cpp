// fabula-showcase: opens the renderer and plays the showcase scene, the
// place where engine drawing features are seen together.
//   fabula-showcase [--offscreen | --headless] [--frames N] [--content DIR]
//                   [--screenshot-at FRAME:PATH.png]... [--input-script FILE]
// Offscreen and headless runs advance exactly 1/60 s per frame, so screenshots
// are reproducible. Back (Escape) quits a window run. An input script
// (content/input/showcase_demo.json) plays taps and drags from the first frame,
// so a person can watch what the end-to-end test checks.
#include <charconv>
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
#include "engine/scene/Transform.h"

namespace {

constexpr const char* USAGE =
    "usage: fabula-showcase [--offscreen | "
    "--headless] [--frames N] [--content DIR] "
    "[--screenshot-at FRAME:PATH.png]... "
    "[--input-script FILE]\n";

struct Options {
    engine::RenderMode mode = engine::RenderMode::Window;
    int frames = 0;
    std::string content = "content";
    std::vector<std::pair<int, std::string>> screenshots;
    std::string inputScript;
};

bool ParseInt(std::string_view text, int& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out >= 0;
}

bool Parse(int argc, char** argv, Options& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string_view v;
        if (arg == "--offscreen") {
            options.mode = engine::RenderMode::Offscreen;
        } else if (arg == "--headless") {
            options.mode = engine::RenderMode::Headless;
        } else if (arg == "--frames") {
            if (!value(v)) return false;
            if (!ParseInt(v, options.frames)) return error = "--frames: not a frame count: " + std::string(v), false;
        } else if (arg == "--content") {
            if (!value(v)) return false;
            options.content = std::string(v);
        } else if (arg == "--input-script") {
            if (!value(v)) return false;
            options.inputScript = std::string(v);
        } else if (arg == "--screenshot-at") {
            if (!value(v)) return false;
            size_t colon = v.find(':');
            int frame = 0;
            if (colon == std::string_view::npos || !ParseInt(v.substr(0, colon), frame) || colon + 1 == v.size())
                return error = "--screenshot-at: expected FRAME:PATH.png, got " + std::string(v), false;
            options.screenshots.emplace_back(frame, std::string(v.substr(colon + 1)));
        } else {
            error = "unknown option " + std::string(arg);
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!Parse(argc, argv, options, error)) {
        std::fprintf(stderr, "fabula-showcase: %s\n%s", error.c_str(), USAGE);
        return 2;
    }
    bool deterministic = options.mode != engine::RenderMode::Window;
    std::unique_ptr<engine::Clock> clock;
    if (deterministic)
        clock = std::make_unique<engine::ManualClock>();
    else
        clock = std::make_unique<engine::SteadyClock>();
    engine::Engine engine{std::move(clock)};
    engine::Resources::SetRoot(options.content);

    auto& renderer = engine.Extension<engine::Renderer>();
    engine.Extension<engine::PlatformEvents>();
    if (!renderer.Open(options.mode, engine::Renderer::DEFAULT_WIDTH, engine::Renderer::DEFAULT_HEIGHT,
                       "Fabula showcase"))
        return 1;
    for (auto& [frame, path] : options.screenshots) renderer.RequestScreenshot(static_cast<uint64_t>(frame), path);

    engine.Scenes().SetBuildList({"scenes/Showcase"});
    engine.Boot(0);
    if (!options.inputScript.empty() && !engine::input::InputScriptPlayer::Current().PlayFile(options.inputScript))
        return 1;  // the player logged why
    if (deterministic && options.frames <= 0) {
        int last = 1;
        for (auto& shot : options.screenshots) last = shot.first > last ? shot.first : last;
        options.frames = last;  // offscreen without --frames: stop after the last screenshot
    }
    engine.Run(options.frames, deterministic ? 1.0 / 60 : 0, !deterministic);
    return 0;
}
