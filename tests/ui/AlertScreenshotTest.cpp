// The Sorry alert over its shroud, drawn offscreen and compared with the
// committed reference (FABULA_UPDATE_SCREENSHOTS=1 refreshes it).
#include <gtest/gtest.h>

#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "services/ads/IAdsService.h"
#include "testing/ScreenshotCompare.h"
#include "tests/ui/ViewsTestSupport.h"

namespace ui {
namespace {

// Half the reference size keeps the image small; the canvas scales to it.
constexpr int WIDTH = 640;
constexpr int HEIGHT = 288;

class AlertScreenshotTest : public testing::ViewsTest {
protected:
    void SetUp() override {
        testing::UseShippedContent();
        fabula_testing::AppHarness::Options options;
        options.settings = {engine::Resources::Load<core::UiSystemSettingsAsset>("settings/UiSystemSettings")};
        options.beforeBoot = [](engine::Engine& engine) {
            testing::AdNetworkWithoutAds(engine);
            ASSERT_TRUE(engine.Extension<engine::Renderer>().Open(engine::RenderMode::Offscreen, WIDTH, HEIGHT));
        };
        Boot(std::move(options));
    }

    // Something bright behind the views, so the shroud's dimming shows: two bands of colour.
    void AddBackdrop() {
        engine::Transform* screens = Dialogs().GetScreensRootTransform();
        const char* colors[] = {"F2C14E", "4EA8F2"};
        for (int band = 0; band < 2; ++band) {
            auto* object = engine::GameObject::CreateWith<engine::ui::RectTransform>("Band", screens);
            auto* rect = dynamic_cast<engine::ui::RectTransform*>(object->GetTransform());
            rect->SetAnchors({band * 0.5f, 0}, {band * 0.5f + 0.5f, 1});
            rect->SetSizeDelta({0, 0});
            object->AddComponent<engine::ui::Image>()->color = *engine::Color::FromHex(colors[band]);
        }
    }
};

TEST_F(AlertScreenshotTest, TheSorryAlertOverItsShroud) {
    AddBackdrop();
    core::App::Get<services::ads::IAdsService>()->ShowVideo(true, "add_continue_level_free", {}, false);
    Wait(0.5);
    auto result = fabula_testing::ScreenshotCompare::NextFrame(
        Harness().Engine(), testing::FRAME, FABULA_SOURCE_DIR "/tests/ui/screenshots/AlertOverShroud.png",
        FABULA_BINARY_DIR "/test-output/screenshots/AlertOverShroud.png");
    EXPECT_TRUE(result.matches) << result.message;
}

}  // namespace
}  // namespace ui
