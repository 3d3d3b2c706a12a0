// Pixels of offscreen frames: colours, textures, alpha, grey copies, clips,
// sort order, rotated sprites, screenshots and captured frames.
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/backends/ImageCodec.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {

using namespace render_test;

// Draws small frames and compares the pixels read back with expected colours. Tests on
// OffscreenTest put quads in a DrawList, through RenderWith or a registered LambdaSource, while
// those on WorldDrawingTest build sprites under a camera and let the scene fill the list. Probes
// just inside and just outside an edge catch a shift in placement. Sources that count their calls
// colour one frame differently, which shows exactly which frame a screenshot or capture took. The
// headless tests open a Renderer of their own and check that lists are still built although no
// picture comes out.
struct PixelCase {
    const char* name;
    // A builder rather than a finished command, so each case makes its quad when its frame is
    // drawn. The lambdas capture the test's locals by reference, so the table must not outlive
    // them.
    std::function<DrawCommand()> command;
    Color inside;  // at (16, 16); the quad covers (8,8)-(40,40)
};

TEST_F(OffscreenTest, QuadsDrawTheirColourTintAndAlpha) {
    const Rect r(8, 8, 32, 32);
    auto white = Texture::Solid(4, 4, 255, 255, 255);
    auto orange = Texture::Solid(4, 4, 255, 128, 0);
    const PixelCase cases[] = {
        {"untextured colour", [&] { return Quad(r, Color::Red()); }, Color::Red()},
        {"texture alone", [&] { return Quad(r, Color::White(), orange); }, Color::FromBytes(255, 128, 0)},
        {"white texture tinted", [&] { return Quad(r, Color::Green(), white); }, Color::Green()},
        {"half alpha over black", [&] { return Quad(r, Color(1, 1, 1, 0.5f), white); },
         Color::FromBytes(128, 128, 128)},
        {"additive over black",
         [&] {
             // Adding to black leaves the source colour as it is: 0 + blue = blue.
             auto c = Quad(r, Color::Blue(), white);
             c.blend = BlendMode::Additive;
             return c;
         },
         Color::Blue()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RenderWith([&](DrawList& list, const RenderTarget&) { list.Add(c.command()); });
        // The tolerance leaves room for rounding: half alpha gives 0.5 * 255 = 127.5, which may be
        // stored as 127 or 128.
        EXPECT_TRUE(Near(Pixel(16, 16), c.inside, 4 / 255.f));
        // Four pixels outside the corner at (8,8), and below four pixels past the one at (40,40):
        // the quad must not spill over its rectangle.
        EXPECT_TRUE(Near(Pixel(4, 4), Color::Black()));
        EXPECT_TRUE(Near(Pixel(44, 44), Color::Black()));
    }
}

TEST_F(OffscreenTest, GrayscaleDrawsTheGreyCopyOfTheTexture) {
    auto red = Texture::Solid(2, 2, 255, 0, 0);
    // Both halves use the same red texture, the left one through the grayscale material and the
    // right one without it, so a change to the shared texture itself would show on the right.
    RenderWith([&](DrawList& list, const RenderTarget&) {
        auto c = Quad(Rect(0, 0, 32, 64), Color::White(), red);
        // Apply changes the command, so it has to run before the command goes into the list.
        Material::Apply(Material::Grayscale().get(), c);
        list.Add(c);
        list.Add(Quad(Rect(32, 0, 32, 64), Color::White(), red));
    });
    Color grey = Pixel(10, 10);
    EXPECT_NEAR(grey.r, grey.g, 1 / 255.f);
    EXPECT_NEAR(grey.g, grey.b, 1 / 255.f);
    // The texture is pure red, so the grey equals the weight that red carries: 0.299 * 255 = 76.2,
    // and bytes 75 to 78 pass.
    EXPECT_NEAR(grey.r, 0.299f, 2 / 255.f);
    EXPECT_TRUE(Near(Pixel(50, 10), Color::Red()));
    // The copy is made once and shared.
    EXPECT_EQ(red->GrayscaleCopy(), red->GrayscaleCopy());
}

TEST_F(OffscreenTest, ClipRectsClipAndNest) {
    RenderWith([](DrawList& list, const RenderTarget&) {
        list.PushClip(Rect(10, 10, 20, 20));
        list.Add(Quad(Rect(0, 0, 64, 64), Color::Red()));
        // A nested clip can only narrow the one around it: (20,20)-(60,60) on its own would let
        // green reach (31,31), which has to stay black.
        list.PushClip(Rect(20, 20, 40, 40));  // intersection: (20,20)-(30,30)
        list.Add(Quad(Rect(0, 0, 64, 64), Color::Green()));
        list.PopClip();
        list.PopClip();
        // Lies outside both clips, so it shows only if the two pops have removed them. Each
        // PushClip needs its PopClip, or later quads are cut as well.
        list.Add(Quad(Rect(50, 50, 14, 14), Color::Blue()));
    });
    struct Probe {
        int x, y;
        Color expected;
    };
    // (12,12) and (12,28) lie in the outer clip but not in the inner one, so they keep the red.
    // (29,29) and (31,31) stand on either side of the shared edge at 30, and (40,15) is outside
    // the outer clip.
    const Probe probes[] = {{5, 5, Color::Black()},   {12, 12, Color::Red()},   {25, 25, Color::Green()},
                            {29, 29, Color::Green()}, {31, 31, Color::Black()}, {12, 28, Color::Red()},
                            {40, 15, Color::Black()}, {55, 55, Color::Blue()}};
    for (const auto& p : probes) EXPECT_TRUE(Near(Pixel(p.x, p.y), p.expected)) << "at " << p.x << "," << p.y;
}

TEST_F(OffscreenTest, SourcesDrawInDrawOrderAndListOrder) {
    LambdaSource over(2000,
                      [](DrawList& list, const RenderTarget&) { list.Add(Quad(Rect(0, 0, 32, 64), Color::Blue())); });
    // The lower number draws first, whatever the order of registration. Within this source the
    // green quad is added second, so it covers the red in the top half.
    LambdaSource under(1000, [](DrawList& list, const RenderTarget&) {
        list.Add(Quad(Rect(0, 0, 64, 64), Color::Red()));
        list.Add(Quad(Rect(0, 0, 64, 32), Color::Green()));
    });
    renderer.Register(&over);  // registered first, drawn last
    renderer.Register(&under);
    engine.StepFrames(1, 1.0 / 60);
    // All three quads cover this point and blue comes last. At (50,10) green lies over red, and at
    // (50,50) there is only red.
    EXPECT_TRUE(Near(Pixel(10, 10), Color::Blue()));
    EXPECT_TRUE(Near(Pixel(50, 10), Color::Green()));
    EXPECT_TRUE(Near(Pixel(50, 50), Color::Red()));
    // Sources are registered by address and these are locals, so they are taken out before they go
    // out of scope.
    renderer.Unregister(&over);
    renderer.Unregister(&under);
}

// A world with a camera whose view is exactly the 64x64 frame at 1 unit = 8
// pixels.
class WorldDrawingTest : public OffscreenTest {
protected:
    void SetUp() override {
        OffscreenTest::SetUp();
        camera = GameObject::Create("Camera")->AddComponent<Camera>();
        // Half the height of the view in world units: 8 units over 64 pixels gives 8 pixels per
        // unit. World (0,0) is pixel (32,32) and y points up, so a world point lands on pixel (32
        // + 8x, 32 - 8y).
        camera->orthographicSize = 4;
        camera->backgroundColor = Color::Black();
    }
    SpriteRenderer* AddSprite(const char* name, Color color, int sortingOrder, Vector3 position = {},
                              Transform* parent = nullptr) {
        auto* go = GameObject::Create(name, parent);
        // This is a world position, even under a parent: the child given {2, 0, 0} lands on its
        // parent at x = 2 instead of at x = 4.
        go->GetTransform()->SetPosition(position);
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->sprite = Sprite::Create(white, 8);  // 16 px texture, 8 px per unit: 2x2 units
        sr->color = color;
        sr->sortingOrder = sortingOrder;
        return sr;
    }
    // Shared by the sprites of a test, which is what lets the upload test expect a single upload.
    std::shared_ptr<Texture> white = Texture::Solid(16, 16, 255, 255, 255);
    Camera* camera = nullptr;
};

TEST_F(WorldDrawingTest, SpritesSortBySortingOrderThenHierarchy) {
    AddSprite("High", Color::Red(), 5);
    AddSprite("Low", Color::Green(), 0);
    // Centred on pixel 48 and 16 pixels wide, it covers x 40 to 56, clear of the sprites at the
    // centre, which end at 40. The probe at x = 47 therefore sees only parent and child, whose
    // sorting orders are equal.
    auto* parent = AddSprite("Parent", Color::Blue(), 1, {2, 0, 0});
    AddSprite("Child", Color::White(), 1, {2, 0, 0},
              parent->GetTransform());  // after its parent
    engine.StepFrames(1, 1.0 / 60);
    EXPECT_TRUE(Near(Pixel(32, 32), Color::Red()));    // centre: High over Low
    EXPECT_TRUE(Near(Pixel(47, 32), Color::White()));  // x = 2: child over parent
    EXPECT_TRUE(Near(Pixel(10, 10), Color::Black()));
}

TEST_F(WorldDrawingTest, SpriteFollowsPositionScaleAndPivot) {
    auto* sr = AddSprite("S", Color::Green(), 0, {-2, 2, 0});
    sr->GetTransform()->SetLocalScale({2, 1, 1});                       // 4x2 units
    // With the pivot in the corner the sprite grows right and up from its position. Around its
    // centre it would cover pixels x 0..32, y 8..24 instead, and the probe at (17,1) would be
    // black.
    sr->sprite = Sprite::Create(white, Rect(0, 0, 16, 16), {0, 0}, 8);  // pivot bottom-left
    engine.StepFrames(1, 1.0 / 60);
    // World x -2..2, y 2..4: pixels x 16..48, y 0..16.
    EXPECT_TRUE(Near(Pixel(17, 1), Color::Green()));
    // Two pixels inside the right and bottom edges; the black probes that follow lie two pixels
    // beyond the left and bottom edges.
    EXPECT_TRUE(Near(Pixel(46, 14), Color::Green()));
    EXPECT_TRUE(Near(Pixel(14, 8), Color::Black()));
    EXPECT_TRUE(Near(Pixel(32, 18), Color::Black()));
}

TEST_F(WorldDrawingTest, RotatedSpriteCoversADiamond) {
    auto* sr = AddSprite("S", Color::Red(), 0);
    sr->GetTransform()->SetLocalScale({2, 2, 1});  // 4x4 units = 32 px square
    sr->GetTransform()->SetLocalRotation(45);
    engine.StepFrames(1, 1.0 / 60);
    // Half-diagonal 16 * sqrt(2) = 22.6 px from the centre along the axes.
    EXPECT_TRUE(Near(Pixel(32, 32), Color::Red()));
    // 20 pixels out is inside the diamond (22.6) but beyond the unrotated square, which ends at
    // 16, so this is red only if the rotation was applied.
    EXPECT_TRUE(Near(Pixel(32 + 20, 32), Color::Red()));
    EXPECT_TRUE(Near(Pixel(32, 32 - 20), Color::Red()));
    // Here the distances across and down add up to 28, more than the 22.6 the diamond allows.
    EXPECT_TRUE(Near(Pixel(32 + 25, 32), Color::Black()));
    // Corners of the unrotated square are outside the diamond.
    EXPECT_TRUE(Near(Pixel(32 + 14, 32 + 14), Color::Black()));
    EXPECT_TRUE(Near(Pixel(32 - 14, 32 - 14), Color::Black()));
}

TEST_F(WorldDrawingTest, CameraBackgroundClearsAndDisabledSpritesVanish) {
    camera->backgroundColor = Color::Blue();
    auto* sr = AddSprite("S", Color::Red(), 0);
    sr->SetEnabled(false);
    engine.StepFrames(1, 1.0 / 60);
    EXPECT_TRUE(Near(Pixel(32, 32), Color::Blue()));
    // The blue comes from the clear and not from a quad: a disabled sprite adds no command, so the
    // list is empty.
    EXPECT_EQ(renderer.LastDrawList().Commands().size(), 0u);
}

TEST_F(WorldDrawingTest, SteadyFramesUploadNoTextures) {
    for (int i = 0; i < 10; ++i) AddSprite("S", Color::White(), i, {static_cast<float>(i) - 5, 0, 0});
    engine.StepFrames(1, 1.0 / 60);
    // Read after the first frame, which has to upload the texture. From there on both counters
    // must stand still for five more frames.
    uint64_t uploads = renderer.Stats().textureUploads;
    uint64_t created = Texture::CreatedCount();
    engine.StepFrames(5, 1.0 / 60);
    EXPECT_EQ(renderer.Stats().textureUploads, uploads);
    EXPECT_EQ(Texture::CreatedCount(), created);
    EXPECT_EQ(uploads, 1u);  // one texture shared by all ten sprites
}

TEST_F(OffscreenTest, ScreenshotRequestWritesTheExactFrame) {
    auto dir = std::filesystem::path(FABULA_BINARY_DIR) / "test-output" / "render";
    auto file = dir / "frame3.png";
    // A file left by an earlier run would satisfy the exists check below.
    std::filesystem::remove(file);
    renderer.RequestScreenshot(3, file);
    int frame = 0;
    LambdaSource source(1000, [&](DrawList& list, const RenderTarget&) {
        ++frame;
        list.Add(Quad(Rect(0, 0, 64, 64), frame == 3 ? Color::Green() : Color::Red()));
    });
    renderer.Register(&source);
    // One frame more than requested: the frames on either side of the third are red, so saving the
    // wrong one, or saving again on the fourth, would show in the bytes.
    engine.StepFrames(4, 1.0 / 60);
    renderer.Unregister(&source);
    ASSERT_TRUE(std::filesystem::exists(file));
    auto saved = Texture::LoadFile(file);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Width(), 64);
    EXPECT_EQ(saved->Height(), 64);
    // Four bytes a pixel, red first. PNG loses nothing, so the green is compared without a
    // tolerance.
    EXPECT_EQ(saved->Pixels()[0], 0);
    EXPECT_EQ(saved->Pixels()[1], 255);
}

TEST_F(OffscreenTest, ACaptureHandsOverTheNextFrameAsDrawn) {
    int frame = 0;
    LambdaSource source(1000, [&](DrawList& list, const RenderTarget&) {
        ++frame;
        list.Add(Quad(Rect(0, 0, 32, 64), frame == 2 ? Color::Green() : Color::Red()));
        list.Add(Quad(Rect(32, 0, 32, 64), Color(0, 0, 1, 0.5f)));  // over the clear: half blue
    });
    renderer.Register(&source);
    // Frame 1 is red and drawn before the request, frame 2 is green and should be taken, and frame
    // 3 is red again.
    engine.StepFrames(1, 1.0 / 60);
    std::vector<std::shared_ptr<Texture>> captured;
    renderer.CaptureNextFrame([&](std::shared_ptr<Texture> texture) { captured.push_back(std::move(texture)); });
    EXPECT_TRUE(captured.empty()) << "handed over before the frame was drawn";
    // Two frames, so a callback that stayed registered would run twice and fail the count of one.
    engine.StepFrames(2, 1.0 / 60);
    renderer.Unregister(&source);
    ASSERT_EQ(captured.size(), 1u);
    ASSERT_TRUE(captured[0]);
    const Texture& picture = *captured[0];
    ASSERT_EQ(picture.Width(), SIZE);
    ASSERT_EQ(picture.Height(), SIZE);
    // The right half is drawn with alpha 0.5, but the finished picture must not keep that
    // transparency.
    EXPECT_TRUE(picture.Opaque());
    auto at = [&](int x, int y) {
        // Rows are packed top down, four bytes a pixel: (50,10) starts at byte (10 * 64 + 50) * 4
        // = 2760.
        const uint8_t* p = &picture.Pixels()[(static_cast<size_t>(y) * SIZE + x) * 4];
        return Color::FromBytes(p[0], p[1], p[2], p[3]);
    };
    EXPECT_TRUE(Near(at(10, 10), Color::Green()));  // the frame after the request, not the one before or after
    EXPECT_TRUE(Near(at(50, 10), Color::FromBytes(0, 0, 128), 2 / 255.f));
}

TEST(RendererHeadlessTest, ACaptureGetsNoFrameAtOnce) {
    Engine engine{std::make_unique<ManualClock>()};
    auto& renderer = engine.Extension<Renderer>();
    ASSERT_TRUE(renderer.Open(RenderMode::Headless, 320, 200));
    int calls = 0;
    // Headless mode has no picture to wait for, so the callback runs inside this call with a null
    // texture. Callers have to cope with both.
    renderer.CaptureNextFrame([&](std::shared_ptr<Texture> texture) {
        ++calls;
        EXPECT_FALSE(texture);
    });
    EXPECT_EQ(calls, 1);
}

TEST(RendererHeadlessTest, BuildsTheListButDrawsNothing) {
    Engine engine{std::make_unique<ManualClock>()};
    auto& renderer = engine.Extension<Renderer>();
    ASSERT_TRUE(renderer.Open(RenderMode::Headless, 320, 200));
    EXPECT_EQ(renderer.Mode(), RenderMode::Headless);
    EXPECT_EQ(renderer.ScreenSize(), Vector2(320, 200));
    LambdaSource source(1000, [](DrawList& list, const RenderTarget& t) {
        list.Add(Quad(Rect(0, 0, 10, 10), Color::Red()));
        (void)t;
    });
    renderer.Register(&source);
    renderer.RequestScreenshot(1, std::filesystem::path(FABULA_BINARY_DIR) / "test-output" / "never.png");
    // Opened before the step, because the failed save is reported while the frame runs and not
    // when it is requested.
    ScopedLogCapture log;
    engine.StepFrames(1, 1.0 / 60);
    renderer.Unregister(&source);
    // The source was still asked for its quad, so game code can be checked through the list even
    // where ReadPixels has nothing to return.
    EXPECT_EQ(renderer.LastDrawList().Commands().size(), 1u);
    EXPECT_TRUE(renderer.ReadPixels().empty());
    EXPECT_TRUE(log->Contains(LogLevel::Error, "cannot save frame 1"));
}

}  // namespace
