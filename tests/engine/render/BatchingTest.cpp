// How a frame goes to the back-end: consecutive quads share a submission
// whatever their (small) textures, and break only where the blend, the clip,
// a large texture or a large colour fill asks; a full-screen opaque quad
// hides what lies below it and replaces the clear. Each case is also drawn without batching: the
// pixels must be the same.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/render/Texture.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace render_test {
namespace {

std::shared_ptr<Texture> Small(uint8_t shade) {
    return Texture::Solid(4, 4, shade, static_cast<uint8_t>(255 - shade), 90);
}

struct BatchCase {
    const char* name;
    std::function<void(DrawList&)> fill;
    size_t batched;  // submissions with batching
    size_t alone;    // and without
};

class BatchingTest : public OffscreenTest {
protected:
    // Draws the case once each way; returns the submissions and checks the pixels.
    void Check(const BatchCase& c) {
        auto draw = [&](bool batching) {
            renderer.SetBatching(batching);
            RenderWith([&](DrawList& list, const RenderTarget&) { c.fill(list); });
            return std::make_pair(renderer.Stats().drawCalls, renderer.ReadPixels());
        };
        auto [aloneCalls, alonePixels] = draw(false);
        auto [batchedCalls, batchedPixels] = draw(true);
        EXPECT_EQ(batchedCalls, c.batched) << c.name;
        EXPECT_EQ(aloneCalls, c.alone) << c.name;
        EXPECT_EQ(batchedPixels, alonePixels) << c.name << ": batching changed the picture";
    }
};

TEST_F(BatchingTest, QuadsShareSubmissionsUntilTheBlendClipOrALargeTextureChanges) {
    auto row = [](DrawList& list, int from, int to) {
        for (int i = from; i < to; ++i)
            list.Add(Quad(Rect(static_cast<float>(i % 8) * 8, static_cast<float>(i / 8) * 8, 6, 6), Color::White(),
                          Small(static_cast<uint8_t>(i * 20))));
    };
    const BatchCase cases[] = {
        {"six images", [&](DrawList& l) { row(l, 0, 6); }, 1, 6},
        {"images and colour quads in turn",
         [&](DrawList& l) {
             row(l, 0, 2);
             l.Add(Quad(Rect(0, 40, 20, 10), Color(1, 0, 0, 0.5f)));
             row(l, 2, 4);
             l.Add(Quad(Rect(30, 40, 20, 10), Color(0, 0, 1, 1)));
         },
         1, 6},
        {"an additive quad in the middle",
         [&](DrawList& l) {
             row(l, 0, 2);
             DrawCommand glow = Quad(Rect(10, 10, 30, 30), Color(0.3f, 0.3f, 0.3f, 1), Small(200));
             glow.blend = BlendMode::Additive;
             l.Add(glow);
             row(l, 2, 4);
         },
         3, 5},
        {"a clipped run in the middle",
         [&](DrawList& l) {
             row(l, 0, 2);
             l.PushClip(Rect(0, 0, 30, 30));
             row(l, 2, 5);
             l.PopClip();
             row(l, 5, 7);
         },
         3, 7},
        {"a texture too large for a page",
         [&](DrawList& l) {
             row(l, 0, 2);
             l.Add(Quad(Rect(0, 20, 64, 20), Color::White(), Texture::Solid(8, 1100, 10, 200, 10)));
             row(l, 2, 4);
         },
         3, 5},
        {"a fill of a quarter of the screen, drawn without a texture",
         [&](DrawList& l) {
             row(l, 0, 2);
             l.Add(Quad(Rect(0, 0, 32, 32), Color(0, 0, 0, 0.5f)));
             row(l, 2, 4);
         },
         3, 5},
        {"grey copies beside their colour originals",
         [&](DrawList& l) {
             auto texture = Small(120);
             for (int i = 0; i < 4; ++i) {
                 DrawCommand c = Quad(Rect(static_cast<float>(i) * 10, 0, 8, 8), Color::White(), texture);
                 c.grayscale = i % 2 == 1;
                 l.Add(c);
             }
         },
         1, 4},
    };
    for (const auto& c : cases) Check(c);
}

TEST_F(BatchingTest, AFullScreenOpaqueQuadHidesWhatLiesBelowAndReplacesTheClear) {
    const float size = static_cast<float>(SIZE);
    auto below = [](DrawList& l) {
        l.Add(Quad(Rect(0, 0, 20, 20), Color::White(), Small(30)));
        DrawCommand glow = Quad(Rect(10, 10, 20, 20), Color::White(), Small(90));
        glow.blend = BlendMode::Additive;
        l.Add(glow);
    };
    const BatchCase cases[] = {
        // Only the cover and what follows it are drawn.
        {"opaque colour",
         [&](DrawList& l) {
             below(l);
             l.Add(Quad(Rect(0, 0, size, size), Color(0.2f, 0.4f, 0.6f, 1)));
             l.Add(Quad(Rect(5, 5, 10, 10), Color::White(), Small(10)));
         },
         2, 4},
        {"opaque image larger than the screen",
         [&](DrawList& l) {
             below(l);
             l.Add(Quad(Rect(-4, -4, size + 8, size + 8), Color::White(), Texture::Solid(16, 16, 40, 80, 120)));
         },
         1, 3},
        // Not covers: everything is drawn after the clear.
        {"translucent colour",
         [&](DrawList& l) {
             below(l);
             l.Add(Quad(Rect(0, 0, size, size), Color(0.2f, 0.4f, 0.6f, 0.5f)));
         },
         3, 3},
        {"image with a transparent pixel",
         [&](DrawList& l) {
             below(l);
             auto holed = Texture::Solid(16, 16, 40, 80, 120);
             std::vector<uint8_t> pixels = holed->Pixels();
             pixels[3] = 0;
             l.Add(Quad(Rect(0, 0, size, size), Color::White(), Texture::FromPixels(16, 16, pixels)));
         },
         3, 3},
        {"short of the right edge",
         [&](DrawList& l) {
             below(l);
             l.Add(Quad(Rect(0, 0, size - 1, size), Color(0.2f, 0.4f, 0.6f, 1)));
         },
         3, 3},
    };
    for (const auto& c : cases) {
        // A red frame first: a clear wrongly skipped would leave it showing.
        renderer.SetBatching(true);
        RenderWith([&](DrawList& l, const RenderTarget&) { l.Add(Quad(Rect(0, 0, size, size), Color(1, 0, 0, 1))); });
        Check(c);
    }
}

TEST_F(BatchingTest, AnImageTooTallForTheFirstPageOpensALargerOne) {
    auto wide = Texture::Solid(8, 300, 10, 200, 10);  // more than half the first page's height
    RenderWith([&](DrawList& l, const RenderTarget&) {
        l.Add(Quad(Rect(0, 0, 8, 8), Color::White(), Small(10)));
        l.Add(Quad(Rect(0, 10, 64, 8), Color::White(), wide));
        l.Add(Quad(Rect(0, 20, 8, 8), Color::White(), Small(20)));
        l.Add(Quad(Rect(0, 30, 64, 8), Color::White(), wide));
    });
    EXPECT_EQ(renderer.Stats().texturePages, 2u);
    EXPECT_EQ(renderer.Stats().drawCalls, 4u);  // page by page, in the list's order
}

TEST_F(BatchingTest, TextLinesComingAndGoingReusePageSpace) {
    // A countdown: a new line texture every frame, the old one dropped; all
    // of them together would fill a page of the largest size twice over.
    for (int frame = 0; frame < 1500; ++frame) {
        auto line = Texture::Solid(200 + frame % 113, 20 + frame % 7, 255, 255, 255);
        RenderWith([&](DrawList& l, const RenderTarget&) { l.Add(Quad(Rect(0, 0, 60, 14), Color::White(), line)); });
    }
    EXPECT_EQ(renderer.Stats().texturePages, 1u);
    EXPECT_EQ(renderer.Stats().drawCalls, 1u);
}

}  // namespace
}  // namespace render_test
