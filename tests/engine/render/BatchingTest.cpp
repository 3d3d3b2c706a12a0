// How a frame goes to the back-end: consecutive quads share a submission
// whatever their (small) textures, and break only where the blend, the clip,
// a large texture or a large colour fill asks; a full-screen opaque quad
// hides what lies below it and replaces the clear, and one of a single colour
// is the clear. Each case is also drawn without batching: the pixels must be
// the same.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/backends/TextureAtlas.h"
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
        // Only the cover and what follows it are drawn; a cover of one colour is the clear, drawn by no
        // submission.
        {"opaque colour",
         [&](DrawList& l) {
             below(l);
             l.Add(Quad(Rect(0, 0, size, size), Color(0.2f, 0.4f, 0.6f, 1)));
             l.Add(Quad(Rect(5, 5, 10, 10), Color::White(), Small(10)));
         },
         1, 4},
        {"opaque colour alone",
         [&](DrawList& l) {
             below(l);
             l.Add(Quad(Rect(-2, -2, size + 4, size + 4), Color(0.7f, 0.3f, 0.1f, 1)));
         },
         0, 3},
        {"opaque colours shading from one corner to the other",
         [&](DrawList& l) {
             below(l);
             DrawCommand shaded = Quad(Rect(0, 0, size, size), Color(0.2f, 0.4f, 0.6f, 1));
             shaded.quad[2].color = Color(0.6f, 0.4f, 0.2f, 1);
             l.Add(shaded);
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

TEST_F(BatchingTest, AnImageTooTallForThePageAsItIsMakesItTaller) {
    auto tall = Texture::Solid(8, 600, 10, 200, 10);  // more than the first page's rows
    Check({"a tall image between small ones",
           [&](DrawList& l) {
               l.Add(Quad(Rect(0, 0, 8, 8), Color::White(), Small(10)));
               l.Add(Quad(Rect(0, 10, 64, 8), Color::White(), tall));
               l.Add(Quad(Rect(0, 20, 8, 8), Color::White(), Small(20)));
               l.Add(Quad(Rect(0, 30, 64, 8), Color::White(), tall));
           },
           1, 4});
    EXPECT_EQ(renderer.Stats().texturePages, 1u);
    EXPECT_EQ(renderer.Stats().texturePageBytes, size_t{2048} * 1024 * 4) << "the first page is 2048x512";
}

// A page with no room left is packed again, tallest first, into the height
// that holds everything: what it held draws as before, and once pictures
// have gone it shrinks back.
TEST_F(BatchingTest, AFullPageIsPackedAgainAndFollowsWhatItHolds) {
    // 64 tiles of 120x120 fill the first page (16 a row, 4 rows); one more does not fit.
    std::vector<std::shared_ptr<Texture>> tiles;
    for (int i = 0; i < 65; ++i)
        tiles.push_back(Texture::Solid(120, 120, static_cast<uint8_t>(i * 3), static_cast<uint8_t>(255 - i * 3), 90));
    auto grid = [&](DrawList& l) {
        for (size_t i = 0; i < tiles.size(); ++i)
            l.Add(Quad(Rect(static_cast<float>(i % 8) * 8, static_cast<float>(i / 8 % 8) * 8, 6, 6), Color::White(),
                       tiles[i]));
    };
    Check({"a page that fills", grid, 1, 65});
    EXPECT_EQ(renderer.Stats().texturePages, 1u);
    EXPECT_EQ(renderer.Stats().texturePageBytes, size_t{2048} * 1024 * 4);
    // Most go, but the last, which keeps the rows above it; a picture too tall for the rows below it makes the page
    // be packed again, smaller. (Drawn batched alone: drawing without batching gives every picture a texture of its
    // own, which empties the page.)
    renderer.SetBatching(true);
    RenderWith([&](DrawList& l, const RenderTarget&) { grid(l); });
    tiles.erase(tiles.begin() + 5, tiles.begin() + 64);
    tiles.push_back(Texture::Solid(8, 420, 200, 10, 10));
    RenderWith([&](DrawList& l, const RenderTarget&) { grid(l); });
    EXPECT_EQ(renderer.Stats().drawCalls, 1u);
    EXPECT_EQ(renderer.Stats().texturePages, 1u);
    EXPECT_EQ(renderer.Stats().texturePageBytes, size_t{2048} * 512 * 4);
    const Color expected[] = {Color::FromBytes(0, 255, 90), Color::FromBytes(12, 243, 90),
                              Color::FromBytes(192, 63, 90), Color::FromBytes(200, 10, 10)};
    const int cells[] = {0, 4, 5, 6};
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(Near(Pixel(cells[k] % 8 * 8 + 3, cells[k] / 8 * 8 + 3), expected[k])) << "cell " << cells[k];
}

// A tall picture goes into its page a band of rows at a time; every row
// lands where it belongs, the last band's too.
TEST_F(BatchingTest, APictureCopiedInBandsKeepsEveryRowInPlace) {
    constexpr int WIDTH = 400, HEIGHT = 300;
    const int bandRows = backends::TextureAtlas::UploadBandRows(WIDTH, HEIGHT);
    ASSERT_LT(bandRows, HEIGHT / 2) << "the picture spans several bands";
    auto red = [](int row) { return static_cast<uint8_t>(row % 256); };
    std::vector<uint8_t> rgba;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) rgba.insert(rgba.end(), {red(y), 40, 200, 255});
    auto picture = Texture::FromPixels(WIDTH, HEIGHT, std::move(rgba), "rows");
    // 64 rows of the picture at one texel a pixel: across the first band's end, and down to the last row.
    for (const int first : {bandRows - SIZE / 2, HEIGHT - SIZE}) {
        auto window = [&](DrawList& l) {
            DrawCommand c = Quad(Rect(0, 0, SIZE, SIZE), Color::White(), picture);
            const float top = static_cast<float>(first) / HEIGHT, bottom = static_cast<float>(first + SIZE) / HEIGHT;
            const float right = static_cast<float>(SIZE) / WIDTH;
            c.quad[0].uv = {0, top};
            c.quad[1].uv = {right, top};
            c.quad[2].uv = {right, bottom};
            c.quad[3].uv = {0, bottom};
            l.Add(c);
        };
        Check({"a window of a tall picture", window, 1, 1});
        for (int y = 0; y < SIZE; ++y)
            EXPECT_TRUE(Near(Pixel(5, y), Color::FromBytes(red(first + y), 40, 200))) << "row " << first + y;
    }
}

TEST(TextureAtlasBandTest, ABandIsBoundedInBytesAndNeverEmpty) {
    using backends::TextureAtlas;
    struct Case {
        int width, height;
    };
    for (const Case c : {Case{400, 300}, Case{1024, 1024}, Case{4, 4}, Case{1, 2000}, Case{60000, 3}}) {
        const int rows = TextureAtlas::UploadBandRows(c.width, c.height);
        const size_t rowBytes = static_cast<size_t>(c.width + 2 * TextureAtlas::PADDING) * 4;
        EXPECT_GE(rows, 1) << c.width << "x" << c.height;
        EXPECT_LE(rows, c.height + 2 * TextureAtlas::PADDING) << c.width << "x" << c.height;
        if (rows > 1) {
            EXPECT_LE(rows * rowBytes, TextureAtlas::UPLOAD_BAND_BYTES) << c.width << "x" << c.height;
        }
    }
    EXPECT_EQ(TextureAtlas::UploadBandRows(4, 4), 6) << "a small picture goes in at once, its padding with it";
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
