// The offscreen renderer, which makes the screenshots, draws what a player's
// window draws: frames of one run of the game in a window (SDL's GL renderer,
// on a virtual display made by xvfb-run when there is no display) and
// offscreen match, but for edges between pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/backends/ImageCodec.h"
#include "engine/render/Texture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirectory.h"

namespace {

namespace fs = std::filesystem;
using engine::backends::DecodedImage;
using testsupport::ChildProcess;
using namespace std::chrono_literals;

const fs::path GAME = FABULA_BINARY_DIR "/app/fabula";
const std::string CONTENT = FABULA_SOURCE_DIR "/content";
const fs::path FRAMES = FABULA_BINARY_DIR "/test-output/window-frames";
const char* const SIZE = "1280x576";

// Pixels are compared as the averages of blocks this many pixels a side, so
// that an edge a window smooths across a pixel, and the software renderer puts
// on one side of it, counts for little, while a missing or extra shape of a
// few pixels does not.
constexpr int BLOCK = 8;
// The largest difference of a block's average (any channel, 0..255) allowed.
constexpr double BLOCK_LIMIT = 48;

// The loading bar filling, the first level's cat speaking, and its first answers under the stage bar.
const int MOMENTS[] = {18, 120, 250};

std::optional<fs::path> XvfbRun() {
    for (const char* dir : {"/usr/bin", "/usr/local/bin"})
        if (fs::exists(fs::path(dir) / "xvfb-run")) return fs::path(dir) / "xvfb-run";
    return std::nullopt;
}

bool HasDisplay() {
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

// The game's arguments for one run that saves the moments as `prefix`-FRAME.png.
std::vector<std::string> RunArguments(const fs::path& data, const std::string& prefix) {
    std::vector<std::string> arguments = {"--size", SIZE,     "--fixed-dt",  "0.0333",    "--frames",
                                          "260",    "--data", data.string(), "--content", CONTENT};
    for (int frame : MOMENTS) {
        arguments.push_back("--screenshot-at");
        arguments.push_back(std::to_string(frame) + ":" +
                            (FRAMES / (prefix + "-" + std::to_string(frame) + ".png")).string());
    }
    return arguments;
}

struct BlockDifference {
    double value = 0;
    int x = 0, y = 0;  // the block's top-left pixel
};

BlockDifference LargestBlockDifference(const DecodedImage& a, const DecodedImage& b) {
    BlockDifference largest;
    for (int by = 0; by + BLOCK <= a.height; by += BLOCK)
        for (int bx = 0; bx + BLOCK <= a.width; bx += BLOCK) {
            double sums[3] = {0, 0, 0};
            for (int y = by; y < by + BLOCK; ++y)
                for (int x = bx; x < bx + BLOCK; ++x) {
                    const size_t i = (static_cast<size_t>(y) * a.width + x) * 4;
                    for (size_t c = 0; c < 3; ++c) sums[c] += int(a.rgba[i + c]) - int(b.rgba[i + c]);
                }
            for (double sum : sums)
                if (std::abs(sum) / (BLOCK * BLOCK) > largest.value)
                    largest = {std::abs(sum) / (BLOCK * BLOCK), bx, by};
        }
    return largest;
}

TEST(WindowFrameTest, OffscreenFramesShowWhatTheWindowShows) {
    // A display of the frames' size of its own, or the one the tests run on.
    const std::optional<fs::path> xvfb = XvfbRun();
    if (!xvfb && !HasDisplay())
        GTEST_SKIP() << "no display, and no xvfb-run to make one (scripts/setup installs it): the window's frames "
                        "cannot be compared with the offscreen ones";
    testsupport::TempDirectory dir("fabula-window-frames");
    fs::create_directories(FRAMES);

    // The window leaves SDL's dummy driver of the tests; the display's libraries (D-Bus, the GL driver) keep
    // allocations to the end that are not the game's, so only the offscreen run checks for leaks.
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::vector<std::string> window = {"-u", "SDL_VIDEODRIVER",
                                       "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0"};
    if (xvfb) window.insert(window.end(), {xvfb->string(), "-a", "-s", std::string("-screen 0 ") + SIZE + "x24"});
    window.push_back(GAME.string());
    for (std::string& argument : RunArguments(dir.Path() / "window-data", "window")) window.push_back(argument);
    const fs::path windowOutput = dir.Path() / "window.txt";
    ASSERT_EQ(ChildProcess::Run("/usr/bin/env", window, windowOutput, 240s), 0) << ChildProcess::ReadText(windowOutput);
    ASSERT_NE(ChildProcess::ReadText(windowOutput).find(std::string("Renderer: window output ") + SIZE + " pixels"),
              std::string::npos)
        << ChildProcess::ReadText(windowOutput);

    std::vector<std::string> offscreen = RunArguments(dir.Path() / "offscreen-data", "offscreen");
    offscreen.insert(offscreen.begin(), "--offscreen");
    const fs::path offscreenOutput = dir.Path() / "offscreen.txt";
    ASSERT_EQ(ChildProcess::Run(GAME, offscreen, offscreenOutput, 240s), 0) << ChildProcess::ReadText(offscreenOutput);

    for (int frame : MOMENTS) {
        const fs::path windowFrame = FRAMES / ("window-" + std::to_string(frame) + ".png"),
                       offscreenFrame = FRAMES / ("offscreen-" + std::to_string(frame) + ".png");
        std::string error;
        auto a = engine::backends::DecodeImageFile(windowFrame, engine::Texture::MAX_SIDE, error);
        ASSERT_TRUE(a) << error;
        auto b = engine::backends::DecodeImageFile(offscreenFrame, engine::Texture::MAX_SIDE, error);
        ASSERT_TRUE(b) << error;
        ASSERT_EQ(a->width, b->width);
        ASSERT_EQ(a->height, b->height);
        const BlockDifference largest = LargestBlockDifference(*a, *b);
        EXPECT_LE(largest.value, BLOCK_LIMIT)
            << "frame " << frame << ": the " << BLOCK << "-pixel block at x=" << largest.x << ", y=" << largest.y
            << " (from the top) differs by " << largest.value << " on average between " << windowFrame.string()
            << " and " << offscreenFrame.string();
    }
}

}  // namespace
