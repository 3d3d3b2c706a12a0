// A player's first seconds, in a window (a display is needed: xvfb-run works):
// the real game binary launched on a fresh data folder, as a new player, is
// timed from its process start to
//   first_frame_ms  its first frame drawn and presented (the loading logo),
//   music_ms        the main music playing,
//   intro_ms        level 1's first intro playing (the time the benchmark reports),
// read from its own log (--log-time stamps lines from the process start) and
// its run figures (--stats). The baseline, in the same run: the drawing
// showcase launched the same way, to its first frame presented. Without a
// sound card the mixer runs on SDL's dummy audio driver, so the music still
// plays through it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>

namespace {

struct Launch {
    double firstFrameMs = -1;
    double musicMs = -1;
    double introMs = -1;
    std::string failure;  // why a figure is missing
};

// The value of a line's "[12.3 ms]" stamp.
std::optional<double> Stamp(const std::string& line) {
    static const std::regex STAMP(R"(^\[[IWE]\] \[([0-9.]+) ms\])");
    std::smatch m;
    if (!std::regex_search(line, m, STAMP)) return std::nullopt;
    return std::stod(m[1]);
}

Launch Run(const std::string& command) {
    Launch launch;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        launch.failure = "cannot start: " + command;
        return launch;
    }
    static const std::regex FIRST_FRAME(R"("launch_to_first_frame_ms": ([0-9.]+))");
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, pipe)) {
        const std::string line(buffer);
        std::smatch m;
        if (std::regex_search(line, m, FIRST_FRAME)) launch.firstFrameMs = std::stod(m[1]);
        if (line.find("[E]") == 0 && launch.failure.empty()) launch.failure = line;
        if (launch.musicMs < 0 && line.find("MusicService] ") != std::string::npos &&
            line.find(" playing on the main channel") != std::string::npos)
            launch.musicMs = Stamp(line).value_or(-1);
        if (launch.introMs < 0 && line.find("Show Intro Animation") != std::string::npos)
            launch.introMs = Stamp(line).value_or(-1);
    }
    if (pclose(pipe) != 0 && launch.failure.empty()) launch.failure = "exited with an error: " + command;
    return launch;
}

std::string FreshDataFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fabula-launch-XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

bool HasDisplay(benchmark::State& state) {
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) return true;
    state.SkipWithError("needs a display: run under xvfb-run");
    return false;
}

const std::string CONTENT = std::string(FABULA_SOURCE_DIR) + "/content";

void BM_Baseline_ShowcaseFirstFrame(benchmark::State& state) {
    if (!HasDisplay(state)) return;
    double sum = 0;
    for (auto _ : state) {
        Launch launch = Run(std::string("SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} '") + FABULA_SHOWCASE_PATH +
                            "' --content '" + CONTENT + "' --frames 2 --stats -");
        if (launch.firstFrameMs < 0) {
            state.SkipWithError(("no first frame: " + launch.failure).c_str());
            return;
        }
        state.SetIterationTime(launch.firstFrameMs / 1000);
        sum += launch.firstFrameMs;
    }
    state.counters["first_frame_ms"] = sum / static_cast<double>(state.iterations());
}

void BM_NewPlayerToLevel1Intro(benchmark::State& state) {
    if (!HasDisplay(state)) return;
    double firstFrame = 0, music = 0, intro = 0;
    for (auto _ : state) {
        const std::string data = FreshDataFolder();
        // Two seconds of frames at the game's 30 per second: well past the intro's start.
        Launch launch = Run(std::string("SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} '") + FABULA_GAME_PATH +
                            "' --content '" + CONTENT + "' --data '" + data + "' --log-time --frames 60 --stats -");
        std::filesystem::remove_all(data);
        if (launch.introMs < 0 || launch.musicMs < 0 || launch.firstFrameMs < 0 || !launch.failure.empty()) {
            state.SkipWithError(("no intro with music: " + launch.failure).c_str());
            return;
        }
        state.SetIterationTime(launch.introMs / 1000);
        firstFrame += launch.firstFrameMs;
        music += launch.musicMs;
        intro += launch.introMs;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["first_frame_ms"] = firstFrame / n;
    state.counters["music_ms"] = music / n;
    state.counters["intro_ms"] = intro / n;
}

BENCHMARK(BM_Baseline_ShowcaseFirstFrame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewPlayerToLevel1Intro)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
