// Fitting the camera to the screen: the layout's whole width stays in view.
#include "game/CameraOrthoSize.h"

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"

namespace game {
namespace {

// Builds a scene with one camera at a chosen screen shape, runs a frame and checks the
// orthographic size that the fitting component leaves on the camera. The component's fields are
// set before that frame, since the fit is expected to happen when it runs.
struct ScreenCase {
    const char* name;
    int width, height;
    float size;
};

TEST(CameraOrthoSizeTest, EveryScreenShowsTheWholeWidthTheSceneWasLaidOutFor) {
    // The size is half the visible height, so keeping the width means 5 * (20/9) / (width /
    // height): for 1600 by 900 that is 5 * 2.2222 / 1.7778 = 6.25. Narrower screens get a larger
    // size and show more height.
    const ScreenCase cases[] = {
        {"20:9", 2000, 900, 5.0f},
        {"16:9", 1600, 900, 6.25f},
        {"4:3", 1200, 900, 8.3333333f},
        {"1:1", 900, 900, 11.111111f},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine engine(std::make_unique<engine::ManualClock>());
        ASSERT_TRUE(engine.Extension<engine::Renderer>().Open(engine::RenderMode::Headless, c.width, c.height));
        engine.Boot();
        auto* object = engine::GameObject::Create("Main Camera");
        auto* camera = object->AddComponent<engine::Camera>();
        object->AddComponent<CameraOrthoSize>();
        engine.StepFrames(1, 1.0 / 30);
        EXPECT_NEAR(camera->orthographicSize, c.size, 1e-4f);
        // The layout is 20:9 at size 5: 200/9 world units wide; none of it is cut.
        EXPECT_NEAR(camera->HalfExtents().x * 2, 200.0f / 9.0f, 1e-3f);
    }
}

TEST(CameraOrthoSizeTest, ALayoutRatioThatIsNotPositiveIsReportedAndTheCameraKeepsItsSize) {
    engine::ScopedLogCapture log;
    engine::Engine engine(std::make_unique<engine::ManualClock>());
    engine.Boot();
    auto* object = engine::GameObject::Create("Main Camera");
    auto* camera = object->AddComponent<engine::Camera>();
    // A zero height leaves no usable ratio, so the camera must stay at the size of 5 it had
    // before.
    object->AddComponent<CameraOrthoSize>()->originalAspectHeight = 0;
    engine.StepFrames(1, 1.0 / 30);
    EXPECT_EQ(camera->orthographicSize, 5);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "must be positive; the camera keeps its size"));
}

}  // namespace
}  // namespace game
