// Framing a level on the screen: the floor line above the answer cards' strip,
// the tallest actor under the top bar, the level drawn smaller only where the
// band between them is too short, and height to spare shared out as far as
// the backdrop covers the screen.
#include "game/StageFraming.h"

#include <gtest/gtest.h>

#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/CameraOrthoSize.h"

namespace game {
namespace {

// The shipped framing: a strip of 194 canvas units, a bar of 84, a tallest actor of 3.73 world units (215 stage
// units) and the backgrounds 5.87 below and 10.8 above the floor line.
void Configure(StageFraming& framing) {
    framing.zoom = 1.42f;
    framing.cardStrip = 194;
    framing.topBar = 84;
    framing.actionHeight = 3.7326f;
    framing.backdropBottom = -5.8681f;
    framing.backdropTop = 10.7986f;
}

struct ScreenCase {
    const char* name;
    float width, height;
    float canvasScale;
    engine::SafeAreaInsets insets;
    float zoom;   // drawn
    float floor;  // screen pixels from the bottom
};

TEST(StageFramingTest, TheFloorStandsAboveTheCardsAndTheTallestActorBelowTheTopBar) {
    // World units to pixels follow the camera fitted to the 20:9 width: 57.6 at 1280 wide, 105.3 at 2340.
    const ScreenCase cases[] = {
        // The band is 298 pixels: the actors shrink a little to fit it, and the floor sits on the strip.
        {"20:9", 1280, 576, 1, {}, 1.3861f, 194},
        // Room to spare: the full zoom, a third of the spare height under the feet.
        {"16:9", 1280, 720, 1.118034f, {}, 1.42f, 251.53f},
        {"4:3", 1024, 768, 1.032796f, {}, 1.42f, 279.24f},
        // The notch's bar at the bottom lifts the strip; the band is short, so the level is drawn smaller.
        {"tall phone", 2340, 1080, 1.851414f, {132, 0, 132, 63}, 1.278f, 422.17f},
    };
    StageFraming framing;
    Configure(framing);
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.name);
        const float perWorld = c.height / (2 * (20.f / 9 * 5) / (c.width / c.height));
        const StageFraming::Frame frame = framing.FrameFor({c.width, c.height}, perWorld, c.canvasScale, c.insets);
        EXPECT_NEAR(frame.zoom, c.zoom, 2e-3f);
        EXPECT_NEAR(frame.floor, c.floor, 0.5f);
        const float strip = static_cast<float>(c.insets.bottom) + framing.cardStrip * c.canvasScale;
        const float bar = c.height - static_cast<float>(c.insets.top) - framing.topBar * c.canvasScale;
        EXPECT_GE(frame.floor, strip - 0.01f) << "the cards stand over the feet";
        EXPECT_LE(frame.floor + framing.actionHeight * perWorld * frame.zoom, bar + 0.01f)
            << "the tallest actor runs under the top bar";
    }
}

TEST(StageFramingTest, HeightToSpareGoesUnderTheFeetOnlyAsFarAsTheBackdropCoversTheScreen) {
    StageFraming framing;
    Configure(framing);
    // A backdrop that ends four world units under the floor line and reaches far up.
    framing.backdropBottom = -4;
    framing.backdropTop = 20;
    // A square screen has height to spare: a third of it would lift the floor higher than the backdrop reaches.
    const float perUnit = 45 * 1.42f;
    const StageFraming::Frame frame = framing.FrameFor({1000, 1000}, 45, 1, {});
    EXPECT_FLOAT_EQ(frame.zoom, 1.42f);
    EXPECT_LT(4 * perUnit, 194 + (1000 - 84 - 194 - 3.7326f * perUnit) / 3);
    EXPECT_NEAR(frame.floor, 4 * perUnit, 0.01f);
    // Never down into the cards' strip, though, whatever the backdrop.
    framing.backdropBottom = -1;
    EXPECT_FLOAT_EQ(framing.FrameFor({1000, 1000}, 45, 1, {}).floor, 194);
}

// On the level's root: it stands centred under the camera at the zoom and floor of the screen, and again at
// those of a screen it is resized to.
TEST(StageFramingTest, TheLevelIsPlacedForTheScreenAndPlacedAgainWhenItChanges) {
    engine::Engine engine(std::make_unique<engine::ManualClock>());
    auto& renderer = engine.Extension<engine::Renderer>();
    ASSERT_TRUE(renderer.Open(engine::RenderMode::Headless, 1280, 720));
    engine.Boot();
    auto* cameraObject = engine::GameObject::Create("Main Camera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    cameraObject->AddComponent<CameraOrthoSize>();
    engine.StepFrames(1, 1.0 / 30);
    auto* level = engine::GameObject::Create("Level");
    auto* framing = level->AddComponent<StageFraming>();
    Configure(*framing);
    framing->Apply();  // as the template's fields are before the component wakes
    auto expect = [&](float width, float height) {
        const float perWorld = height / (2 * camera->orthographicSize);
        // Without the game's canvases the strip and the bar are measured at the reference scale.
        const StageFraming::Frame frame = framing->FrameFor({width, height}, perWorld, 1, {});
        EXPECT_NEAR(level->GetTransform()->LocalScale().x, frame.zoom, 1e-4f);
        EXPECT_NEAR(level->GetTransform()->Position().x, 0, 1e-4f);
        EXPECT_NEAR(level->GetTransform()->Position().y, -camera->orthographicSize + frame.floor / perWorld, 1e-3f);
    };
    expect(1280, 720);
    renderer.Resize(1280, 576);
    camera->GetGameObject()->GetComponent<CameraOrthoSize>()->UpdateCamera();
    engine.StepFrames(1, 1.0 / 30);
    expect(1280, 576);
}

}  // namespace
}  // namespace game
