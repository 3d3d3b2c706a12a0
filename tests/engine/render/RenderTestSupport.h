/*
 * Lets a test draw one frame from a lambda and look at single pixels. RenderWith wraps the lambda
 * in a LambdaSource, registers it, steps the engine once and takes it out again; Pixel then reads
 * the frame that is left in the renderer. Quad makes the commands for such a lambda, and Near
 * compares the result with some room for rounding.
 */
#pragma once
// Shared helpers for the render tests: an engine with an offscreen (or
// headless) renderer, a draw source from a lambda, quads and colour checks.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Engine.h"

namespace render_test {

using namespace engine;

class LambdaSource : public IDrawSource {
public:
    LambdaSource(int order, std::function<void(DrawList&, const RenderTarget&)> draw)
        : _order(order), _draw(std::move(draw)) {}
    int DrawOrder() const override { return _order; }
    void Draw(DrawList& list, const RenderTarget& target) override { _draw(list, target); }

private:
    int _order;
    std::function<void(DrawList&, const RenderTarget&)> _draw;
};

// Corners run clockwise from the top left, y pointing down, and the uv range 0 to 1 shows the
// whole texture. Without a texture the quad is plain colour.
inline DrawCommand Quad(Rect r, Color color, std::shared_ptr<Texture> texture = nullptr) {
    DrawCommand c;
    c.texture = std::move(texture);
    c.quad = {DrawVertex{{r.x, r.y}, {0, 0}, color}, DrawVertex{{r.x + r.width, r.y}, {1, 0}, color},
              DrawVertex{{r.x + r.width, r.y + r.height}, {1, 1}, color},
              DrawVertex{{r.x, r.y + r.height}, {0, 1}, color}};
    return c;
}

// Each channel, alpha included, may differ by the tolerance, by default three steps of a byte.
inline ::testing::AssertionResult Near(const Color& actual, const Color& expected, float tolerance = 3 / 255.f) {
    if (std::fabs(actual.r - expected.r) <= tolerance && std::fabs(actual.g - expected.g) <= tolerance &&
        std::fabs(actual.b - expected.b) <= tolerance && std::fabs(actual.a - expected.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got #" << actual.ToHex() << ", expected #" << expected.ToHex();
}

// A 64x64 offscreen frame, cleared to black, with no camera.
class OffscreenTest : public ::testing::Test {
protected:
    static constexpr int SIZE = 64;
    void SetUp() override {
        ASSERT_TRUE(renderer.Open(RenderMode::Offscreen, SIZE, SIZE));
        renderer.SetClearColor(Color::Black());
    }
    void TearDown() override { renderer.Close(); }
    // Renders one frame in which `draw` fills the list.
    void RenderWith(std::function<void(DrawList&, const RenderTarget&)> draw,
                    int order = IDrawSource::CANVAS_DRAW_ORDER) {
        // The source lives on this stack frame, so it has to be unregistered before returning.
        LambdaSource source(order, std::move(draw));
        renderer.Register(&source);
        engine.StepFrames(1, 1.0 / 60);
        renderer.Unregister(&source);
    }
    Color Pixel(int x, int y) const { return renderer.ReadPixel(x, y); }

    // Declared before the renderer, which is a reference obtained from it.
    Engine engine{std::make_unique<ManualClock>()};
    Renderer& renderer = engine.Extension<Renderer>();
};

}  // namespace render_test
