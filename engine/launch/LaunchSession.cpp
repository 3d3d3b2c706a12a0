#include "engine/launch/LaunchSession.h"

#include <cstdio>
#include <filesystem>

#include "engine/audio/AudioSystem.h"
#include "engine/base/DataDirectory.h"
#include "engine/base/Log.h"
#include "engine/input/InputScript.h"
#include "engine/launch/RunStatistics.h"
#include "engine/platform/Device.h"
#include "engine/platform/NotificationScheduler.h"
#include "engine/platform/WebRequest.h"
#include "engine/platform/analytics/AnalyticsSdks.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/PlatformEvents.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Engine.h"

namespace engine {

namespace {
constexpr int BAD_CONTENT = 1;
constexpr int REFUSED_OPTION = 2;
constexpr int WRITE_FAILED = 1;
}  // namespace

std::optional<LaunchOptions> LaunchSession::ParseCommandLine(const std::string& program, int argc,
                                                             const char* const* argv, int& exitCode) {
    std::string error;
    auto options = LaunchOptions::Parse(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "%s: %s\n%s\n", program.c_str(), error.c_str(), LaunchOptions::Usage());
        exitCode = REFUSED_OPTION;
        return std::nullopt;
    }
    if (options->help) {
        std::printf("usage: %s [options]\n%s\n", program.c_str(), LaunchOptions::Usage());
        exitCode = 0;
        return std::nullopt;
    }
    return options;
}

LaunchSession::LaunchSession(std::string program, LaunchOptions options)
    : _program(std::move(program)), _options(std::move(options)) {
    if (_options.logTime) Log::SetTimePrefix(true);
}

LaunchSession::~LaunchSession() {
    if (_statsFile && _statsFile != stdout) std::fclose(_statsFile);
    if (_options.logTime) Log::SetTimePrefix(false);
    if (_storesOpen) {
        PlayerPrefs::Save();
        PlayerPrefs::Close();
        NotificationScheduler::Close();
        AnalyticsSdks::Close();
    }
    if (_logFile) Log::RemoveSink(_logFile);
}

RenderMode LaunchSession::Mode() const {
    return _options.headless ? RenderMode::Headless : _options.offscreen ? RenderMode::Offscreen : RenderMode::Window;
}

const char* LaunchSession::ModeName() const {
    switch (Mode()) {
        case RenderMode::Headless:
            return "headless";
        case RenderMode::Offscreen:
            return "offscreen";
        default:
            return "window";
    }
}

bool LaunchSession::Fail(int exitCode) {
    _exitCode = exitCode;
    return false;
}

bool LaunchSession::OpenFolders() {
    if (!_options.logFile.empty()) {
        auto sink = std::make_shared<FileLogSink>(_options.logFile);
        if (!sink->IsOpen()) {
            std::fprintf(stderr, "%s: cannot write the log file %s\n", _program.c_str(), _options.logFile.c_str());
            return Fail(REFUSED_OPTION);
        }
        _logFile = sink;
        Log::AddSink(sink);
    }
    if (!OpenStatsFile()) return Fail(REFUSED_OPTION);
    if (!std::filesystem::is_directory(_options.contentDir)) {
        Log::Error("The content folder '{0}' does not exist", _options.contentDir);
        return Fail(BAD_CONTENT);
    }
    Resources::SetRoot(_options.contentDir);
    if (_options.offline) WebRequest::SetOffline(true);
    std::filesystem::path dataDir =
        _options.dataDir.empty() ? DefaultDataDirectory() : std::filesystem::path(_options.dataDir);
    // The game holds the coin balance in memory, so two programs on one
    // folder would overwrite each other's progress.
    _instanceLock = std::make_unique<DataDirectoryLock>(dataDir);
    if (_instanceLock->GetState() == DataDirectoryLock::State::Taken) {
        Log::Error("Fabula cannot start: {0}", _instanceLock->Problem());
        return Fail(BAD_CONTENT);
    }
    if (!_instanceLock->IsHeld())
        Log::Warning("{0}; running without the single-instance check", _instanceLock->Problem());
    PlayerPrefs::Open(dataDir);
    NotificationScheduler::Open(dataDir);
    Device::SetDataDirectory(dataDir);
    AnalyticsSdks::Open(dataDir);
    _storesOpen = true;
    return true;
}

bool LaunchSession::OpenStatsFile() {
    if (_options.statsFile.empty()) return true;
    _statsFile = _options.statsFile == "-" ? stdout : std::fopen(_options.statsFile.c_str(), "w");
    if (!_statsFile) {
        std::fprintf(stderr, "%s: cannot write the stats file %s\n", _program.c_str(), _options.statsFile.c_str());
        return false;
    }
    return true;
}

bool LaunchSession::OpenBackends(Engine& engine, const std::string& title) {
    auto& renderer = engine.Extension<Renderer>();
    renderer.SetVsync(!_options.uncapped);
    engine.SetUncapped(_options.uncapped);
    if (!renderer.Open(Mode(), _options.width, _options.height, title)) {
        Log::Error("Could not open the {0} back-end", ModeName());
        return Fail(BAD_CONTENT);
    }
    for (const auto& [frame, path] : _options.screenshots)
        renderer.RequestScreenshot(static_cast<uint64_t>(frame), path);
    const LaunchOptions::SafeArea& inset = _options.safeArea;
    Device::SetSafeArea({inset.left, inset.top, inset.right, inset.bottom});
    // Closing the window arrives as a platform event; without this extension nobody reads it.
    engine.Extension<PlatformEvents>();
    // Only a window plays sound, and its first frames need not wait for the device.
    auto& audio = engine.Extension<AudioSystem>();
    if (Mode() == RenderMode::Window) audio.OpenInBackground();
    if (_statsFile) engine.AddExtension(std::make_unique<RunStatistics>(_program, ModeName()));
    return true;
}

bool LaunchSession::Start(Engine& engine) {
    int scenes = engine.Scenes().SceneCount();
    if (scenes == 0) {
        Log::Error("No scene to start: the build list is empty");
        return Fail(BAD_CONTENT);
    }
    if (_options.startScene >= scenes) {
        Log::Error("{0}: --scene {1} is not in the build list (it holds scenes 0 to {2})", _program,
                   _options.startScene, scenes - 1);
        return Fail(REFUSED_OPTION);
    }
    engine.Boot(_options.startScene);
    if (engine.Scenes().LastLoadFailed()) return Fail(BAD_CONTENT);  // the scene manager said which and why
    // Scripted input starts with the first frame, after the start scene exists.
    if (!_options.inputScript.empty() && !input::InputScriptPlayer::Current().PlayFile(_options.inputScript)) {
        Log::Error("The input script '{0}' could not be played", _options.inputScript);
        return Fail(BAD_CONTENT);
    }
    return true;
}

bool LaunchSession::Finish(Engine& engine) {
    if (!_statsFile) return true;
    auto* statistics = engine.FindExtension<RunStatistics>();
    std::string summary = statistics ? statistics->ToJson() : std::string("{}");
    summary += '\n';
    bool written =
        std::fwrite(summary.data(), 1, summary.size(), _statsFile) == summary.size() && std::fflush(_statsFile) == 0;
    if (!written) {
        Log::Error("{0}: cannot write the stats file {1}", _program, _options.statsFile);
        return Fail(WRITE_FAILED);
    }
    if (_statsFile != stdout) Log::Info("Run figures written to {0}", _options.statsFile);
    return true;
}

}  // namespace engine
