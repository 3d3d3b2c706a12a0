// What a quad's texels become on an offscreen frame, as a window draws them:
// a magnified texture is smoothed, and a quad whose UVs span less than a texel
// (the middle of a nine-slice whose borders meet, a bar filled by a sliver)
// draws the texels under it, not a plain fill of its colour. Each case is
// drawn with and without batching (from a shared page and from its own
// texture).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/Texture.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace render_test {
namespace {

// 20x20 texels in three bands: 5 rows red, 10 green, 5 blue.
std::shared_ptr<Texture> Bands() {
    std::vector<uint8_t> rgba(20 * 20 * 4);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * 20 + x) * 4];
            p[0] = y < 5 ? 255 : 0;
            p[1] = y >= 5 && y < 15 ? 255 : 0;
            p[2] = y >= 15 ? 255 : 0;
            p[3] = 255;
        }
    return Texture::FromPixels(20, 20, std::move(rgba));
}

// A quad over `r` sampling `uv` (0..1, origin top-left).
DrawCommand Sampling(Rect r, Rect uv, std::shared_ptr<Texture> texture) {
    DrawCommand c = Quad(r, Color::White(), std::move(texture));
    for (DrawVertex& v : c.quad) v.uv = {uv.x + v.uv.x * uv.width, uv.y + v.uv.y * uv.height};
    return c;
}

struct SliverCase {
    const char* name;
    Rect quad;
    Rect uv;
    int x, y;  // a pixel inside the quad
};

TEST_F(OffscreenTest, AQuadSpanningLessThanATexelDrawsTheTexelsUnderIt) {
    auto bands = Bands();
    const SliverCase cases[] = {
        // v = 0.5 is the line between two green rows, as where a nine-slice's top and bottom borders meet.
        {"no texel high", Rect(8, 24, 48, 16), Rect(0, 0.5f, 1, 0), 32, 32},
        {"no texel wide", Rect(24, 8, 16, 48), Rect(0.5f, 0.3f, 0, 0.4f), 32, 32},
        {"less than a texel wide", Rect(8, 8, 3, 48), Rect(0, 0.3f, 0.02f, 0.4f), 9, 32},
    };
    for (bool batching : {true, false}) {
        renderer.SetBatching(batching);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (batching ? ", batched" : ", alone"));
            RenderWith([&](DrawList& list, const RenderTarget&) { list.Add(Sampling(c.quad, c.uv, bands)); });
            EXPECT_TRUE(Near(Pixel(c.x, c.y), Color::Green(), 8 / 255.f));
            EXPECT_TRUE(Near(Pixel(2, 2), Color::Black()));
        }
    }
}

TEST_F(OffscreenTest, AMagnifiedTextureIsSmoothed) {
    // Two texels, black and white, stretched over 64 pixels: between their centres the shades blend.
    auto pair = Texture::FromPixels(2, 1, {0, 0, 0, 255, 255, 255, 255, 255});
    for (bool batching : {true, false}) {
        SCOPED_TRACE(batching ? "batched" : "alone");
        renderer.SetBatching(batching);
        RenderWith(
            [&](DrawList& list, const RenderTarget&) { list.Add(Quad(Rect(0, 0, 64, 64), Color::White(), pair)); });
        EXPECT_TRUE(Near(Pixel(4, 32), Color::Black(), 24 / 255.f));
        EXPECT_TRUE(Near(Pixel(32, 32), Color(0.5f, 0.5f, 0.5f), 24 / 255.f));
        EXPECT_TRUE(Near(Pixel(59, 32), Color::White(), 24 / 255.f));
        EXPECT_LT(Pixel(24, 32).r, Pixel(28, 32).r);
        EXPECT_LT(Pixel(36, 32).r, Pixel(40, 32).r);
    }
}

}  // namespace
}  // namespace render_test
