// Large turned images reaching past the edges of the target, as a dialog's
// rays turning on a tall phone: SDL's software renderer (offscreen, and a
// window's fallback) draws them, whole textures, parts of textures, images
// from a shared page and plain colour, and keeps their picture.
#include <cmath>
#include <vector>

#include "engine/render/Texture.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {

using namespace render_test;

constexpr float PI = 3.14159265f;

Vector2 Turned(Vector2 p, float degrees) {
    const float a = degrees * PI / 180, c = std::cos(a), s = std::sin(a);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

// A side x side quad centred on `centre`, turned by `degrees`, sampling `uv`.
DrawCommand TurnedQuad(Vector2 centre, float side, float degrees, std::shared_ptr<Texture> texture,
                       Rect uv = Rect(0, 0, 1, 1), Color color = Color::White()) {
    DrawCommand c = Quad(Rect(-side / 2, -side / 2, side, side), color, std::move(texture));
    for (DrawVertex& v : c.quad) {
        const Vector2 at = Turned(v.position, degrees);
        v.position = {centre.x + at.x, centre.y + at.y};
        v.uv = {uv.x + v.uv.x * uv.width, uv.y + v.uv.y * uv.height};
    }
    return c;
}

// Red, green, blue and yellow quarters (top-left, top-right, bottom-left, bottom-right).
std::shared_ptr<Texture> Quarters(int side) {
    std::vector<uint8_t> rgba(static_cast<size_t>(side) * side * 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const bool right = x >= side / 2, bottom = y >= side / 2;
            uint8_t* p = &rgba[(static_cast<size_t>(y) * side + x) * 4];
            p[0] = (!bottom && !right) || (bottom && right) ? 255 : 0;
            p[1] = (!bottom && right) || (bottom && right) ? 255 : 0;
            p[2] = bottom && !right ? 255 : 0;
            p[3] = 255;
        }
    return Texture::FromPixels(side, side, std::move(rgba));
}

struct Size {
    int width, height;
};
const Size SIZES[] = {{2340, 1080}, {1280, 720}, {1024, 768}, {640, 288}};

class RotatedQuadsTest : public ::testing::Test {
protected:
    void Open(Size size) {
        renderer.Close();
        ASSERT_TRUE(renderer.Open(RenderMode::Offscreen, size.width, size.height));
        renderer.SetClearColor(Color::Black());
    }
    void TearDown() override { renderer.Close(); }
    void RenderWith(std::function<void(DrawList&)> draw) {
        LambdaSource source(IDrawSource::CANVAS_DRAW_ORDER, [&](DrawList& list, const RenderTarget&) { draw(list); });
        renderer.Register(&source);
        engine.StepFrames(1, 1.0 / 60);
        renderer.Unregister(&source);
    }

    Engine engine{std::make_unique<ManualClock>()};
    Renderer& renderer = engine.Extension<Renderer>();
};

TEST_F(RotatedQuadsTest, LargeTurnedImagesReachingPastTheEdgesDraw) {
    auto rays = Texture::Solid(640, 640, 255, 220, 120, 176);
    auto small = Texture::Solid(32, 32, 90, 200, 255);
    for (const Size& size : SIZES) {
        SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
        Open(size);
        const float w = static_cast<float>(size.width), h = static_cast<float>(size.height);
        for (float degrees : {20.f, 45.f, 100.f, 200.f}) {
            SCOPED_TRACE(::testing::Message() << degrees << " degrees");
            RenderWith([&](DrawList& list) {
                // the rays over a dialog, past the top edge
                list.Add(TurnedQuad({w / 2, h * 0.1f}, h * 1.2f, degrees, rays));
                // far past every edge
                list.Add(TurnedQuad({w / 2, h / 2}, w * 3, degrees, rays));
                // the far half of a texture, from a corner
                list.Add(TurnedQuad({0, 0}, h * 2.5f, degrees, rays, Rect(0.5f, 0.5f, 0.5f, 0.5f)));
                // a small image from a shared page, stretched
                list.Add(TurnedQuad({w, h / 2}, h * 1.5f, degrees, small));
                // plain colour
                list.Add(TurnedQuad({w, h}, w * 2, degrees, nullptr, Rect(0, 0, 1, 1), Color(1, 0, 1, 0.5f)));
            });
            EXPECT_FALSE(Near(renderer.ReadPixel(size.width / 2, size.height / 2), Color::Black()));
        }
    }
}

// A quad larger than the target, turned by 45 degrees so that every edge cuts
// it: each quarter of its picture stays where it belongs, from a texture of its
// own and from a page (the cut corners sample to the nearest texel).
TEST_F(RotatedQuadsTest, ClippedTurnedImagesKeepTheirPicture) {
    struct Case {
        const char* name;
        int textureSide;
    };
    const Case cases[] = {{"a texture of its own", 640}, {"a shared page", 128}};
    for (const Size& size : {SIZES[0], SIZES[3]}) {
        Open(size);
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height << ", " << c.name);
            const Vector2 centre{size.width / 2.f, size.height / 2.f};
            RenderWith([&](DrawList& list) {
                list.Add(TurnedQuad(centre, static_cast<float>(size.height) * 2.5f, 45, Quarters(c.textureSide)));
            });
            // The quarters' centres, a quarter of the target's height from its middle along the turned diagonals.
            const float d = size.height / 4.f;
            struct Probe {
                Vector2 offset;
                Color color;
            };
            const Probe probes[] = {{{-d, -d}, Color::Red()},
                                    {{d, -d}, Color::Green()},
                                    {{-d, d}, Color::Blue()},
                                    {{d, d}, Color(1, 1, 0, 1)}};
            for (const Probe& probe : probes) {
                const Vector2 at = Turned(probe.offset, 45);
                EXPECT_TRUE(
                    Near(renderer.ReadPixel(static_cast<int>(centre.x + at.x), static_cast<int>(centre.y + at.y)),
                         probe.color));
            }
        }
    }
}

}  // namespace
