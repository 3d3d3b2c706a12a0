// Nine-sliced images drawn offscreen at sizes where canvas units fall between
// pixels: the slices must meet without a gap, as they do in a window.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/backends/ImageCodec.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UiTestSupport.h"
#include "tests/support/TempDirectory.h"

namespace {

using engine::Color;
using engine::Vector2;

class SlicedScreenshotTest : public uitest::UiTest {};

TEST_F(SlicedScreenshotTest, SlicesMeetWithoutSeamsAtNonIntegerScales) {
    testsupport::TempDirectory dir("fabula-sliced");
    struct Screen {
        int width, height;
    };
    // 0.78, 1.07 and 1.4992 pixels per canvas unit: slice edges land between pixels.
    for (Screen screen : {Screen{1000, 450}, Screen{1366, 615}, Screen{1919, 863}}) {
        SCOPED_TRACE(testing::Message() << screen.width << "x" << screen.height);
        auto& renderer = engine::Renderer::Current();
        ASSERT_TRUE(renderer.Open(engine::RenderMode::Offscreen, screen.width, screen.height));
        renderer.SetClearColor(Color::Black());
        canvas->RefreshLayout();
        // A white panel sprite with 10-pixel borders, stretched over rectangles of awkward sizes.
        auto sprite = engine::Sprite::Create(engine::Texture::Solid(40, 40, 255, 255, 255), engine::Rect(0, 0, 40, 40),
                                             {0.5f, 0.5f}, 100, {10, 10, 10, 10});
        const engine::Rect panels[] = {{101.3f, 57.7f, 233.3f, 91.9f}, {420.1f, 200.45f, 317.7f, 47.3f}};
        std::vector<uitest::RectTransform*> rects;
        for (const engine::Rect& p : panels) {
            auto* rect = uitest::MakeRect("Panel", Root(), {0, 0}, {0, 0}, {p.width, p.height}, {p.x, p.y}, {0, 0});
            auto* image = rect->GetGameObject()->AddComponent<engine::ui::Image>();
            image->sprite = sprite;
            image->type = engine::ui::ImageType::Sliced;
            rects.push_back(rect);
        }
        const std::filesystem::path shot = dir.Path() / ("sliced-" + std::to_string(screen.width) + ".png");
        renderer.RequestScreenshot(engine.GetTime().FrameCount() + 1, shot);
        engine.StepFrames(1, 1.0 / 30);
        std::string error;
        auto image = engine::backends::DecodeImageFile(shot, engine::Texture::MAX_SIDE, error);
        ASSERT_TRUE(image) << error;
        for (const auto* rect : rects) {
            engine::Rect onScreen = ScreenRect(rect);
            // Every pixel whose centre lies a pixel inside the rectangle is the panel's white.
            int dark = 0;
            const int x0 = static_cast<int>(std::ceil(onScreen.x + 1)),
                      x1 = static_cast<int>(onScreen.x + onScreen.width - 1);
            const int y0 = static_cast<int>(std::ceil(onScreen.y + 1)),
                      y1 = static_cast<int>(onScreen.y + onScreen.height - 1);
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const int row = image->height - 1 - y;  // screen y is up, image rows go down
                    const uint8_t* px = image->rgba.data() + (static_cast<size_t>(row) * image->width + x) * 4;
                    if (px[0] < 250 || px[1] < 250 || px[2] < 250) ++dark;
                }
            EXPECT_EQ(dark, 0) << "pixels of the background showing through inside the panel";
        }
        for (auto* rect : rects) engine::DestroyImmediate(rect->GetGameObject());
        renderer.Close();
    }
}

}  // namespace
