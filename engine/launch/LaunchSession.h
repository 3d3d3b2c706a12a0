#pragma once
// What a Fabula program does around its frame loop, read from the launch
// options; the game and the showcase both use it, so they treat every option
// alike:
//
//   LaunchSession session("fabula", options);  // Ctrl-C and SIGTERM now stop the run
//   session.OpenFolders();                     // log file, content folder, data folder
//   engine.Scenes().SetBuildList(...);
//   session.OpenBackends(engine, "Fabula");    // renderer, platform events, sound
//   session.Start(engine);                     // start scene, input script
//   engine.Run(options.frames, options.fixedDt);
//   session.Finish(engine);                    // the --stats summary
//
// A step that cannot be done logs why (naming the folder, file or option)
// and returns false; ExitCode() is then what the program returns: 1 when
// the content or a file is unusable, 2 when an option is refused. The
// session outlives the engine; when it goes it saves and closes the stores
// of the data folder.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/DataDirectoryLock.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/LaunchOptions.h"
#include "engine/runtime/StopSignal.h"

namespace engine {

class Engine;
class LogSink;

class LaunchSession {
public:
    // Parses `program`'s command line. On --help prints the usage, on a bad
    // option the reason and the usage; then returns nothing and sets
    // `exitCode` (0 or 2) for the program to return.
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

    // The log file (--log), the stats file (--stats, opened now so a path
    // that cannot be written is refused before the run), the content root
    // (--content, which must exist) and the data folder (--data) with the
    // preference store, the notification schedule and the device identifier.
    bool OpenFolders();
    // The renderer for the mode, with the screenshots asked for (and, with
    // --uncapped, neither vsync nor frame pacing), the platform events (quit,
    // pause, input), in a window the sound device (opening in the background,
    // playing from the first frame after it opened), and with --stats the
    // figures of every frame.
    bool OpenBackends(Engine& engine, const std::string& title);
    // Checks --scene against the engine's build list, boots the engine on it
    // and starts the input script. A start scene whose template cannot be
    // loaded fails.
    bool Start(Engine& engine);

    // After the frame loop: writes the --stats summary. False (exit code 1)
    // when it cannot be written, with the file named.
    bool Finish(Engine& engine);

    int ExitCode() const { return _exitCode; }

private:
    bool Fail(int exitCode);
    bool OpenStatsFile();

    std::string _program;
    LaunchOptions _options;
    StopSignal _stopSignal;
    std::shared_ptr<LogSink> _logFile;
    std::FILE* _statsFile = nullptr;
    std::unique_ptr<DataDirectoryLock> _instanceLock;
    bool _storesOpen = false;
    int _exitCode = 0;
};

}  // namespace engine
