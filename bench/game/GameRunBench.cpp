// The whole game as a player starts it: the real executable run as a separate
// process on the shipped content, its figures read from its --stats summary.
// Each case is one warm-up run, then five measured runs on the same data folder
// (a player who has not passed the first level, so the game goes straight
// into it); the counters are the medians of the five:
//   first_frame_ms  launch (the kernel's start of the process) to the first frame drawn
//   frame_p50/p95/p99_ms, update/render/present_p50_ms  frame times of the run
//   draw_calls      geometry submissions per frame (p50)
//   peak_rss_mb     the process's peak memory
// (The Time column is the whole case: the six runs.) Every run is 450 frames of 1/30 s, unpaced (--fixed-dt,
// --uncapped): about 3 s of start-up and the loader, then the level playing its first stage, without waiting for the
// display. Subjects, per mode:
//   showcase_baseline  the engine's showcase (fabula-showcase), the same options
//   level1             the shipped first level
//   heaviest_LevelNNNN the shipped level whose skeleton has the most bones and
//                      slots, run from a copy of the content that lists it first
// Modes: headless, offscreen and window; the window needs a display, or
// xvfb-run to make one for each run (the figures then are the X server's and
// software OpenGL's, not a graphics card's).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirectory.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;

const fs::path GAME = FABULA_BINARY_DIR "/app/fabula";
const fs::path SHOWCASE = FABULA_BINARY_DIR "/tools/fabula-showcase";
const fs::path CONTENT = FABULA_SOURCE_DIR "/content";
constexpr int RUNS = 5;
const std::vector<std::string> RUN_OPTIONS = {"--frames", "450", "--fixed-dt", "0.0333333", "--uncapped", "--offline"};
// What the game logs when the level's first stage begins: the run measured the level.
constexpr const char* LEVEL_STARTED = "Stage 0 begin";

enum class Mode { Headless, Offscreen, Window };

const char* ModeName(Mode mode) {
    switch (mode) {
        case Mode::Headless:
            return "headless";
        case Mode::Offscreen:
            return "offscreen";
        default:
            return "window";
    }
}

struct Subject {
    std::string name;
    fs::path program;
    fs::path content;
    bool isGame;
};

std::optional<json> ReadJson(const fs::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    json value = json::parse(in, nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

// The shipped levels in catalogue order, each with its skeleton's bones plus slots.
std::vector<std::pair<int, size_t>> LevelWeights(std::string& error) {
    std::vector<std::pair<int, size_t>> weights;
    auto settings = ReadJson(CONTENT / "settings/GameSettings.json");
    if (!settings || !settings->contains("levels")) {
        error = "content/settings/GameSettings.json names no levels";
        return weights;
    }
    for (const json& number : (*settings)["levels"]) {
        char name[32];
        std::snprintf(name, sizeof name, "Level%04d", number.get<int>());
        auto level = ReadJson(CONTENT / "Levels" / (std::string(name) + ".json"));
        size_t weight = 0;
        if (level)
            for (const json& component : level->value("components", json::array()))
                if (component.contains("skeletonData"))
                    if (auto skeleton = ReadJson(CONTENT / (component["skeletonData"].get<std::string>() + ".json")))
                        weight = skeleton->value("bones", json::array()).size() +
                                 skeleton->value("slots", json::array()).size();
        weights.emplace_back(number.get<int>(), weight);
    }
    if (weights.empty()) error = "the catalogue lists no levels";
    return weights;
}

// A copy of the shipped content whose catalogue starts with `number`, so a new player begins there.
bool ContentStartingWith(const fs::path& copy, int number, std::string& error) {
    std::error_code ec;
    fs::copy(CONTENT, copy, fs::copy_options::recursive, ec);
    auto settings = ReadJson(copy / "settings/GameSettings.json");
    if (ec || !settings) {
        error = "cannot copy the content folder to " + copy.string();
        return false;
    }
    json levels = json::array({number});
    for (const json& other : (*settings)["levels"])
        if (other.get<int>() != number) levels.push_back(other);
    (*settings)["levels"] = levels;
    std::ofstream(copy / "settings/GameSettings.json") << settings->dump(2);
    return true;
}

bool HasDisplay() {
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

std::optional<fs::path> XvfbRun() {
    for (const char* dir : {"/usr/bin", "/usr/local/bin"})
        if (fs::exists(fs::path(dir) / "xvfb-run")) return fs::path(dir) / "xvfb-run";
    return std::nullopt;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// One run; its --stats summary, or nothing with `error` set.
std::optional<json> RunOnce(const Subject& subject, Mode mode, const fs::path& data, const fs::path& scratch,
                            std::string& error) {
    const fs::path stats = scratch / "stats.json", log = scratch / "run.log";
    fs::remove(stats);
    std::vector<std::string> arguments = {"--content", subject.content.string(), "--data", data.string(),
                                          "--stats",   stats.string(),           "--log",  log.string()};
    arguments.insert(arguments.end(), RUN_OPTIONS.begin(), RUN_OPTIONS.end());
    if (mode == Mode::Headless) arguments.push_back("--headless");
    if (mode == Mode::Offscreen) arguments.push_back("--offscreen");
    fs::path program = subject.program;
    if (mode == Mode::Window && !HasDisplay()) {
        arguments.insert(arguments.begin(), {"-a", "-s", "-screen 0 1920x1080x24", program.string()});
        program = *XvfbRun();
    }
    auto exitCode = testsupport::ChildProcess::Run(program, arguments, scratch / "output.txt", 300s);
    auto summary = ReadJson(stats);
    if (exitCode != 0 || !summary) {
        error = subject.program.filename().string() + " " + ModeName(mode) + " run failed (exit " +
                (exitCode ? std::to_string(*exitCode) : std::string("by signal or timeout")) +
                "): " + testsupport::ChildProcess::ReadText(scratch / "output.txt").substr(0, 400);
        return std::nullopt;
    }
    if (subject.isGame && testsupport::ChildProcess::ReadText(log).find(LEVEL_STARTED) == std::string::npos) {
        error = "the run never reached the level (no \"" + std::string(LEVEL_STARTED) + "\" in its log)";
        return std::nullopt;
    }
    return summary;
}

double Figure(const json& summary, std::initializer_list<const char*> path) {
    const json* at = &summary;
    for (const char* key : path) {
        if (!at->contains(key)) return 0;
        at = &(*at)[key];
    }
    return at->is_number() ? at->get<double>() : 0;
}

void BM_GameRun(benchmark::State& state, Subject subject, Mode mode) {
    if (mode == Mode::Window && !HasDisplay() && !XvfbRun()) {
        state.SkipWithError("no display, and no xvfb-run to make one: run under a window system for the window");
        return;
    }
    std::map<std::string, std::vector<double>> figures;
    for (auto _ : state) {
        testsupport::TempDirectory scratch("fabula-bench-run");
        const fs::path data = scratch.Path() / "data";
        std::string error;
        // The warm-up run fills the file cache and makes the data folder the measured runs reopen.
        for (int run = 0; run <= RUNS; ++run) {
            auto summary = RunOnce(subject, mode, data, scratch.Path(), error);
            if (!summary) {
                state.SkipWithError(error.c_str());
                return;
            }
            if (run == 0) continue;
            figures["first_frame_ms"].push_back(Figure(*summary, {"launch_to_first_frame_ms"}));
            figures["frame_p50_ms"].push_back(Figure(*summary, {"frame_ms", "total", "p50"}));
            figures["frame_p95_ms"].push_back(Figure(*summary, {"frame_ms", "total", "p95"}));
            figures["frame_p99_ms"].push_back(Figure(*summary, {"frame_ms", "total", "p99"}));
            figures["update_p50_ms"].push_back(Figure(*summary, {"frame_ms", "update", "p50"}));
            figures["render_p50_ms"].push_back(Figure(*summary, {"frame_ms", "render", "p50"}));
            figures["present_p50_ms"].push_back(Figure(*summary, {"frame_ms", "present", "p50"}));
            figures["draw_calls"].push_back(Figure(*summary, {"draw_calls_per_frame", "p50"}));
            figures["peak_rss_mb"].push_back(Figure(*summary, {"peak_rss_mb"}));
        }
    }
    for (const auto& [name, values] : figures) state.counters[name] = Median(values);
}

}  // namespace

int main(int argc, char** argv) {
    // The counters read best as a table, one row a case.
    std::vector<char*> arguments(argv, argv + argc);
    std::string tabular = "--benchmark_counters_tabular=true";
    arguments.insert(arguments.begin() + 1, tabular.data());
    argc = static_cast<int>(arguments.size());
    argv = arguments.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    std::string error;
    std::vector<std::pair<int, size_t>> weights = LevelWeights(error);
    if (weights.empty()) {
        std::fprintf(stderr, "bench_game_runs: %s\n", error.c_str());
        return 1;
    }
    const auto heaviest = std::max_element(weights.begin(), weights.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
    testsupport::TempDirectory copies("fabula-bench-content");
    std::vector<Subject> subjects = {{"showcase_baseline", SHOWCASE, CONTENT, false}, {"level1", GAME, CONTENT, true}};
    if (heaviest != weights.begin()) {
        char name[48];
        std::snprintf(name, sizeof name, "heaviest_Level%04d", heaviest->first);
        const fs::path copy = copies.Path() / "content";
        if (!ContentStartingWith(copy, heaviest->first, error)) {
            std::fprintf(stderr, "bench_game_runs: %s\n", error.c_str());
            return 1;
        }
        subjects.push_back({name, GAME, copy, true});
    }
    // The window first: its runs are the slowest to start, and a display problem shows at once.
    for (Mode mode : {Mode::Window, Mode::Offscreen, Mode::Headless})
        for (const Subject& subject : subjects)
            benchmark::RegisterBenchmark((std::string("BM_GameRun/") + ModeName(mode) + "/" + subject.name).c_str(),
                                         BM_GameRun, subject, mode)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
