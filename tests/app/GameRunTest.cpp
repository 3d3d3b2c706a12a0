// The game's executable, run as a player or a desktop session runs it: a stop
// signal ends it cleanly, and start options that the content cannot honour
// are refused with a reason.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <algorithm>
#include <map>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/backends/ImageCodec.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Texture.h"
#include "engine/runtime/StopSignal.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirectory.h"

namespace {

using testsupport::ChildProcess;
using namespace std::chrono_literals;

const std::filesystem::path GAME = FABULA_BINARY_DIR "/app/fabula";
const std::string CONTENT = FABULA_SOURCE_DIR "/content";

// One way to run the game, given as its command line option, and the signal that is to end that
// run.
struct StopCase {
    const char* mode;
    int signal;
};

TEST(GameRunTest, AStopSignalEndsTheRunWithTheStoreSaved) {
    const StopCase cases[] = {
        {"--offscreen", SIGTERM}, {"--offscreen", SIGINT}, {"--headless", SIGTERM}, {"--headless", SIGHUP}};
    for (const auto& c : cases) {
        const std::string name = std::string(c.mode) + " " + engine::StopSignal::Name(c.signal);
        testsupport::TempDirectory dir;
        const auto data = dir.Path() / "data", log = dir.Path() / "game.log";
        ChildProcess game(GAME, {c.mode, "--content", CONTENT, "--data", data.string(), "--log", log.string()},
                          dir.Path() / "output.txt");
        ASSERT_TRUE(game.WaitForOutput("Fabula starting", 60s)) << name << "\n" << game.Output();
        game.Signal(c.signal);
        EXPECT_EQ(game.Wait(60s), 0) << name << "\n" << game.Output();
        const std::string written = ChildProcess::ReadText(log);
        EXPECT_NE(written.find(std::string(engine::StopSignal::Name(c.signal)) + " received; stopping"),
                  std::string::npos)
            << name;
        EXPECT_NE(written.find("Fabula stopped after"), std::string::npos) << name;
        // Saved and closed: the write-ahead log is folded into the store and gone.
        EXPECT_TRUE(std::filesystem::exists(data / engine::PrefsStore::FILE_NAME)) << name;
        EXPECT_FALSE(std::filesystem::exists(data / (std::string(engine::PrefsStore::FILE_NAME) + "-wal"))) << name;
    }
}

// A launcher or terminal that goes away leaves the game's standard error a pipe without a reader, and may
// hang up on it: the game neither dies of the broken pipe nor ends without saving.
TEST(GameRunTest, AStandardErrorWithoutAReaderNeverEndsTheRun) {
    for (int signal : {SIGTERM, SIGHUP}) {
        const std::string name = engine::StopSignal::Name(signal);
        testsupport::TempDirectory dir;
        const auto data = dir.Path() / "data", log = dir.Path() / "game.log";
        int error[2];
        ASSERT_EQ(::pipe2(error, O_CLOEXEC), 0);
        ChildProcess game(GAME, {"--headless", "--content", CONTENT, "--data", data.string(), "--log", log.string()},
                          dir.Path() / "output.txt", error[1]);
        ::close(error[1]);
        std::string read;
        char buffer[4096];
        for (ssize_t n = 1; n > 0 && read.find("Fabula starting") == std::string::npos;)
            if ((n = ::read(error[0], buffer, sizeof buffer)) > 0) read.append(buffer, static_cast<size_t>(n));
        ::close(error[0]);
        ASSERT_NE(read.find("Fabula starting"), std::string::npos) << name << "\n" << read;
        // Start-up goes on logging: its next lines meet the broken pipe.
        const size_t before = ChildProcess::ReadText(log).size();
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (ChildProcess::ReadText(log).size() == before && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(20ms);
        EXPECT_GT(ChildProcess::ReadText(log).size(), before) << name;
        game.Signal(signal);
        EXPECT_EQ(game.Wait(60s), 0) << name << "\n" << ChildProcess::ReadText(log);
        const std::string written = ChildProcess::ReadText(log);
        EXPECT_NE(written.find(name + " received; stopping"), std::string::npos) << name;
        EXPECT_NE(written.find("Fabula stopped after"), std::string::npos) << name;
        EXPECT_FALSE(std::filesystem::exists(data / (std::string(engine::PrefsStore::FILE_NAME) + "-wal"))) << name;
    }
}

// A log that loses lines is said once, on standard error, and the run that lost them does not end as a success.
TEST(GameRunTest, ALogFileThatCannotBeWrittenIsToldOnceAndFailsTheRun) {
    testsupport::TempDirectory dir;
    const auto output = dir.Path() / "output.txt";
    EXPECT_EQ(ChildProcess::Run(GAME,
                                {"--headless", "--frames", "3", "--content", CONTENT, "--data",
                                 (dir.Path() / "data").string(), "--log", "/dev/full"},
                                output, 60s),
              1);
    const std::string text = ChildProcess::ReadText(output);
    const std::string told = "Cannot write the log file '/dev/full' (No space left on device)";
    EXPECT_NE(text.find(told), std::string::npos) << text;
    EXPECT_EQ(text.find(told), text.rfind(told)) << text;
    EXPECT_NE(text.find("Fabula stopped after 3 frames"), std::string::npos) << text;
}

TEST(GameRunTest, TheRunFiguresCanGoToStandardOutput) {
    testsupport::TempDirectory dir;
    const auto output = dir.Path() / "output.txt";
    // The "-" given to --stats stands for standard output, which ends up in the same file as the
    // log lines.
    ASSERT_EQ(ChildProcess::Run(GAME,
                                {"--headless", "--frames", "3", "--content", CONTENT, "--data",
                                 (dir.Path() / "data").string(), "--stats", "-"},
                                output, 60s),
              0)
        << ChildProcess::ReadText(output);
    // Standard error shares the file: the summary is the block from "{" to "}" at the start of a line.
    const std::string text = ChildProcess::ReadText(output);
    // When no opening brace is found, start is npos and the second search, beginning there, gives
    // npos too, so the one check of end covers both. The line breaks in the patterns skip braces
    // that are indented or inside a line.
    const size_t start = text.find("\n{\n"), end = text.find("\n}\n", start);
    ASSERT_NE(end, std::string::npos) << text;
    // The cut leaves out the line break before "{" and takes in the one after "}": with start 10
    // and end 50 it begins at 11 and is 42 characters long, up to 52. The last argument turns
    // exceptions off, so bad JSON gives a discarded value, which is not an object and fails the
    // next check with the text shown.
    const auto summary = nlohmann::json::parse(text.substr(start + 1, end + 2 - start), nullptr, false);
    ASSERT_TRUE(summary.is_object()) << text;
    EXPECT_EQ(summary["program"], "fabula");
    EXPECT_EQ(summary["mode"], "headless");
    EXPECT_EQ(summary["frames"], 3);
}

// One start that has to fail: what the content folder holds, what is added to the command line,
// and the exit code and message expected.
struct RefusalCase {
    const char* name;
    // A "-" makes the content folder but puts no scenes.json into it, while an empty text makes no
    // folder and leaves it to the options to name one.
    std::string scenes;  // content of scenes.json in a content folder of its own; empty: none
    std::vector<std::string> options;
    // It is 2 for an option that cannot be honoured and 1 for content that cannot be started.
    int exitCode;
    const char* reason;
};

TEST(GameRunTest, AStartTheContentCannotHonourIsRefused) {
    // The first case uses the shipped content, whose build list holds scene 0 alone, so 5 is out
    // of range. The others fail on the content itself, one step further each time: no folder, no
    // list, and a list whose scene has no file.
    const RefusalCase cases[] = {
        {"scene beyond the build list",
         "",
         {"--content", CONTENT, "--scene", "5"},
         2,
         "fabula: --scene 5 is not in the build list (it holds scenes 0 to 0)"},
        {"no content folder",
         "",
         {"--content", "no-such-folder"},
         1,
         "The content folder 'no-such-folder' does not exist"},
        {"no build list", "-", {}, 1, "No scene to start: the build list is empty"},
        {"start scene missing",
         R"({"scenes": ["scenes/Missing"]})",
         {},
         1,
         "Scene 0 ('scenes/Missing') could not be loaded"},
    };
    for (const auto& c : cases) {
        testsupport::TempDirectory dir;
        // The three frames keep a game that starts against expectation from running on; it would
        // then end by itself and fail on its exit code.
        std::vector<std::string> options = {"--headless", "--frames", "3", "--data", (dir.Path() / "data").string()};
        if (!c.scenes.empty()) {
            const auto content = dir.Path() / "content";
            // The folder has to be there first, since opening an ofstream does not create one.
            std::filesystem::create_directories(content);
            // The stream is a temporary that closes at the end of the statement, so the file is
            // complete before the game is started.
            if (c.scenes != "-") std::ofstream(content / "scenes.json") << c.scenes;
            options.insert(options.end(), {"--content", content.string()});
        }
        options.insert(options.end(), c.options.begin(), c.options.end());
        const auto output = dir.Path() / "output.txt";
        EXPECT_EQ(ChildProcess::Run(GAME, options, output, 60s), c.exitCode) << c.name;
        EXPECT_NE(ChildProcess::ReadText(output).find(c.reason), std::string::npos) << c.name << "\n"
                                                                                    << ChildProcess::ReadText(output);
    }
}

TEST(GameRunTest, AHeadlessRunOfTheShippedGameReachesTheFirstLevelWithoutAnError) {
    testsupport::TempDirectory dir;
    const auto log = dir.Path() / "game.log";
    // 300 frames of 0.0333 s give the game about 10 s of its own time to load and begin the first
    // stage, however fast the machine runs them.
    const std::vector<std::string> options = {"--headless", "--frames",  "300",
                                              "--fixed-dt", "0.0333",    "--content",
                                              CONTENT,      "--data",    (dir.Path() / "data").string(),
                                              "--log",      log.string()};
    ASSERT_EQ(ChildProcess::Run(GAME, options, dir.Path() / "output.txt", 60s), 0);
    const std::string written = ChildProcess::ReadText(log);
    EXPECT_NE(written.find("Init Level"), std::string::npos) << written;
    EXPECT_NE(written.find("Start type new_game"), std::string::npos) << written;
    EXPECT_NE(written.find("Stage 0 begin"), std::string::npos) << written;
    EXPECT_EQ(written.find("Failed to find GameLoader"), std::string::npos);
    std::istringstream lines(written);
    // Lines are judged by how they begin, so a message that merely quotes "[E]" further in does
    // not count as an error.
    for (std::string line; std::getline(lines, line);) {
        EXPECT_FALSE(line.starts_with("[E]")) << line;
        EXPECT_FALSE(line.starts_with("[W]")) << line;
    }
}

// The share of the pixels in rows [top, bottom) whose colour differs between two frames of the same size.
double ShareDiffering(const engine::backends::DecodedImage& a, const engine::backends::DecodedImage& b, int top,
                      int bottom) {
    // The frames are compared by colour without alpha. Rows run from top up to but not including
    // bottom, and the width of the first image serves for both, so the sizes have to be equal.
    size_t differing = 0, count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < a.width; ++x, ++count) {
            // Four bytes per pixel, row after row: at width 640, x=5 in row 2 starts at byte (2 *
            // 640 + 5) * 4 = 5140.
            const size_t i = (static_cast<size_t>(y) * a.width + x) * 4;
            for (size_t c = 0; c < 3; ++c)
                if (std::abs(a.rgba[i + c] - b.rgba[i + c]) > 8) {
                    // One channel that is off by more than 8 is enough, and leaving the loop keeps
                    // the pixel from being counted up to three times.
                    ++differing;
                    break;
                }
        }
    // An empty range of rows gives a share of 0 instead of a division by zero.
    return count ? static_cast<double>(differing) / static_cast<double>(count) : 0;
}

// The player sees the logo from the very first frame, while the subsystems start and before any screen or level
// is loaded; the loading logo then fades in over the same picture without a visible change (its picture is opaque
// from the start: only its bar fades in, as a half-faded copy of the picture over itself would wash it out), and
// the level replaces both.
TEST(GameRunTest, TheFirstFrameShowsTheLogoThatTheLoadingLogoThenFadesInOver) {
    testsupport::TempDirectory dir;
    // The frames to save and their names, which serve both as file names and as keys of the map
    // below. Frame 120 is the last one of the run, so a later moment also needs a larger --frames.
    const struct {
        int frame;
        const char* name;
    } moments[] = {{1, "first"}, {6, "fading"}, {14, "loading"}, {120, "level"}};
    std::vector<std::string> options = {"--offscreen",
                                        "--size",
                                        "640x288",
                                        "--frames",
                                        "120",
                                        "--fixed-dt",
                                        "0.0333",
                                        "--content",
                                        CONTENT,
                                        "--data",
                                        (dir.Path() / "data").string()};
    // Adds one option per moment, for example "--screenshot-at" with "6:", the folder and
    // "fading.png", so a single run gives the four pictures.
    for (const auto& moment : moments) {
        options.push_back("--screenshot-at");
        options.push_back(std::to_string(moment.frame) + ":" + (dir.Path() / moment.name).string() + ".png");
    }
    ASSERT_EQ(ChildProcess::Run(GAME, options, dir.Path() / "output.txt", 60s), 0)
        << ChildProcess::ReadText(dir.Path() / "output.txt");
    std::map<std::string, engine::backends::DecodedImage> shots;
    for (const auto& moment : moments) {
        std::string error;
        auto image = engine::backends::DecodeImageFile(dir.Path() / (std::string(moment.name) + ".png"),
                                                       engine::Texture::MAX_SIDE, error);
        // Stops the test before a missing or unreadable picture is dereferenced.
        ASSERT_TRUE(image) << moment.name << ": " << error;
        shots[moment.name] = std::move(*image);
    }
    // The names have to be those used in moments: the map's [] would answer a misspelt one with a
    // new, empty image. References into a std::map stay valid while other entries are looked up.
    const engine::backends::DecodedImage &first = shots["first"], &loading = shots["loading"];
    // The logo sits above the progress bar, whose top is at row 178 of 288.
    const int logoBottom = 170;
    // The first frame is not a blank background: the logo's picture stands out of its backdrop.
    engine::backends::DecodedImage backdrop = first;
    // Paints the whole copy in the colour of the first frame's top left pixel, so the next check
    // measures how much of the frame is not that one colour.
    for (size_t i = 0; i < backdrop.rgba.size(); i += 4) std::copy_n(&first.rgba[0], 4, &backdrop.rgba[i]);
    // The 170 rows of 640 pixels hold 108800 pixels, so more than 5440 of them have to stand out
    // from the backdrop.
    EXPECT_GT(ShareDiffering(first, backdrop, 0, logoBottom), 0.05);
    // Practically the same picture: at most 217 of the 108800 pixels may differ, here during the
    // fade and in the next check after it.
    EXPECT_LT(ShareDiffering(first, shots["fading"], 0, logoBottom), 0.002);
    EXPECT_LT(ShareDiffering(first, loading, 0, logoBottom), 0.002);
    // By frame 120 the level has to cover more than half of the area that the logo filled, which
    // shows that the logo is really gone.
    EXPECT_GT(ShareDiffering(first, shots["level"], 0, logoBottom), 0.5);
}

// The scripted player of content/input/play_level_1.json waits for the answers of each of the first level's
// three stages and taps the right one (the middle card, the left, the middle), then the win dialog's next
// button, on the offscreen renderer.
TEST(GameRunTest, AnOffscreenRunDrivenByAnInputScriptPlaysTheFirstLevelToItsWinAndOnToTheNext) {
    testsupport::TempDirectory dir;
    const auto log = dir.Path() / "game.log";
    const auto win = dir.Path() / "win.png", next = dir.Path() / "next.png";
    const std::vector<std::string> options = {"--offscreen",
                                              "--size",
                                              "640x288",
                                              "--frames",
                                              "1400",
                                              "--fixed-dt",
                                              "0.0333",
                                              "--content",
                                              CONTENT,
                                              "--data",
                                              (dir.Path() / "data").string(),
                                              "--log",
                                              log.string(),
                                              "--input-script",
                                              CONTENT + "/input/play_level_1.json",
                                              "--screenshot-at",
                                              "1090:" + win.string(),
                                              "--screenshot-at",
                                              "1400:" + next.string()};
    ASSERT_EQ(ChildProcess::Run(GAME, options, dir.Path() / "output.txt", 120s), 0);
    const std::string written = ChildProcess::ReadText(log);
    std::vector<std::string> story;
    std::istringstream lines(written);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_FALSE(line.starts_with("[E]")) << line;
        EXPECT_FALSE(line.starts_with("[W]")) << line;
        for (const char* moment : {"Init Level", "Get answer 0 in level", "Get answer 1 in level", "Level Complete",
                                   "Next Level 1", "Start type new_game", "Stage 0 begin"})
            if (line.find(moment) != std::string::npos) story.push_back(moment);
    }
    const std::vector<std::string> expected = {"Init Level",
                                               "Start type new_game",
                                               "Stage 0 begin",
                                               "Get answer 1 in level",
                                               "Get answer 0 in level",
                                               "Get answer 1 in level",
                                               "Level Complete",
                                               "Next Level 1",
                                               "Init Level",
                                               "Start type new_game",
                                               "Stage 0 begin"};
    EXPECT_EQ(story, expected) << written;
    EXPECT_TRUE(std::filesystem::exists(win));
    EXPECT_TRUE(std::filesystem::exists(next));
}

}  // namespace
