#pragma once
// The options every Fabula program understands:
//   --content DIR        content root (default: ./content)
//   --data DIR           where saves live (default: the user's data directory)
//   --headless           no window, no drawing, no audio device
//   --offscreen          draw into an offscreen surface (screenshots)
//   --frames N           quit after N frames (N >= 1; without it: until closed)
//   --fixed-dt S         every frame advances exactly S seconds (deterministic)
//   --log FILE           also write the log to FILE (it always goes to standard error)
//   --scene N            start in build scene N instead of 0
//   --screenshot-at F:P  save frame F as PNG P (repeatable, offscreen or window);
//                        frames count from 1 and F may not lie beyond --frames
//   --input-script FILE  drive input from a script
//   --record FILE        write what the player did as an input script that replays the run
//   --size WxH           window or offscreen size in pixels (default 1280x576)
//   --stats FILE         write a JSON summary of the run's figures at exit ("-": standard output)
//   --uncapped           no frame pacing and no vsync (for measuring, never for play)
//   --unbatched          every quad its own draw call, as before batching (for measuring)
//   --log-time           start every log line with the milliseconds since launch
//   --offline            no web request leaves this machine (see WebRequest)
//   --ad-fault FAULT     the built-in ad network fails: no-fill, failed-loads or
//                        failed-displays (see BuiltInAdNetworkSettings.h)
//   --safe-area L,T,R,B  screen edges a phone's notch or bars would cover, in
//                        pixels (default 0,0,0,0: a desktop window has none)
// and the options of the launch drivers the program links (LaunchDriver.h).
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct LaunchOptions {
    // A driver's options with their values, in command-line order.
    using DriverArguments = std::vector<std::pair<std::string, std::string>>;

    std::string contentDir = "content";
    std::string dataDir;  // empty: the default data directory
    bool headless = false;
    bool offscreen = false;
    int frames = 0;      // 0: not given, run until quit
    double fixedDt = 0;  // 0: real time
    std::string logFile;
    int startScene = 0;
    std::vector<std::pair<int, std::string>> screenshots;
    std::string inputScript;
    std::string recordFile;  // empty: nothing recorded
    int width = 1280;        // the game's 20:9 landscape reference
    int height = 576;
    std::string statsFile;  // empty: no summary; "-": standard output
    bool uncapped = false;
    bool unbatched = false;
    bool logTime = false;
    bool offline = false;
    std::string adFault;  // empty: the ad network as its settings say
    // Insets of the left, top, right and bottom edges in pixels.
    struct SafeArea {
        int left = 0, top = 0, right = 0, bottom = 0;
    } safeArea;
    bool help = false;  // --help / -h: print the usage and stop
    // The options of each launch driver given, by the driver's name.
    std::map<std::string, DriverArguments> drivers;
    // The command line after the program's name, as given.
    std::vector<std::string> arguments;

    // Parses argv; on a malformed or unknown option returns nothing and sets `error`.
    static std::optional<LaunchOptions> Parse(int argc, const char* const* argv, std::string& error);
    static const char* Usage();
};

}  // namespace engine
