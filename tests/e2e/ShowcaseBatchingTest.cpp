// Batching changes how the showcase is submitted, not what it looks like:
// the same frames drawn offscreen with and without it match within the
// screenshot tolerance (a texel boundary hit exactly may round the other
// way in a shared page), and with it the whole scene takes a handful of
// submissions instead of one or more per image and text line.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Engine.h"
#include "testing/ScreenshotCompare.h"

namespace {

struct Frame {
    std::shared_ptr<engine::Texture> pixels;
    size_t drawCalls = 0;
};

// The showcase after `frames` frames of 1/60 s.
Frame DrawShowcase(bool batching, int frames) {
    engine::Resources::SetRoot(FABULA_SOURCE_DIR "/content");
    engine::Engine engine{std::make_unique<engine::ManualClock>()};
    auto& renderer = engine.Extension<engine::Renderer>();
    renderer.SetBatching(batching);
    EXPECT_TRUE(renderer.Open(engine::RenderMode::Offscreen));
    engine.Scenes().SetBuildList({"scenes/Showcase"});
    engine.Boot(0);
    engine.StepFrames(frames, 1.0 / 60);
    return {engine::Texture::FromPixels(renderer.ScreenWidth(), renderer.ScreenHeight(), renderer.ReadPixels()),
            renderer.Stats().drawCalls};
}

TEST(ShowcaseBatchingTest, BatchedFramesLookTheSameInAFewSubmissions) {
    for (int frames : {1, 30}) {
        const Frame alone = DrawShowcase(false, frames), batched = DrawShowcase(true, frames);
        ASSERT_TRUE(alone.pixels && batched.pixels);
        auto result = fabula_testing::ScreenshotCompare::Compare(*batched.pixels, *alone.pixels);
        EXPECT_TRUE(result.matches) << "frame " << frames << ": " << result.message;
        EXPECT_GT(alone.drawCalls, 30u) << "frame " << frames;
        EXPECT_LE(batched.drawCalls, 4u) << "frame " << frames;
    }
}

}  // namespace
