// The shipped wheel loader, shown through the view manager as any view is.
#include "ui/WheelLoader.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/Transform.h"
#include "tests/ui/ViewsTestSupport.h"
#include "ui/LoadingWhell.h"

namespace ui {
namespace {

using core::ViewName;

// The shortest signed distance between two angles, in degrees.
float AngleBetween(float a, float b) {
    float d = std::fmod(a - b, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

class WheelLoaderTest : public testing::ViewsTest {
protected:
    // The wheel loader linked to a name of its own beside the test views.
    void SetUp() override {
        std::shared_ptr<core::UiSystemSettingsAsset> views = testing::TestViews();
        views->data.names.push_back(ViewName::RateUsDialog);
        views->data.prefabs.push_back(engine::Resources::Load<engine::Template>("ui/WheelLoader"));
        Boot({.settings = {views}});
    }
};

TEST_F(WheelLoaderTest, OpensOnTheLoaderLayerAndClosesLikeAnyView) {
    Show(ViewName::RateUsDialog);
    auto* loader = dynamic_cast<WheelLoader*>(Open(ViewName::RateUsDialog));
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(Layer("Loader"), (std::vector<std::string>{"Shroud_RateUsDialog_id:0", "RateUsDialog_id:0"}));
    Wait(loader->InDuration());
    EXPECT_TRUE(FullyOpen(loader));

    engine::Ref<WheelLoader> closing(loader);
    Close(ViewName::RateUsDialog);
    Wait(loader->OutDuration());
    EXPECT_FALSE(closing);
    EXPECT_TRUE(Layer("Loader").empty());
}

// Views wait while the game is stopped, so the wheel turns on unscaled time.
TEST_F(WheelLoaderTest, TheWheelTurnsOnceEveryRotationTimeWhileTheGameIsStopped) {
    Harness().Engine().GetTime().SetTimeScale(0);
    Show(ViewName::RateUsDialog);
    ASSERT_NE(Open(ViewName::RateUsDialog), nullptr);
    auto* wheel = Open(ViewName::RateUsDialog)->GetGameObject()->GetComponentInChildren<LoadingWhell>();
    ASSERT_NE(wheel, nullptr);
    ASSERT_NE(wheel->Wheel(), nullptr);
    ASSERT_GT(wheel->RotationTime(), 0);
    Step();
    const float start = wheel->Wheel()->GetTransform()->LocalRotation();
    int stepped = 0;
    for (int frames : {3, 6, 12, 30}) {
        Step(frames);
        stepped += frames;
        const float turns = static_cast<float>(stepped * testing::FRAME / wheel->RotationTime());
        const float angle = wheel->Wheel()->GetTransform()->LocalRotation();
        // Clockwise, as a clock's hands turn.
        EXPECT_NEAR(AngleBetween(angle, start - 360 * turns), 0, 0.5f) << "after " << stepped << " frames";
    }
}

}  // namespace
}  // namespace ui
