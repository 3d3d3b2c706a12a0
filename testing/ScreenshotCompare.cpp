/*
 * Draws one more frame of a running engine into an image file, then either makes that image the
 * new reference or measures how far it is from the stored one. NextFrame does the file work and
 * hands two loaded textures to Compare, which looks at sizes and pixels and touches no files. The
 * environment is asked after the frame was saved, so refreshing a reference also needs a renderer
 * that can save one.
 */
#include "testing/ScreenshotCompare.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "engine/base/Format.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Engine.h"

namespace fabula_testing {

bool ScreenshotCompare::UpdateRequested() {
    const char* value = std::getenv(UPDATE_VARIABLE);
    // Unset, empty and "0" mean no; other values mean yes, even "false". The string_view makes
    // this a comparison of text instead of pointers.
    return value && std::string_view(value) != "" && std::string_view(value) != "0";
}

ScreenshotComparison ScreenshotCompare::NextFrame(engine::Engine& engine, double frameSeconds,
                                                  const std::filesystem::path& reference,
                                                  const std::filesystem::path& actual, ScreenshotTolerance tolerance) {
    std::error_code ec;
    std::filesystem::create_directories(actual.parent_path(), ec);
    // An image left by an earlier run would otherwise be taken for this frame when nothing is
    // drawn.
    std::filesystem::remove(actual, ec);
    auto& renderer = engine.Extension<engine::Renderer>();
    // The request comes before the step and names the frame that the step is about to draw, one
    // past the current count.
    renderer.RequestScreenshot(engine.GetTime().FrameCount() + 1, actual);
    engine.StepFrames(1, frameSeconds);
    auto frame = std::filesystem::exists(actual) ? engine::Texture::LoadFile(actual) : nullptr;
    if (!frame) return {false, false, "no frame was saved to " + actual.string() + " (is the renderer offscreen?)"};

    if (UpdateRequested()) {
        std::filesystem::create_directories(reference.parent_path(), ec);
        // The copy sets ec anew, so the check below reports the copy's own outcome; a folder that
        // could not be made shows up here as a failed copy.
        std::filesystem::copy_file(actual, reference, std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) return {false, false, "cannot write the reference " + reference.string() + ": " + ec.message()};
        return {true, true, "reference " + reference.string() + " updated from the frame"};
    }
    auto expected = std::filesystem::exists(reference) ? engine::Texture::LoadFile(reference) : nullptr;
    if (!expected)
        return {false, false,
                engine::Format("no reference image at {0}; the frame is at {1}; run with {2}=1 to make it",
                               reference.string(), actual.string(), UPDATE_VARIABLE)};
    ScreenshotComparison result = Compare(*frame, *expected, tolerance);
    if (!result.matches)
        result.message += engine::Format("; the frame is at {0}, the reference at {1} ({2}=1 refreshes it)",
                                         actual.string(), reference.string(), UPDATE_VARIABLE);
    return result;
}

ScreenshotComparison ScreenshotCompare::Compare(const engine::Texture& actual, const engine::Texture& reference,
                                                ScreenshotTolerance tolerance) {
    if (actual.Width() != reference.Width() || actual.Height() != reference.Height())
        return {false, false,
                engine::Format("the frame is {0}x{1}, the reference {2}x{3}", actual.Width(), actual.Height(),
                               reference.Width(), reference.Height())};
    const auto& a = actual.Pixels();
    const auto& b = reference.Pixels();
    size_t differing = 0;
    int largest = 0, largestAt = 0;
    const size_t pixels = a.size() / 4;
    for (size_t p = 0; p < pixels; ++p) {
        int worst = 0;
        for (size_t c = 0; c < 4; ++c) worst = std::max(worst, std::abs(int(a[p * 4 + c]) - int(b[p * 4 + c])));
        // A pixel counts once, by its worst channel: with a tolerance of 16, a difference of 16
        // passes and 17 counts.
        if (worst > tolerance.channel) ++differing;
        // The largest difference is tracked even within the tolerance, and the strict comparison
        // keeps the first pixel among equals.
        if (worst > largest) {
            largest = worst;
            largestAt = static_cast<int>(p);
        }
    }
    double share = pixels ? static_cast<double>(differing) / static_cast<double>(pixels) : 0;
    // The pixel index is turned back into a position: at width 640, index 1925 is x=5, y=3.
    std::string summary =
        engine::Format("{0} of {1} pixels differ by more than {2} (largest difference {3} at x={4}, y={5})", differing,
                       pixels, tolerance.channel, largest, largestAt % actual.Width(), largestAt / actual.Width());
    // At 640x288 there are 184320 pixels, so a share of 0.002 lets 368 of them differ and fails at
    // 369.
    return {share <= tolerance.share, false, summary};
}

}  // namespace fabula_testing
