#pragma once
// What a Fabula program does around its frame loop, read from the launch
// options; the game and the showcase both use it, so they treat every option
// alike:
//
//   LaunchSession session("fabula", options);  // Ctrl-C, SIGTERM and SIGHUP now stop the run, SIGPIPE is
//                                              // ignored; a launch driver is made
//   session.OpenFolders();                     // log file, content folder, data folder, input script
//   engine.Scenes().SetBuildList(...);
//   session.OpenBackends(engine, "Fabula");    // renderer, platform events, sound
//   session.Start(engine);                     // wall clock, recorder, start scene, input script, driver
//   engine.Run(options.frames, options.fixedDt);
//   session.Finish(engine);                    // the --stats summary, the --record script, the driver's word
//
// A run at a fixed step keeps its own wall clock (engine::WallClock), from
// the moment it started or, replaying a recorded script, from the moment the
// recording started; a replay also takes the recorded seeds (RunSeeds), the
// recorded step and length unless --fixed-dt and --frames say otherwise, and
// warns when the options that place or time its taps differ from the
// recorded ones. The frame loop runs with Options() as they are after
// OpenFolders.
//
// A step that cannot be done logs why (naming the folder, file or option)
// and returns false; ExitCode() is then what the program returns: 1 when
// the content or a file is unusable, 2 when an option is refused, 4 when
// the window (or offscreen surface) cannot be opened, a window for want of
// a display among others. The
// session outlives the engine; when it goes it saves and closes the stores
// of the data folder.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/DataDirectoryLock.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/LaunchDriver.h"
#include "engine/runtime/LaunchOptions.h"
#include "engine/runtime/StopSignal.h"

namespace engine {

class Engine;
class FileLogSink;
namespace input {
class InputScript;
}

class LaunchSession {
public:
    // Parses `program`'s command line (the common options and those of the
    // launch drivers linked in, each driver checking its own). On --help
    // prints the usage, on a bad option the reason and the usage; then
    // returns nothing and sets `exitCode` (0 or 2) for the program to return.
    static std::optional<LaunchOptions> ParseCommandLine(const std::string& program, int argc, const char* const* argv,
                                                         int& exitCode);

    LaunchSession(std::string program, LaunchOptions options);
    ~LaunchSession();
    LaunchSession(const LaunchSession&) = delete;
    LaunchSession& operator=(const LaunchSession&) = delete;

    const LaunchOptions& Options() const { return _options; }
    RenderMode Mode() const;
    // "window", "offscreen" or "headless".
    const char* ModeName() const;

    // The log file (--log), the stats and recording files (--stats,
    // --record, opened now so a path that cannot be written is refused
    // before the run), the content root (--content, which must exist), the
    // data folder (--data) with the preference store, the notification
    // schedule and the device identifier, and the input script, whose
    // recorded seeds are taken before anything draws one.
    bool OpenFolders();
    // The renderer for the mode, with the screenshots asked for (and, with
    // --uncapped, neither vsync nor frame pacing), the platform events (quit,
    // pause, input), in a window the sound device (opening in the background,
    // playing from the first frame after it opened), and with --stats the
    // figures of every frame.
    bool OpenBackends(Engine& engine, const std::string& title);
    // Checks --scene against the engine's build list, sets the wall clock of a
    // fixed-step run, begins recording, boots the engine on the start scene,
    // starts the input script and adds the launch driver. A start scene whose
    // template cannot be loaded fails.
    bool Start(Engine& engine);

    // After the frame loop: writes the --stats summary and the --record
    // script, then asks the launch driver how the run went. False when a file
    // cannot be written (exit code 1, with the file named; the --log file
    // included, which was named when its first line failed) or the driver
    // gives an exit code of its own.
    bool Finish(Engine& engine);

    int ExitCode() const { return _exitCode; }

    // Where the lines of the usage come from: the common options and every declared driver's.
    static std::string Usage();

private:
    bool Fail(int exitCode);
    bool OpenOutputFile(const std::string& path, const char* what, std::FILE*& file);
    bool LoadInputScript();
    void StartWallClock(Engine& engine);
    bool WriteRecording(Engine& engine);

    std::string _program;
    LaunchOptions _options;
    StopSignal _stopSignal;
    std::shared_ptr<FileLogSink> _logFile;
    std::FILE* _statsFile = nullptr;
    std::FILE* _recordFile = nullptr;
    std::shared_ptr<input::InputScript> _inputScript;
    std::unique_ptr<LaunchDriver> _driver;  // until Start hands it to the engine
    LaunchDriver* _runningDriver = nullptr;
    int64_t _wallClockStartUnixMs = 0;
    std::unique_ptr<DataDirectoryLock> _instanceLock;
    bool _storesOpen = false;
    int _exitCode = 0;
};

}  // namespace engine
