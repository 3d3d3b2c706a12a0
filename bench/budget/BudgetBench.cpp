// The game's budget beside its floors, all measured in this run: memory, the
// first frame and the durable write, each next to the least the platform
// needs for the same thing.
//
//   window_level1       the game (level 1 as a new player starts it) in a 1280x720 window, beside fabula-floor (SDL
//                       alone: a window, its GL renderer, one full-window texture presented, then frames of two
//                       full-window quads): peak RSS and the game's share above the floor's, launch to the first
//                       frame drawn, frame time p50 and draw calls. Runs alternate, game and floor, after one
//                       warm-up each; figures are medians of five.
//   headless_level1     the game headless on level 1: peak RSS (nothing is drawn).
//   headless_catalogue  the game headless playing the whole catalogue (--autoplay right): peak RSS beside level 1's.
//   prefs_write         a durable progress write through the preference store, beside a plain SQLite insert in the
//                       same WAL mode; batches of each alternate, medians of the batches.
//   web                 the web build (the site ./scripts/web makes, or FABULA_WEB_SITE) as bench/web/WebBench.mjs
//                       measures it in headless Chromium, first visits on a phone's screen: its peak memory (the
//                       module's plus the page's JavaScript heap) and opening the page to the first frame drawn,
//                       medians of three, beside the window's figures of this run.
// Every game run is 450 frames of 1/30 s, unpaced (--fixed-dt, --uncapped), offline. The window needs a display, or
// xvfb-run to make one for each run (the figures then are Xvfb's and software OpenGL's). At the end the table lists
// each figure, its floor and its target; the web build's figures have no floor of their own and stand beside the
// window's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/support/PlainSqlite.h"
#include "engine/prefs/PrefsStore.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirectory.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;

const fs::path GAME = FABULA_BINARY_DIR "/app/fabula";
const fs::path FLOOR = FABULA_BINARY_DIR "/bench/floor/fabula-floor";
const fs::path CONTENT = FABULA_SOURCE_DIR "/content";
const fs::path WEB_BENCH = FABULA_SOURCE_DIR "/bench/web/WebBench.mjs";
constexpr int RUNS = 5;
constexpr int WEB_RUNS = 3;
const std::vector<std::string> GAME_OPTIONS = {"--frames", "450", "--fixed-dt", "0.0333333", "--uncapped", "--offline"};
const std::vector<std::string> WINDOW_SIZE = {"--size", "1280x720"};

// Targets.
constexpr double WINDOW_SHARE_MIB = 32;
constexpr double HEADLESS_MIB = 32;
constexpr double CATALOGUE_OVER_LEVEL_MIB = 8;
constexpr double FIRST_FRAME_RATIO = 1.15;
constexpr double WRITE_RATIO = 1.05;

struct Row {
    std::string figure;
    std::string game;
    std::string floor;
    std::string target;
    bool met = false;
    bool hasTarget = true;
};
std::vector<Row> g_rows;
std::optional<double> g_headlessLevel1Mib;
// The window's medians, for the web build's rows.
std::optional<double> g_windowRssMib, g_windowFirstFrameMs;

std::string Fixed(double value, int decimals, const char* unit) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f %s", decimals, value, unit);
    return text;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

std::optional<json> ReadJson(const fs::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    json value = json::parse(in, nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

double Figure(const json& summary, std::initializer_list<const char*> path) {
    const json* at = &summary;
    for (const char* key : path) {
        if (!at->contains(key)) return 0;
        at = &(*at)[key];
    }
    return at->is_number() ? at->get<double>() : 0;
}

bool HasDisplay() {
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

std::optional<fs::path> Installed(const char* program) {
    for (const char* dir : {"/usr/bin", "/usr/local/bin"})
        if (fs::exists(fs::path(dir) / program)) return fs::path(dir) / program;
    return std::nullopt;
}

std::optional<fs::path> XvfbRun() {
    return Installed("xvfb-run");
}

struct Run {
    json stats;
    std::string output;
};

// One run of `program` writing its summary to a --stats file; nothing, with `error` set, when it fails.
std::optional<Run> RunWithStats(fs::path program, std::vector<std::string> arguments, bool window,
                                const fs::path& scratch, std::string& error) {
    const fs::path stats = scratch / "stats.json", output = scratch / "output.txt";
    fs::remove(stats);
    arguments.insert(arguments.end(), {"--stats", stats.string()});
    const std::string name = program.filename().string();
    if (window && !HasDisplay()) {
        arguments.insert(arguments.begin(), {"-a", "-s", "-screen 0 1920x1080x24", program.string()});
        program = *XvfbRun();
    }
    auto exitCode = testsupport::ChildProcess::Run(program, arguments, output, 600s);
    auto summary = ReadJson(stats);
    if (exitCode != 0 || !summary) {
        error = name + " failed (exit " + (exitCode ? std::to_string(*exitCode) : std::string("by signal or timeout")) +
                "): " + testsupport::ChildProcess::ReadText(output).substr(0, 400);
        return std::nullopt;
    }
    return Run{*summary, testsupport::ChildProcess::ReadText(output)};
}

std::vector<std::string> GameArguments(const fs::path& data, std::vector<std::string> extra) {
    std::vector<std::string> arguments = {"--content", CONTENT.string(), "--data", data.string()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return arguments;
}

void BM_WindowLevel1(benchmark::State& state) {
    if (!HasDisplay() && !XvfbRun()) {
        state.SkipWithError("no display, and no xvfb-run to make one: run under a window system for the window");
        return;
    }
    std::map<std::string, std::vector<double>> game, floor;
    for (auto _ : state) {
        testsupport::TempDirectory scratch("fabula-bench-budget");
        const fs::path data = scratch.Path() / "data";
        std::vector<std::string> gameArguments = GameArguments(data, GAME_OPTIONS);
        gameArguments.insert(gameArguments.end(), WINDOW_SIZE.begin(), WINDOW_SIZE.end());
        std::vector<std::string> floorArguments = WINDOW_SIZE;
        floorArguments.insert(floorArguments.end(), {"--frames", "450"});
        std::string error;
        for (int run = 0; run <= RUNS; ++run) {
            auto gameRun = RunWithStats(GAME, gameArguments, true, scratch.Path(), error);
            auto floorRun = gameRun ? RunWithStats(FLOOR, floorArguments, true, scratch.Path(), error) : std::nullopt;
            if (!gameRun || !floorRun) {
                state.SkipWithError(error.c_str());
                return;
            }
            if (run == 0) continue;  // the warm-up fills the file cache and makes the data folder
            for (auto [figures, summary] : {std::pair{&game, &gameRun->stats}, std::pair{&floor, &floorRun->stats}}) {
                (*figures)["first_frame_ms"].push_back(Figure(*summary, {"launch_to_first_frame_ms"}));
                (*figures)["peak_rss_mib"].push_back(Figure(*summary, {"peak_rss_mb"}));
                (*figures)["frame_p50_ms"].push_back(Figure(*summary, {"frame_ms", "total", "p50"}));
                (*figures)["draw_calls"].push_back(Figure(*summary, {"draw_calls_per_frame", "p50"}));
            }
        }
    }
    auto median = [](auto& figures, const char* name) { return Median(figures[name]); };
    const double rss = median(game, "peak_rss_mib"), floorRss = median(floor, "peak_rss_mib");
    const double first = median(game, "first_frame_ms"), floorFirst = median(floor, "first_frame_ms");
    const double frame = median(game, "frame_p50_ms"), floorFrame = median(floor, "frame_p50_ms");
    state.counters["rss_mib"] = rss;
    state.counters["floor_rss_mib"] = floorRss;
    state.counters["share_mib"] = rss - floorRss;
    state.counters["first_frame_ms"] = first;
    state.counters["floor_first_frame_ms"] = floorFirst;
    state.counters["first_frame_ratio"] = floorFirst > 0 ? first / floorFirst : 0;
    state.counters["frame_p50_ms"] = frame;
    state.counters["floor_frame_p50_ms"] = floorFrame;
    state.counters["draw_calls"] = median(game, "draw_calls");
    g_windowRssMib = rss;
    g_windowFirstFrameMs = first;
    g_rows.push_back({"peak RSS, window, level 1", Fixed(rss, 1, "MiB"), Fixed(floorRss, 1, "MiB"),
                      "share <= " + Fixed(WINDOW_SHARE_MIB, 0, "MiB") + " (" + Fixed(rss - floorRss, 1, "MiB") + ")",
                      rss - floorRss <= WINDOW_SHARE_MIB});
    g_rows.push_back({"launch -> first frame drawn, window", Fixed(first, 1, "ms"), Fixed(floorFirst, 1, "ms"),
                      "<= " + Fixed(FIRST_FRAME_RATIO, 2, "x floor") + " (" +
                          Fixed(floorFirst > 0 ? first / floorFirst : 0, 2, "x") + ")",
                      floorFirst > 0 && first <= FIRST_FRAME_RATIO * floorFirst});
    g_rows.push_back({"frame p50, window, level 1 (draw calls)",
                      Fixed(frame, 2, "ms") + " (" + std::to_string(static_cast<int>(median(game, "draw_calls"))) + ")",
                      Fixed(floorFrame, 2, "ms") + " (2)", "kept where it is", true});
}

// Peak RSS of headless runs of level 1, the median of five after a warm-up on the same data folder.
std::optional<double> HeadlessLevel1(std::string& error) {
    testsupport::TempDirectory scratch("fabula-bench-budget");
    const fs::path data = scratch.Path() / "data";
    std::vector<std::string> arguments = GameArguments(data, GAME_OPTIONS);
    arguments.push_back("--headless");
    std::vector<double> peaks;
    for (int run = 0; run <= RUNS; ++run) {
        auto summary = RunWithStats(GAME, arguments, false, scratch.Path(), error);
        if (!summary) return std::nullopt;
        if (run > 0) peaks.push_back(Figure(summary->stats, {"peak_rss_mb"}));
    }
    return Median(peaks);
}

void BM_HeadlessLevel1(benchmark::State& state) {
    std::string error;
    for (auto _ : state) g_headlessLevel1Mib = HeadlessLevel1(error);
    if (!g_headlessLevel1Mib) {
        state.SkipWithError(error.c_str());
        return;
    }
    state.counters["rss_mib"] = *g_headlessLevel1Mib;
    g_rows.push_back({"peak RSS, headless, level 1", Fixed(*g_headlessLevel1Mib, 1, "MiB"), "-",
                      "<= " + Fixed(HEADLESS_MIB, 0, "MiB"), *g_headlessLevel1Mib <= HEADLESS_MIB});
}

void BM_HeadlessCatalogue(benchmark::State& state) {
    std::string error;
    if (!g_headlessLevel1Mib) g_headlessLevel1Mib = HeadlessLevel1(error);
    std::vector<double> peaks;
    int levels = 0;
    for (auto _ : state) {
        for (int run = 0; run < 3; ++run) {
            // A new player each time, who plays every level of the catalogue.
            testsupport::TempDirectory scratch("fabula-bench-budget");
            auto summary =
                RunWithStats(GAME,
                             GameArguments(scratch.Path() / "data", {"--headless", "--autoplay", "right", "--fixed-dt",
                                                                     "0.0333333", "--uncapped", "--offline"}),
                             false, scratch.Path(), error);
            if (!summary) break;
            peaks.push_back(Figure(summary->stats, {"peak_rss_mb"}));
            std::smatch m;
            static const std::regex SUMMARY(R"(autoplay: ([0-9]+) levels, ([0-9]+) won)");
            if (std::regex_search(summary->output, m, SUMMARY)) levels = std::stoi(m[1]);
        }
    }
    if (!g_headlessLevel1Mib || peaks.empty() || levels == 0) {
        state.SkipWithError(error.empty() ? "the autoplay run printed no summary" : error.c_str());
        return;
    }
    const double rss = Median(peaks);
    state.counters["rss_mib"] = rss;
    state.counters["level1_rss_mib"] = *g_headlessLevel1Mib;
    state.counters["levels"] = levels;
    g_rows.push_back({"peak RSS, headless, whole catalogue (" + std::to_string(levels) + " levels)",
                      Fixed(rss, 1, "MiB"), Fixed(*g_headlessLevel1Mib, 1, "MiB") + " (level 1)",
                      "<= level 1's + " + Fixed(CATALOGUE_OVER_LEVEL_MIB, 0, "MiB"),
                      rss <= *g_headlessLevel1Mib + CATALOGUE_OVER_LEVEL_MIB});
}

// Microseconds a write of `write`, over a batch of `count`.
double TimeBatch(const std::function<void(int)>& write, int count, int& next) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) write(next++);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / count;
}

void BM_PrefsWrite(benchmark::State& state) {
    constexpr int KEYS = 64, BATCH = 500, ROUNDS = 31;
    std::vector<std::string> keys;
    for (int i = 0; i < KEYS; ++i) keys.push_back("stage_play_amount_" + std::to_string(i));
    std::vector<double> store, plain;
    for (auto _ : state) {
        testsupport::TempDirectory scratch("fabula-bench-budget");
        fs::create_directories(scratch.Path() / "store");
        auto prefs = engine::PrefsStore::Open(scratch.Path() / "store");
        benchsupport::PlainSqlite sqlite(scratch.Path() / "plain.sqlite3");
        auto storeWrite = [&](int i) { benchmark::DoNotOptimize(prefs->SetInt(keys[i % KEYS], i)); };
        auto plainWrite = [&](int i) { benchmark::DoNotOptimize(sqlite.Insert(keys[i % KEYS], i)); };
        int storeNext = 0, plainNext = 0;
        TimeBatch(storeWrite, BATCH, storeNext);  // warm-up: every key exists, the caches are filled
        TimeBatch(plainWrite, BATCH, plainNext);
        // Alternating batches meet the same machine load.
        for (int round = 0; round < ROUNDS; ++round) {
            store.push_back(TimeBatch(storeWrite, BATCH, storeNext));
            plain.push_back(TimeBatch(plainWrite, BATCH, plainNext));
        }
    }
    const double write = Median(store), insert = Median(plain);
    state.counters["store_write_us"] = write;
    state.counters["plain_insert_us"] = insert;
    state.counters["ratio"] = insert > 0 ? write / insert : 0;
    g_rows.push_back(
        {"durable progress write", Fixed(write, 2, "us"), Fixed(insert, 2, "us") + " (plain insert)",
         "<= " + Fixed(WRITE_RATIO, 2, "x floor") + " (" + Fixed(insert > 0 ? write / insert : 0, 2, "x") + ")",
         insert > 0 && write <= WRITE_RATIO * insert});
}

fs::path WebSite() {
    const char* site = std::getenv("FABULA_WEB_SITE");
    return site ? fs::path(site) : fs::path(FABULA_SOURCE_DIR "/build/web");
}

std::string BesideTheWindow(const std::optional<double>& window, int decimals, const char* unit) {
    return window ? "window: " + Fixed(*window, decimals, unit) : "-";
}

void BM_Web(benchmark::State& state) {
    const auto node = Installed("node");
    if (!node || !fs::exists(WebSite() / "fabula.wasm")) {
        const std::string why = !node ? "no node (scripts/setup web installs it)"
                                      : "no web build in " + WebSite().string() + " (./scripts/web makes it)";
        state.SkipWithError(why.c_str());
        return;
    }
    std::optional<json> figures;
    std::string error;
    for (auto _ : state) {
        testsupport::TempDirectory scratch("fabula-bench-budget");
        const fs::path output = scratch.Path() / "web.txt";
        auto exitCode = testsupport::ChildProcess::Run(
            *node, {WEB_BENCH.string(), "--json", "--runs", std::to_string(WEB_RUNS)}, output, 900s);
        const std::string text = testsupport::ChildProcess::ReadText(output);
        // The figures are the last line; anything before it is the browser's.
        const size_t last = text.find_last_of('{');
        const size_t line = last == std::string::npos ? std::string::npos : text.rfind('\n', last);
        if (exitCode == 0 && last != std::string::npos) {
            json value = json::parse(text.substr(line == std::string::npos ? 0 : line + 1), nullptr, false);
            if (!value.is_discarded()) figures = value;
        }
        if (!figures)
            error = "bench/web/WebBench.mjs failed (exit " +
                    (exitCode ? std::to_string(*exitCode) : std::string("by signal or timeout")) +
                    "): " + text.substr(0, 400);
    }
    if (!figures) {
        state.SkipWithError(error.c_str());
        return;
    }
    const double memory = Figure(*figures, {"peak_memory_mib"}), first = Figure(*figures, {"first_frame_ms"});
    state.counters["peak_memory_mib"] = memory;
    state.counters["first_frame_ms"] = first;
    state.counters["level1_ms"] = Figure(*figures, {"level1_ms"});
    g_rows.push_back({"peak memory, web build (headless Chromium)", Fixed(memory, 1, "MiB"),
                      BesideTheWindow(g_windowRssMib, 1, "MiB"), "shown beside the window", false, false});
    g_rows.push_back({"launch -> first frame drawn, web build", Fixed(first, 1, "ms"),
                      BesideTheWindow(g_windowFirstFrameMs, 1, "ms"), "shown beside the window", false, false});
}

void PrintTable() {
    if (g_rows.empty()) return;
    std::printf("\n%-50s %-22s %-24s %-32s %s\n", "figure", "game", "floor", "target", "met");
    for (const Row& row : g_rows)
        std::printf("%-50s %-22s %-24s %-32s %s\n", row.figure.c_str(), row.game.c_str(), row.floor.c_str(),
                    row.target.c_str(),
                    !row.hasTarget ? "-"
                    : row.met      ? "yes"
                                   : "NO");
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> arguments(argv, argv + argc);
    std::string tabular = "--benchmark_counters_tabular=true";
    arguments.insert(arguments.begin() + 1, tabular.data());
    argc = static_cast<int>(arguments.size());
    argv = arguments.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    for (auto [name, function] :
         {std::pair{"BM_Budget/window_level1", &BM_WindowLevel1},
          std::pair{"BM_Budget/headless_level1", &BM_HeadlessLevel1},
          std::pair{"BM_Budget/headless_catalogue", &BM_HeadlessCatalogue},
          std::pair{"BM_Budget/prefs_write", &BM_PrefsWrite}, std::pair{"BM_Budget/web", &BM_Web}})
        benchmark::RegisterBenchmark(name, function)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintTable();
    return 0;
}
