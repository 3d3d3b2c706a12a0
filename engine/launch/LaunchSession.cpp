#include "engine/launch/LaunchSession.h"

#include <csignal>
#include <cstdio>
#include <filesystem>

#include "engine/audio/AudioSystem.h"
#include "engine/base/DataDirectory.h"
#include "engine/base/Format.h"
#include "engine/base/Heap.h"
#include "engine/base/Log.h"
#include "engine/base/RunSeeds.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputScript.h"
#include "engine/launch/RunStatistics.h"
#include "engine/platform/Device.h"
#include "engine/platform/NotificationScheduler.h"
#include "engine/platform/WebRequest.h"
#include "engine/platform/ads/BuiltInAdNetwork.h"
#include "engine/platform/analytics/AnalyticsSdks.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/PlatformEvents.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/WallClock.h"
#include "engine/ui/EventSystem.h"

namespace engine {

namespace {
constexpr int BAD_CONTENT = 1;
constexpr int REFUSED_OPTION = 2;
constexpr int WRITE_FAILED = 1;
constexpr int NO_BACKEND = 4;

// The wall clock of a fixed-step run follows the engine's clock while the engine lives.
class WallClockFollower final : public EngineExtension {
public:
    // Owned by the engine as an extension, so its destructor puts the system clock back when the
    // engine drops it and WallClock is not left following a Clock that is gone.
    WallClockFollower(Clock& clock, WallClock::TimePoint start) { WallClock::Follow(clock, start); }
    ~WallClockFollower() override { WallClock::UseSystem(); }
};

// What places a recorded run's taps and times them: a replay that differs in one of these may miss.
void WarnAboutDifferences(const input::InputScript& script, const LaunchOptions& now) {
    // The script must carry a recording, since the optional is dereferenced unchecked;
    // LoadInputScript calls this only inside its check for one.
    const input::ScriptRecording& recording = *script.Recording();
    const std::string& name = script.SourceName();
    // Exact comparison works because a run that gave no step has already copied the recorded
    // value. With 0.0333 recorded, a run without --fixed-dt is silent, while --fixed-dt 0.05
    // warns.
    if (recording.fixedDt != now.fixedDt)
        Log::Warning(
            "The input script '{0}' was recorded at --fixed-dt {1}; this run's step is {2}: a replay is "
            "exact only at the recorded step",
            name, recording.fixedDt > 0 ? Format("{0}", recording.fixedDt) : std::string("none"),
            now.fixedDt > 0 ? Format("{0}", now.fixedDt) : std::string("none"));
    // The parser expects a program name in front, so a placeholder fills slot 0. The other entries
    // point into the recording's own strings, which outlive the call.
    std::vector<const char*> argv{"recorded"};
    for (const std::string& option : recording.options) argv.push_back(option.c_str());
    std::string error;
    auto recorded = LaunchOptions::Parse(static_cast<int>(argv.size()), argv.data(), error);
    if (!recorded) return;  // options of a program or driver not linked here
    if (recorded->width != now.width || recorded->height != now.height)
        Log::Warning(
            "The input script '{0}' was recorded at --size {1}x{2}; this run is {3}x{4}, so its taps land "
            "elsewhere",
            name, recorded->width, recorded->height, now.width, now.height);
    // Compared apart from the size, so a run that differs in both gets both warnings.
    const auto& a = recorded->safeArea;
    const auto& b = now.safeArea;
    if (a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom)
        Log::Warning(
            "The input script '{0}' was recorded with --safe-area {1},{2},{3},{4}; this run's differs, so "
            "its taps may land elsewhere",
            name, a.left, a.top, a.right, a.bottom);
}

}  // namespace

std::string LaunchSession::Usage() {
    std::string usage = LaunchOptions::Usage();
    std::string drivers = LaunchDrivers::Usage();
    if (!drivers.empty()) usage.append("\n").append(drivers, 0, drivers.size() - 1);
    return usage;
}

std::optional<LaunchOptions> LaunchSession::ParseCommandLine(const std::string& program, int argc,
                                                             const char* const* argv, int& exitCode) {
    std::string error;
    auto options = LaunchOptions::Parse(argc, argv, error);
    // At most one driver gets past this check, so the loop below runs once at most and cannot
    // overwrite one driver's error with the next one's result.
    if (options && options->drivers.size() > 1) error = "the options of two launch drivers exclude each other";
    if (options && error.empty())
        for (const auto& [name, arguments] : options->drivers)
            error = LaunchDrivers::Find(name)->prepare(arguments, *options);
    // Tested before help, so a command line with both --help and an option the driver refuses ends
    // as an error on stderr with code 2, not as a help text with code 0.
    if (!options || !error.empty()) {
        std::fprintf(stderr, "%s: %s\n%s\n", program.c_str(), error.c_str(), Usage().c_str());
        exitCode = REFUSED_OPTION;
        return std::nullopt;
    }
    if (options->help) {
        std::printf("usage: %s [options]\n%s\n", program.c_str(), Usage().c_str());
        exitCode = 0;
        return std::nullopt;
    }
    return options;
}

LaunchSession::LaunchSession(std::string program, LaunchOptions options)
    : _program(std::move(program)), _options(std::move(options)) {
    // A launcher or terminal that goes away leaves standard error a pipe
    // without a reader: writing to it must fail, never end the run unsaved.
    // Not restored, so the lines logged as the process ends are safe too.
    std::signal(SIGPIPE, SIG_IGN);
    Heap::KeepLargeBlocksMapped();
    if (_options.logTime) Log::SetTimePrefix(true);
    // Made first, so a driver can watch the log from its first line.
    for (const auto& [name, arguments] : _options.drivers)
        if (const LaunchDriverDeclaration* driver = LaunchDrivers::Find(name))
            _driver = driver->create(arguments, _options);
}

// The body runs before the members are destroyed, so the stores are saved and closed while
// _instanceLock still holds the data folder.
LaunchSession::~LaunchSession() {
    // With "-" as the path the file is stdout, which belongs to the process and must stay open.
    if (_statsFile && _statsFile != stdout) std::fclose(_statsFile);
    if (_recordFile && _recordFile != stdout) std::fclose(_recordFile);
    if (_options.logTime) Log::SetTimePrefix(false);
    if (!_options.adFault.empty()) BuiltInAdNetwork::ForceFault(AdFault::None);
    // Set only once all the stores are open; a run that failed earlier, say on a taken data
    // folder, must not save into them.
    if (_storesOpen) {
        PlayerPrefs::Save();
        PlayerPrefs::Close();
        NotificationScheduler::Close();
        AnalyticsSdks::Close();
    }
    // Removed last, so that anything logged while the stores close still reaches the log file.
    if (_logFile) Log::RemoveSink(_logFile);
}

RenderMode LaunchSession::Mode() const {
    // Headless wins when both flags are set; a window is what remains when neither is.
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

// Returns false in every case, so a step can store its code and leave in one statement.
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
    if (!_options.statsFile.empty() && !OpenOutputFile(_options.statsFile, "stats", _statsFile))
        return Fail(REFUSED_OPTION);
    if (!_options.recordFile.empty() && !OpenOutputFile(_options.recordFile, "recording", _recordFile))
        return Fail(REFUSED_OPTION);
    if (!std::filesystem::is_directory(_options.contentDir)) {
        Log::Error("The content folder '{0}' does not exist", _options.contentDir);
        return Fail(BAD_CONTENT);
    }
    Resources::SetRoot(_options.contentDir);
    if (_options.offline) WebRequest::SetOffline(true);
    if (!_options.adFault.empty()) {
        const std::optional<AdFault> fault = ParseAdFault(_options.adFault);
        if (!fault || *fault == AdFault::None) {
            Log::Error("--ad-fault needs no-fill, failed-loads or failed-displays, got '{0}'", _options.adFault);
            return Fail(REFUSED_OPTION);
        }
        BuiltInAdNetwork::ForceFault(*fault);
    }
    std::filesystem::path dataDir =
        _options.dataDir.empty() ? DefaultDataDirectory() : std::filesystem::path(_options.dataDir);
    // The game holds the coin balance in memory, so two programs on one
    // folder would overwrite each other's progress; only a folder where
    // nothing can be written has nothing to protect, and a game starts there
    // without the lock.
    _instanceLock = std::make_unique<DataDirectoryLock>(dataDir);
    if (_instanceLock->GetState() == DataDirectoryLock::State::ReadOnly) {
        Log::Warning("{0}; running without the single-instance check", _instanceLock->Problem());
    } else if (!_instanceLock->IsHeld()) {
        Log::Error("Fabula cannot start: {0}", _instanceLock->Problem());
        return Fail(BAD_CONTENT);
    }
    // On this thread, though nothing reads them before the engine boots: a second thread alive while SDL
    // starts a window's video makes that start 3 to 5 ms slower (measured under Xvfb, even with the thread
    // asleep), more than the 1 to 2 ms the stores take.
    PlayerPrefs::Open(dataDir);
    NotificationScheduler::Open(dataDir);
    Device::SetDataDirectory(dataDir);
    AnalyticsSdks::Open(dataDir);
    _storesOpen = true;
    return LoadInputScript();
}

bool LaunchSession::OpenOutputFile(const std::string& path, const char* what, std::FILE*& file) {
    // Mode "w" empties an existing file at once, so the old contents are lost even if the run
    // fails later.
    file = path == "-" ? stdout : std::fopen(path.c_str(), "w");
    if (!file) {
        std::fprintf(stderr, "%s: cannot write the %s file %s\n", _program.c_str(), what, path.c_str());
        return false;
    }
    return true;
}

bool LaunchSession::LoadInputScript() {
    if (_options.inputScript.empty()) return true;
    _inputScript = input::InputScript::Load(_options.inputScript);
    // Load has already logged which step was bad; this line adds that the run stops because of it.
    if (!_inputScript) {
        Log::Error("The input script '{0}' could not be played", _options.inputScript);
        return Fail(BAD_CONTENT);
    }
    if (const auto& recording = _inputScript->Recording()) {
        for (const auto& [name, seed] : recording->seeds) RunSeeds::Preset(name, seed);
        // Unless told otherwise, a replay steps as its recording did and ends where it ended.
        if (_options.fixedDt <= 0 && recording->fixedDt > 0) _options.fixedDt = recording->fixedDt;
        // Step and length are taken over independently. With 0.0333 and 5621 frames recorded,
        // --frames 100 keeps 100 frames but still steps at 0.0333.
        if (_options.frames == 0 && recording->frames > 0) _options.frames = recording->frames;
        Log::Info("Replaying '{0}' at {1} s a frame for {2} frames", _options.inputScript, _options.fixedDt,
                  _options.frames);
        // Must follow the two assignments above, or each replay that leaves out --fixed-dt would
        // be reported as differing from its recording.
        WarnAboutDifferences(*_inputScript, _options);
    }
    return true;
}

void LaunchSession::StartWallClock(Engine& engine) {
    // Without a script this binds to an empty temporary optional, which the const reference keeps
    // alive to the end of the function.
    const auto& recording = _inputScript ? _inputScript->Recording() : std::nullopt;
    const bool replay = recording && recording->wallClockUnixMs;
    _wallClockStartUnixMs = replay ? *recording->wallClockUnixMs : WallClock::NowUnixMs();
    // A real-time run stays on the system clock, even when it replays a script that names a start
    // time.
    if (_options.fixedDt <= 0) return;
    const WallClock::TimePoint start{std::chrono::milliseconds(_wallClockStartUnixMs)};
    engine.AddExtension(std::make_unique<WallClockFollower>(engine.GetClock(), start));
    Log::Info("Wall clock of this fixed-step run starts at {0}{1}", WallClock::FormatUtc(_wallClockStartUnixMs),
              replay ? " (as recorded)" : "");
}

bool LaunchSession::OpenBackends(Engine& engine, const std::string& title) {
    auto& renderer = engine.Extension<Renderer>();
    renderer.SetVsync(!_options.uncapped);
    renderer.SetBatching(!_options.unbatched);
    engine.SetUncapped(_options.uncapped);
    if (!renderer.Open(Mode(), _options.width, _options.height, title)) {
        Log::Error("Could not open the {0} back-end", ModeName());
        return Fail(NO_BACKEND);
    }
    for (const auto& [frame, path] : _options.screenshots)
        renderer.RequestScreenshot(static_cast<uint64_t>(frame), path);
    const LaunchOptions::SafeArea& inset = _options.safeArea;
    Device::SetSafeArea({inset.left, inset.top, inset.right, inset.bottom});
    // Closing the window arrives as a platform event; without this extension nobody reads it.
    engine.Extension<PlatformEvents>();
    // Pointers are delivered right after the platform's events, before any extension made later (an ad SDK
    // raising its events): a fixed order of the frame's work, whoever first asks for the event system, is what
    // lets a recorded run replay to the same frame.
    engine.Extension<ui::EventSystem>();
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
    // Scenes count from 0: with three in the build list, --scene 2 is the last accepted and
    // --scene 3 is refused.
    if (_options.startScene >= scenes) {
        Log::Error("{0}: --scene {1} is not in the build list (it holds scenes 0 to {2})", _program,
                   _options.startScene, scenes - 1);
        return Fail(REFUSED_OPTION);
    }
    // Comes before the recording header, which copies the start time set here, and before Boot, so
    // the start scene already sees the run's own clock.
    StartWallClock(engine);
    if (_recordFile) {
        // The step is the one in force, which a replay may have taken from its script. The frame
        // count stays 0 and the seeds empty at this point.
        input::ScriptRecording header{_program, {}, _options.fixedDt, 0, {}, std::nullopt};
        // The recording's own file is no option of its replay.
        for (size_t i = 0; i < _options.arguments.size(); ++i) {
            // Drops the option and, by the extra increment, its value: "--headless --record
            // run.json --scene 1" is kept as "--headless --scene 1".
            if (_options.arguments[i] == "--record") {
                ++i;
                continue;
            }
            header.options.push_back(_options.arguments[i]);
        }
        if (_options.fixedDt > 0) header.wallClockUnixMs = _wallClockStartUnixMs;
        engine.Extension<input::InputRecorder>().Begin(std::move(header));
    }
    engine.Boot(_options.startScene);
    if (engine.Scenes().LastLoadFailed()) return Fail(BAD_CONTENT);  // the scene manager said which and why
    // Scripted input starts with the first frame, after the start scene exists.
    if (_inputScript) input::InputScriptPlayer::Current().Play(_inputScript);
    // The engine owns the driver from here and _driver is empty. The plain pointer is valid only
    // while the engine lives, so Finish has to run before the engine is destroyed.
    if (_driver) _runningDriver = &engine.AddExtension<LaunchDriver>(std::move(_driver));
    return true;
}

bool LaunchSession::Finish(Engine& engine) {
    if (_statsFile) {
        auto* statistics = engine.FindExtension<RunStatistics>();
        std::string summary = statistics ? statistics->ToJson() : std::string("{}");
        summary += '\n';
        bool written = std::fwrite(summary.data(), 1, summary.size(), _statsFile) == summary.size() &&
                       std::fflush(_statsFile) == 0;
        if (!written) {
            Log::Error("{0}: cannot write the stats file {1}", _program, _options.statsFile);
            return Fail(WRITE_FAILED);
        }
        if (_statsFile != stdout) Log::Info("Run figures written to {0}", _options.statsFile);
    }
    if (_recordFile && !WriteRecording(engine)) return Fail(WRITE_FAILED);
    // A log with holes is no record of the run; the sink said so when it happened.
    if (_logFile && _logFile->Failed()) return Fail(WRITE_FAILED);
    if (_runningDriver)
        if (int code = _runningDriver->Finish(); code != 0) return Fail(code);
    return true;
}

bool LaunchSession::WriteRecording(Engine& engine) {
    auto* recorder = engine.FindExtension<input::InputRecorder>();
    // With no recorder the text is empty: writing zero bytes counts as success, so the file stays
    // empty and the log reports 0 steps.
    const std::string script = recorder ? recorder->ToJson() : std::string();
    bool written =
        std::fwrite(script.data(), 1, script.size(), _recordFile) == script.size() && std::fflush(_recordFile) == 0;
    if (!written) {
        Log::Error("{0}: cannot write the recording {1}", _program, _options.recordFile);
        return false;
    }
    // Skipped for stdout, where the script itself was just printed.
    if (_recordFile != stdout)
        Log::Info("Input recorded to {0} ({1} steps)", _options.recordFile, recorder ? recorder->StepCount() : 0);
    return true;
}

}  // namespace engine
