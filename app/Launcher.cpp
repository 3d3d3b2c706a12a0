#include "app/Launcher.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/base/DataDirectory.h"
#include "engine/base/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "core/App.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputScript.h"
#include "engine/platform/Device.h"
#include "engine/platform/NotificationScheduler.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/LaunchOptions.h"
#include "engine/runtime/SceneManager.h"

namespace app {

int RunGame(int argc, const char* const* argv) {
    std::string error;
    auto options = engine::LaunchOptions::Parse(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "fabula: %s\n%s\n", error.c_str(), engine::LaunchOptions::Usage());
        return 2;
    }
    if (options->help) {
        std::printf("usage: fabula [options]\n%s\n", engine::LaunchOptions::Usage());
        return 0;
    }
    if (!options->logFile.empty()) {
        auto sink = std::make_shared<engine::FileLogSink>(options->logFile);
        if (!sink->IsOpen()) {
            std::fprintf(stderr, "fabula: cannot write the log file %s\n", options->logFile.c_str());
            return 2;
        }
        engine::Log::AddSink(sink);
    }
    if (!std::filesystem::is_directory(options->contentDir)) {
        engine::Log::Error("The content folder '{0}' does not exist", options->contentDir);
        return 1;
    }
    engine::Resources::SetRoot(options->contentDir);
    std::filesystem::path dataDir =
        options->dataDir.empty() ? engine::DefaultDataDirectory() : std::filesystem::path(options->dataDir);
    engine::PlayerPrefs::Open(dataDir);
    engine::NotificationScheduler::Open(dataDir);
    engine::Device::SetDataDirectory(dataDir);

    std::unique_ptr<engine::Clock> clock;
    if (options->fixedDt > 0)
        clock = std::make_unique<engine::ManualClock>();
    else
        clock = std::make_unique<engine::SteadyClock>();
    engine::Engine engine(std::move(clock));
    engine.Scenes().SetBuildList(engine::SceneManager::ReadBuildList());

    // Back-ends: a window with sound, an offscreen surface, or nothing at all.
    auto renderMode = options->headless    ? engine::RenderMode::Headless
                      : options->offscreen ? engine::RenderMode::Offscreen
                                           : engine::RenderMode::Window;
    auto& renderer = engine.Extension<engine::Renderer>();
    if (!renderer.Open(renderMode, options->width, options->height)) {
        engine::Log::Error("Could not open the {0} back-end", options->offscreen ? "offscreen" : "window");
        return 1;
    }
    for (const auto& [frame, path] : options->screenshots)
        renderer.RequestScreenshot(static_cast<uint64_t>(frame), path);
    bool withSound = renderMode == engine::RenderMode::Window;
    engine.Extension<engine::AudioSystem>().Open(withSound ? engine::AudioMode::Device : engine::AudioMode::Null);

    core::App::RegisterStartupHook();
    engine::Log::Info("Fabula starting ({0})", options->headless    ? "headless"
                                               : options->offscreen ? "offscreen"
                                                                    : "window");
    engine.Boot(options->startScene);
    // Scripted input starts with the first frame, after the start scene exists.
    if (!options->inputScript.empty() && !engine::input::InputScriptPlayer::Current().PlayFile(options->inputScript)) {
        engine::Log::Error("The input script '{0}' could not be played", options->inputScript);
        return 1;
    }
    engine.Run(options->frames, options->fixedDt, !options->headless);
    engine::Log::Info("Fabula stopped after {0} frames", engine.GetTime().FrameCount());
    engine::PlayerPrefs::Save();
    engine::PlayerPrefs::Close();
    engine::NotificationScheduler::Close();
    return 0;
}

}  // namespace app
