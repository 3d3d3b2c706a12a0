// When a texture holds its pixels: a picture read from a file is decoded when
// they are first needed, lets them go once the back-end has its copy, and
// decodes them again if they are asked for; a picture made from bare pixels
// keeps them; a frame that draws nothing (headless) decodes nothing; the first
// texture page is made for the first pictures that go in, as they decode.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/backends/ImageCodec.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace render_test {
namespace {

const Color RED(1, 0, 0, 1);

std::filesystem::path TestFolder(const char* kind) {
    // CTest runs the cases as parallel processes: each gets its own folder.
    return std::filesystem::path(FABULA_BINARY_DIR) / "test-output" /
           (std::string(kind) + ::testing::UnitTest::GetInstance()->current_test_info()->name());
}

void WritePng(const std::filesystem::path& file, int width, int height, Color color) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = color.R8();
        pixels[i + 1] = color.G8();
        pixels[i + 2] = color.B8();
        pixels[i + 3] = color.A8();
    }
    std::string error;
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(backends::SavePng(file, width, height, pixels.data(), error)) << error;
}

class TextureResidencyTest : public OffscreenTest {
protected:
    void SetUp() override {
        OffscreenTest::SetUp();
        root = TestFolder("texture-residency-");
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "images");
        Resources::SetRoot(root);
    }
    void TearDown() override {
        Resources::ClearCache();
        OffscreenTest::TearDown();
    }
    // One frame with the texture over the whole target.
    void DrawWhole(const std::shared_ptr<Texture>& texture) {
        RenderWith([&](DrawList& list, const RenderTarget&) {
            list.Add(Quad(Rect(0, 0, SIZE, SIZE), Color::White(), texture));
        });
    }
    std::filesystem::path root;
};

TEST_F(TextureResidencyTest, AnImageFileIsDecodedOnlyWhenItsPixelsAreAskedFor) {
    WritePng(root / "images/box.png", 8, 6, RED);
    const uint64_t made = Texture::PixelsMadeCount();
    auto texture = Resources::Load<Texture>("images/box");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Size(), Vector2(8, 6)) << "the size comes from the header";
    EXPECT_FALSE(texture->HasPixels());
    EXPECT_EQ(Texture::PixelsMadeCount(), made);
    EXPECT_EQ(texture->Pixels(), Texture::LoadFile(root / "images/box.png")->Pixels());
    EXPECT_TRUE(texture->HasPixels());
    EXPECT_EQ(Texture::PixelsMadeCount(), made + 1);
}

// A small picture goes into a shared page, a large one gets a texture of its
// own: either way the cached texture holds no pixels once it is drawn, the
// next frames draw it without decoding again, and asked for its pixels it
// decodes the same ones again.
TEST_F(TextureResidencyTest, ADrawnImageKeepsNoDecodedPixels) {
    struct Case {
        const char* name;
        int width, height;
    };
    for (const Case& c : {Case{"small", 8, 8}, Case{"larger than half a page", 1100, 8}}) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("images/") + (c.width > 100 ? "large" : "small");
        WritePng(root / (path + ".png"), c.width, c.height, RED);
        auto texture = Resources::Load<Texture>(path);
        ASSERT_TRUE(texture);
        DrawWhole(texture);
        EXPECT_TRUE(Near(Pixel(SIZE / 2, SIZE / 2), RED));
        EXPECT_FALSE(texture->HasPixels()) << "the back-end has its copy";
        const uint64_t made = Texture::PixelsMadeCount();
        DrawWhole(texture);
        EXPECT_TRUE(Near(Pixel(SIZE / 2, SIZE / 2), RED));
        EXPECT_EQ(Texture::PixelsMadeCount(), made) << "drawn again from the GPU copy, not decoded again";
        EXPECT_EQ(texture->Pixels(), Texture::LoadFile(root / (path + ".png"))->Pixels());
    }
}

TEST_F(TextureResidencyTest, BarePixelsAreKeptAfterTheyAreDrawn) {
    auto solid = Texture::Solid(4, 4, 255, 0, 0);
    DrawWhole(solid);
    EXPECT_TRUE(Near(Pixel(SIZE / 2, SIZE / 2), RED));
    EXPECT_TRUE(solid->HasPixels()) << "there is nothing to make them again from";
    EXPECT_FALSE(solid->ReleasePixels());
}

// The first frame's pictures for the pages decode while the first page is made, and the page is made tall enough
// for the tallest of them: each is decoded once and copied in once, none moved by the page growing under it.
TEST_F(TextureResidencyTest, TheFirstPageIsMadeForTheFirstPicturesThatGoIn) {
    const Color GREEN(0, 1, 0, 1);
    WritePng(root / "images/small.png", 8, 8, RED);
    WritePng(root / "images/tall.png", 8, 600, GREEN);  // taller than a first page of 512 rows
    auto small = Resources::Load<Texture>("images/small"), tall = Resources::Load<Texture>("images/tall");
    ASSERT_TRUE(small && tall);
    const uint64_t made = Texture::PixelsMadeCount(), uploads = renderer.Stats().textureUploads;
    RenderWith([&](DrawList& list, const RenderTarget&) {
        list.Add(Quad(Rect(0, 0, SIZE / 2, SIZE), Color::White(), small));
        list.Add(Quad(Rect(SIZE / 2, 0, SIZE / 2, SIZE), Color::White(), tall));
    });
    EXPECT_TRUE(Near(Pixel(SIZE / 4, SIZE / 2), RED));
    EXPECT_TRUE(Near(Pixel(3 * SIZE / 4, SIZE / 2), GREEN));
    EXPECT_EQ(renderer.Stats().texturePages, 1u);
    EXPECT_EQ(renderer.Stats().texturePageBytes, size_t{2048} * 1024 * 4) << "made 1024 rows high at once";
    EXPECT_EQ(renderer.Stats().textureUploads - uploads, 2u) << "each picture copied into the page once";
    EXPECT_EQ(Texture::PixelsMadeCount(), made + 2) << "each picture decoded once";
    EXPECT_FALSE(small->HasPixels());
    EXPECT_FALSE(tall->HasPixels());
}

// Images decoded together: each failure is logged once, naming its file, in
// the order given, and a texture whose pixels cannot be made draws nothing
// and is not tried again.
TEST_F(TextureResidencyTest, ImagesThatCanNoLongerBeDecodedAreReportedOnceAndDrawNothing) {
    WritePng(root / "images/good.png", 4, 4, RED);
    WritePng(root / "images/gone.png", 4, 4, RED);
    WritePng(root / "images/resized.png", 4, 4, RED);
    auto good = Resources::Load<Texture>("images/good");
    auto gone = Resources::Load<Texture>("images/gone");
    auto resized = Resources::Load<Texture>("images/resized");
    ASSERT_TRUE(good && gone && resized);
    std::filesystem::remove(root / "images/gone.png");
    WritePng(root / "images/resized.png", 5, 4, RED);
    ScopedLogCapture log;
    Texture::MakePixels({gone.get(), good.get(), resized.get(), good.get()});
    EXPECT_TRUE(good->HasPixels());
    const std::vector<std::string> expected = {
        "Texture: cannot read image '" + (root / "images/gone.png").string() + "': cannot open the file",
        "Texture: cannot read image '" + (root / "images/resized.png").string() +
            "': it is 5x4 pixels now, not the 4x4 it was when it was opened"};
    EXPECT_EQ(log->Messages(LogLevel::Error), expected);
    EXPECT_TRUE(gone->Pixels().empty());
    DrawWhole(resized);
    EXPECT_TRUE(Near(Pixel(SIZE / 2, SIZE / 2), Color::Black())) << "nothing drawn over the clear";
    EXPECT_EQ(log->Count(LogLevel::Error), 2u) << "not tried again";
}

TEST_F(TextureResidencyTest, AGreyCopyIsMadeFromItsSourceAndLeavesItAsItWas) {
    WritePng(root / "images/red.png", 4, 4, RED);
    auto texture = Resources::Load<Texture>("images/red");
    ASSERT_TRUE(texture);
    auto grey = texture->GrayscaleCopy();
    ASSERT_TRUE(grey);
    EXPECT_FALSE(grey->HasPixels());
    ASSERT_EQ(grey->Pixels().size(), 64u);
    EXPECT_EQ(grey->Pixels()[0], 76) << "red's brightness";
    EXPECT_EQ(grey->Pixels()[3], 255);
    EXPECT_FALSE(texture->HasPixels()) << "decoded for the copy alone, then let go again";
}

TEST_F(TextureResidencyTest, AnUnusedSpriteAndTheTextureOnlyItHeldGoInOneRelease) {
    WritePng(root / "images/box.png", 4, 4, RED);
    std::weak_ptr<Texture> texture;
    {
        auto sprite = Resources::Load<Sprite>("images/box");
        ASSERT_TRUE(sprite);
        texture = sprite->texture;
    }
    EXPECT_EQ(Resources::UnloadUnused(), 2u);
    EXPECT_TRUE(texture.expired());
}

// The frame before drew the picture; its object goes this frame: the release
// asked for this frame comes after this frame is drawn, when the draw list no
// longer holds the picture, so it goes too.
TEST_F(TextureResidencyTest, AReleaseAskedForThisFrameLetsGoOfWhatOnlyTheFrameBeforeDrew) {
    WritePng(root / "images/box.png", 4, 4, RED);
    std::weak_ptr<Texture> cached;
    bool shown = true;
    LambdaSource source(IDrawSource::CANVAS_DRAW_ORDER, [&](DrawList& list, const RenderTarget&) {
        if (shown) list.Add(Quad(Rect(0, 0, SIZE, SIZE), Color::White(), Resources::Load<Texture>("images/box")));
    });
    renderer.Register(&source);
    engine.StepFrames(1, 1.0 / 60);
    cached = Resources::Load<Texture>("images/box");
    shown = false;
    engine.Scenes().UnloadUnusedAssets();
    engine.StepFrames(1, 1.0 / 60);
    renderer.Unregister(&source);
    EXPECT_TRUE(cached.expired());
}

TEST(TextureResidencyHeadlessTest, AFrameThatDrawsNothingDecodesNothing) {
    const std::filesystem::path root = TestFolder("texture-residency-headless-");
    std::filesystem::remove_all(root);
    WritePng(root / "box.png", 8, 8, RED);
    Engine engine{std::make_unique<ManualClock>()};
    Renderer& renderer = engine.Extension<Renderer>();
    ASSERT_TRUE(renderer.Open(RenderMode::Headless, 64, 64));
    auto texture = Texture::OpenFile(root / "box.png");
    ASSERT_TRUE(texture);
    const uint64_t made = Texture::PixelsMadeCount();
    LambdaSource source(IDrawSource::CANVAS_DRAW_ORDER, [&](DrawList& list, const RenderTarget&) {
        list.Add(Quad(Rect(0, 0, 64, 64), Color::White(), texture));
    });
    renderer.Register(&source);
    engine.StepFrames(3, 1.0 / 60);
    renderer.Unregister(&source);
    EXPECT_EQ(renderer.LastDrawList().Commands().size(), 1u) << "the draw list is still built";
    EXPECT_EQ(Texture::PixelsMadeCount(), made);
    EXPECT_FALSE(texture->HasPixels());
}

}  // namespace
}  // namespace render_test
