#pragma once
// Compares a frame drawn offscreen with a reference PNG committed beside the
// test, so a layout or drawing regression shows as a failed test:
//
//   engine.Extension<engine::Renderer>().Open(engine::RenderMode::Offscreen, 640, 288);
//   ... build the screen, step until it is still ...
//   auto result = fabula_testing::ScreenshotCompare::NextFrame(engine, 1.0 / 30,
//       FABULA_SOURCE_DIR "/tests/ui/screenshots/AlertOverShroud.png",
//       FABULA_BINARY_DIR "/test-output/screenshots/AlertOverShroud.png");
//   EXPECT_TRUE(result.matches) << result.message;
//
// The frame is always saved where `actual` says, so a failure can be looked at.
// Refreshing the references after an intended change: run the tests with
// FABULA_UPDATE_SCREENSHOTS=1 (e.g. `FABULA_UPDATE_SCREENSHOTS=1 ./scripts/test
// -R Screenshot`); each compared frame then replaces its reference and the
// comparison passes. Look at the new images before committing them.
//
// The tolerance absorbs small differences of font rasterising between
// machines: a pixel counts as different when a channel differs by more than
// `channel` (0..255), and the frames match while at most `share` of the
// pixels differ.
#include <filesystem>
#include <string>

namespace engine {
class Engine;
class Texture;
}  // namespace engine

namespace fabula_testing {

struct ScreenshotTolerance {
    int channel = 16;
    double share = 0.002;
};

struct ScreenshotComparison {
    bool matches = false;
    bool updated = false;  // the reference was replaced by the frame
    std::string message;
};

class ScreenshotCompare {
public:
    static constexpr const char* UPDATE_VARIABLE = "FABULA_UPDATE_SCREENSHOTS";

    // Steps the engine one frame of `frameSeconds` (its renderer must be
    // offscreen and its clock manual), saves that frame to `actual` and
    // compares it with `reference`.
    static ScreenshotComparison NextFrame(engine::Engine& engine, double frameSeconds,
                                          const std::filesystem::path& reference, const std::filesystem::path& actual,
                                          ScreenshotTolerance tolerance = {});
    // Two images of the same size.
    static ScreenshotComparison Compare(const engine::Texture& actual, const engine::Texture& reference,
                                        ScreenshotTolerance tolerance = {});
    // Whether the environment asks for the references to be refreshed.
    static bool UpdateRequested();
};

}  // namespace fabula_testing
