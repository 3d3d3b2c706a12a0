// Orthographic camera conversions at the reference 20:9 screen and at 16:9.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace {

using namespace engine;

// Checks the conversions between world, screen, viewport and draw-list coordinates at two screen
// sizes, then which camera counts as the main one. The parameterized fixture opens a headless
// renderer at the given size before it creates the camera, and the expected values are worked out
// from that size and the camera's placement. The last test needs no screen and builds an engine of
// its own.
struct ScreenCase {
    int width, height;
};

class CameraTest : public ::testing::TestWithParam<ScreenCase> {
protected:
    void SetUp() override {
        renderer.Open(RenderMode::Headless, GetParam().width, GetParam().height);
        camera = GameObject::Create("Camera")->AddComponent<Camera>();
        // This is half the visible height: with the camera at y = 1 the view runs from -4 to 6.
        // Half the width is 5 times the aspect, about 11.11 units at 1280x576.
        camera->orthographicSize = 5;
        camera->GetTransform()->SetPosition({2, 1, -10});
    }
    // Must stay above the renderer, whose reference is taken from it during member initialization.
    Engine engine{std::make_unique<ManualClock>()};
    Renderer& renderer = engine.Extension<Renderer>();
    Camera* camera = nullptr;
};

TEST_P(CameraTest, ViewEdgesMapToScreenEdges) {
    const float w = static_cast<float>(GetParam().width), h = static_cast<float>(GetParam().height);
    const float aspect = w / h;
    EXPECT_FLOAT_EQ(camera->Aspect(), aspect);
    struct Probe {
        Vector3 world;
        Vector3 screen;
    };
    // Screen points start at the bottom left, and their z is the distance in front of the camera:
    // 0 - (-10) = 10.
    const Probe probes[] = {
        {{2, 1, 0}, {w / 2, h / 2, 10}},
        {{2 - 5 * aspect, 1 - 5, 0}, {0, 0, 10}},
        {{2 + 5 * aspect, 1 + 5, 0}, {w, h, 10}},
        {{2, 6, 0}, {w / 2, h, 10}},
    };
    for (const auto& p : probes) {
        Vector3 s = camera->WorldToScreenPoint(p.world);
        // Looser than the world check because the unit is a pixel: at a height of 576 one world
        // unit covers 57.6 of them.
        EXPECT_TRUE(ApproximatelyEqual(s, p.screen, 1e-2f)) << s.x << "," << s.y << "," << s.z;
        EXPECT_TRUE(ApproximatelyEqual(camera->ScreenToWorldPoint(p.screen), p.world, 1e-4f));
    }
    EXPECT_TRUE(ApproximatelyEqual(camera->WorldToViewportPoint({2, 6, 0}), Vector3(0.5f, 1, 10)));
}

TEST_P(CameraTest, ConversionsRoundTrip) {
    // The last point lies far outside the view, so the conversions must not clamp to the screen.
    const Vector3 worlds[] = {{0, 0, 0}, {-7.5f, 3.25f, 1}, {100, -40, 0}};
    for (Vector3 w : worlds) {
        EXPECT_TRUE(ApproximatelyEqual(camera->ViewportToWorldPoint(camera->WorldToViewportPoint(w)), w, 1e-3f));
        EXPECT_TRUE(ApproximatelyEqual(camera->ScreenToWorldPoint(camera->WorldToScreenPoint(w)), w, 1e-3f));
    }
}

TEST_P(CameraTest, DrawMatrixAgreesWithScreenPoints) {
    // Draw lists are y-down; screen points are y-up.
    RenderTarget target = renderer.Target();
    Matrix4x4 m = camera->WorldToDrawMatrix(target);
    for (Vector3 w : {Vector3(0, 0, 0), Vector3(3, -2, 0), Vector3(-1, 4, 0)}) {
        Vector2 draw = m.MultiplyPoint3x4(w).xy();
        Vector2 screen = camera->WorldToScreenPoint(w).xy();
        EXPECT_TRUE(ApproximatelyEqual(target.DrawToScreen(draw), screen, 1e-2f));
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraTest, ::testing::Values(ScreenCase{1280, 576}, ScreenCase{1920, 1080}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, hence
                             // "1280x576" without other punctuation.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST(CameraMainTest, MainIsTheFirstEnabledCamera) {
    Engine engine{std::make_unique<ManualClock>()};
    EXPECT_EQ(Camera::Main(), nullptr);
    auto* first = GameObject::Create("A")->AddComponent<Camera>();
    auto* second = GameObject::Create("B")->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), first);
    // Deactivating the object is enough to pass the role on to the next camera, though the first
    // still exists.
    first->GetGameObject()->SetActive(false);
    EXPECT_EQ(Camera::Main(), second);
    DestroyImmediate(second->GetGameObject());
    EXPECT_EQ(Camera::Main(), nullptr);
}

}  // namespace
