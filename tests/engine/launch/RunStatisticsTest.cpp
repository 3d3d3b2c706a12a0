// The --stats summary of a short offscreen run, read back as JSON: what a
// person comparing two runs would look at.
#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/launch/RunStatistics.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Engine.h"

namespace {

using namespace engine;

// Two quads of one texture a frame, and three heap allocations.
class Drawer : public IDrawSource {
public:
    // The quads cover x from 0 to 16 and from 20 to 36, so they lie apart and inside the 64-pixel
    // target. Sharing a texture lets them go out as one draw call.
    void Draw(DrawList& list, const RenderTarget&) override {
        for (float x : {0.f, 20.f}) {
            DrawCommand c;
            c.texture = _texture;
            c.quad = {DrawVertex{{x, 0}, {0, 0}, Color::White()}, DrawVertex{{x + 16, 0}, {1, 0}, Color::White()},
                      DrawVertex{{x + 16, 16}, {1, 1}, Color::White()}, DrawVertex{{x, 16}, {0, 1}, Color::White()}};
            list.Add(std::move(c));
        }
        // Each assignment allocates a new integer and then frees the one kept from the frame
        // before. Storing them in a member matters, since an optimiser may remove an allocation
        // whose result goes unused.
        for (int i = 0; i < 3; ++i) _kept[i] = std::make_unique<int>(i);
    }

private:
    // Made once and used in every frame, which is why the summary has a single upload for ten
    // frames.
    std::shared_ptr<Texture> _texture = Texture::Solid(8, 8, 200, 100, 50);
    std::unique_ptr<int> _kept[3];
};

TEST(RunStatisticsTest, ASteadyOffscreenRunIsSummarised) {
    Engine engine{std::make_unique<ManualClock>()};
    auto& renderer = engine.Extension<Renderer>();
    ASSERT_TRUE(renderer.Open(RenderMode::Offscreen, 64, 64));
    // Added before Boot and the first step, so that all ten frames are counted.
    auto& statistics = engine.AddExtension(std::make_unique<RunStatistics>("test", "offscreen"));
    Drawer drawer;
    renderer.Register(&drawer);
    engine.Boot();
    engine.StepFrames(10, 1.0 / 60);
    // The renderer was given a plain pointer, and the drawer is destroyed before the engine
    // because it was declared later, so it must be taken out first.
    renderer.Unregister(&drawer);

    const auto summary = nlohmann::json::parse(statistics.ToJson());
    EXPECT_EQ(summary["program"], "test");
    EXPECT_EQ(summary["mode"], "offscreen");
    EXPECT_EQ(summary["frames"], 10);
    EXPECT_GT(summary["launch_to_first_frame_ms"].get<double>(), 0);
    EXPECT_EQ(summary["quads_per_frame"]["p50"], 2);
    EXPECT_EQ(summary["draw_calls_per_frame"]["max"], 1);  // one texture, one blend: one submission
    EXPECT_EQ(summary["texture_uploads"], 1);
    // The median is exactly the drawer's own three, so a typical frame of the engine adds none.
    // Extra allocations in a few frames, such as the first, do not move it.
    EXPECT_EQ(summary["heap_allocations_per_frame"]["p50"], 3);
    EXPECT_GT(summary["peak_rss_mb"].get<double>(), 0);
    // Times differ between machines, so only the order of the percentiles can be checked.
    for (const char* part : {"update", "layout", "render", "present", "total"}) {
        const auto& figures = summary["frame_ms"][part];
        EXPECT_LE(figures["p50"].get<double>(), figures["p95"].get<double>()) << part;
        EXPECT_LE(figures["p99"].get<double>(), figures["max"].get<double>()) << part;
    }
    EXPECT_GT(summary["frame_ms"]["render"]["max"].get<double>(), 0);
}

}  // namespace
