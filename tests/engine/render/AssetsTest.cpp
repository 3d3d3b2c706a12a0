// Loading textures, sprites (with sidecars) and materials from a content
// folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>

#include "engine/backends/ImageCodec.h"
#include "engine/base/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"

namespace {

using namespace engine;

// Each test writes small images, sidecars and material files into a folder of its own, loads them
// by a path without extension, and compares the resulting objects or the logged errors. The
// fixture points the static Resources at that folder before a test and empties its cache
// afterwards, so that shared root and cache are the state the cases depend on. Files have to be
// written before the first load of their path, because failures are remembered as well as
// successes. Tests that expect errors open a ScopedLogCapture before the load that logs them. Some
// cases bypass Resources and call the decoder or Texture directly.
class AssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // CTest runs the cases as parallel processes: each gets its own folder.
        root = std::filesystem::path(FABULA_BINARY_DIR) / "test-output" /
               (std::string("render-assets-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Starts from an empty folder: a sidecar or image left by an earlier run would change what
        // a load finds, and the tests for absent files rely on nothing being there.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "images");
        std::filesystem::create_directories(root / "materials");
        Resources::SetRoot(root);
    }
    // The cache outlives the fixture object. When cases share a process, "images/box" is 12x7 in
    // one and 4x4 in another, so a kept entry would give the wrong texture.
    void TearDown() override { Resources::ClearCache(); }
    // Takes the name without its extension and fills every byte with 200, alpha included. The
    // ASSERT inside only leaves this helper; the calling test goes on.
    void WritePng(const std::string& name, int w, int h) {
        // The cast comes first so that the whole product is computed in size_t rather than int.
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 200);
        std::string error;
        ASSERT_TRUE(backends::SavePng(root / (name + ".png"), w, h, px.data(), error)) << error;
    }
    // Unlike WritePng, the name must include the extension. The temporary stream is closed at the
    // end of the statement, so the text is on disk before the next load.
    void WriteText(const std::string& name, const std::string& text) { std::ofstream(root / name) << text; }
    std::filesystem::path root;
};

TEST_F(AssetsTest, TextureLoadsItsSizeWithoutARenderer) {
    WritePng("images/box", 12, 7);
    auto texture = Resources::Load<Texture>("images/box");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Width(), 12);
    EXPECT_EQ(texture->Height(), 7);
    EXPECT_EQ(texture->Name(), "box");
    EXPECT_EQ(texture->Handle(), nullptr);
    // Compares pointers: the second load has to return the cached object, not an equal copy.
    EXPECT_EQ(Resources::Load<Texture>("images/box"), texture);
    EXPECT_EQ(Resources::Load<Texture>("images/missing"), nullptr);
}

// A broken image used in many places is read and reported once, and every
// place that refers to it can name that cause.
TEST_F(AssetsTest, AFailedLoadIsRememberedWithItsCause) {
    WriteText("images/broken.png", "not a png");
    ScopedLogCapture log;
    // Six loads through two asset types, yet one error is expected below: the sprite's load and
    // the texture's load share the remembered failure.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Resources::Load<Sprite>("images/broken"), nullptr);
        EXPECT_EQ(Resources::Load<Texture>("images/broken"), nullptr);
    }
    // Stops the test unless there is exactly one error, since front() on an empty list would be
    // undefined.
    ASSERT_EQ(log->Count(LogLevel::Error), 1u) << ::testing::PrintToString(log->Messages());
    const std::string cause = log->Messages(LogLevel::Error).front();
    EXPECT_EQ(Resources::DescribeFailure(TypeId::Of<Sprite>(), "engine::Sprite", "images/broken"), cause);
    EXPECT_EQ(Resources::DescribeFailure(TypeId::Of<Texture>(), "engine::Texture", "images/broken"), cause);
    EXPECT_EQ(Resources::DescribeFailure(TypeId::Of<Sprite>(), "engine::Sprite", "images/gone"),
              "images/gone: no such file in the content folder");
    // After this the next load reads the file again. The capture is still open, so its count goes
    // from 1 to 2.
    Resources::ClearCache();
    EXPECT_EQ(Resources::Load<Texture>("images/broken"), nullptr);
    EXPECT_EQ(log->Count(LogLevel::Error), 2u) << "clearing the cache forgets the failure";
}

// A tool learns what content refers to from the loads that yield an asset,
// cached ones included (a sprite's load brings its texture); a missing or
// broken file is no reference.
TEST_F(AssetsTest, TheLoadObserverHearsEveryLoadThatYieldsAnAsset) {
    WritePng("images/box", 4, 4);
    WriteText("images/broken.png", "not a png");
    std::vector<std::pair<bool, std::string>> heard;  // (is a texture, resource path)
    // The callback holds a reference to the local list, so it has to be removed before the test
    // returns; the empty observer set below does that.
    Resources::SetLoadObserver([&heard](TypeId type, std::string_view path) {
        heard.emplace_back(type == TypeId::Of<Texture>(), std::string(path));
    });
    ScopedLogCapture log;
    Resources::Load<Sprite>("images/box");
    Resources::Load<Texture>("images/box");
    Resources::Load<Texture>("images/missing");
    Resources::Load<Texture>("images/broken");
    Resources::SetLoadObserver({});
    Resources::Load<Texture>("images/box");
    // The sprite's load reports its texture first and itself second, then the cached texture load
    // adds the third entry. The missing and broken files add nothing, nor does the load made after
    // the observer was removed.
    const std::vector<std::pair<bool, std::string>> expected = {
        {true, "images/box"}, {false, "images/box"}, {true, "images/box"}};
    EXPECT_EQ(heard, expected);
}

TEST_F(AssetsTest, BadImagesAndPixelBuffersAreReportedNotFatal) {
    WriteText("images/broken.png", "not a png");
    ScopedLogCapture log;
    EXPECT_EQ(Resources::Load<Texture>("images/broken"), nullptr);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "broken.png"));
    // A 2x2 RGBA image needs 2 * 2 * 4 = 16 bytes, so 15 is one short.
    EXPECT_EQ(Texture::FromPixels(2, 2, std::vector<uint8_t>(15)), nullptr);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "do not make a 2x2 RGBA image"));
}

// What the header claims is checked before any pixel is decoded, so a file of
// a few bytes cannot make the decoder ask for gigabytes.
TEST_F(AssetsTest, ImagesLargerThanTheLimitAreRefusedFromTheirHeader) {
    WritePng("images/wide", Texture::MAX_SIDE, 1);
    ASSERT_NE(Resources::Load<Texture>("images/wide"), nullptr) << "the limit itself is allowed";
    std::ifstream in(root / "images/wide.png", std::ios::binary);
    std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Rewrites the size in the PNG header: width is at bytes 16 to 19 and height at 20 to 23,
    // highest byte first. For example 100000 is 0x000186A0 and becomes 00 01 86 A0. The header's
    // checksum is left as it was, so the size has to be refused before a checksum mismatch could
    // be reported.
    auto withSize = [&png](uint32_t w, uint32_t h) {
        std::string patched = png;
        for (int i = 0; i < 4; ++i) {
            patched[16 + i] = static_cast<char>((w >> (24 - 8 * i)) & 0xFF);
            patched[20 + i] = static_cast<char>((h >> (24 - 8 * i)) & 0xFF);
        }
        return patched;
    };
    // The explicit length of 20 is needed because the bytes contain zeros; without it the string
    // would end at the first one.
    const std::string jfif = std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20);
    struct Case {
        std::string bytes;
        const char* error;
    };
    // Each expected text is searched for as a part of the error, so only the first case spells out
    // the limits. The JPEG frame header stores height before width: 27 10 is 10000 and 4E 20 is
    // 20000, reported as 20000x10000. Cutting the PNG at 20 bytes keeps the width but loses the
    // height.
    const Case cases[] = {
        {withSize(100000, 100000), "the PNG is 100000x100000 pixels; images are 1 to 8192 pixels on a side"},
        {withSize(Texture::MAX_SIDE + 1, 1), "the PNG is 8193x1 pixels"},
        {withSize(0, 5), "the PNG is 0x5 pixels"},
        {jfif + std::string("\xFF\xC0\x00\x11\x08\x27\x10\x4E\x20\x03", 10), "the JPEG is 20000x10000 pixels"},
        {jfif + std::string("\xFF\xD9", 2), "the JPEG data has no frame header"},
        {png.substr(0, 20), "the PNG header is cut short"},
        {"GIF89a\x01\x00\x01\x00", "not a PNG or JPEG image"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto image = backends::DecodeImage(std::span(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()),
                                           Texture::MAX_SIDE, error);
        EXPECT_FALSE(image) << c.error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // The same refusal through the normal loading path, where the logged message also has to name
    // the file.
    WriteText("images/huge.png", withSize(100000, 100000));
    ScopedLogCapture log;
    EXPECT_EQ(Resources::Load<Texture>("images/huge"), nullptr);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "huge.png': the PNG is 100000x100000 pixels"));
}

// More files than there are decoding threads, good and bad mixed: each comes
// back where it was asked for, as LoadFile gives it, and each failure is
// logged in order, naming its file.
TEST_F(AssetsTest, ImagesDecodedTogetherComeBackInOrderWithTheirErrors) {
    std::vector<std::filesystem::path> files;
    std::vector<std::string> expectedErrors;
    for (int i = 0; i < 3 * static_cast<int>(backends::MAX_DECODE_THREADS); ++i) {
        const std::string name = "images/many" + std::to_string(i);
        // Of every seven files, number 3 is broken and number 5 is never written. The good ones
        // have the width 1 + i, so no two share a size and a swapped result shows up in the
        // comparison below.
        if (i % 7 == 3) {
            WriteText(name + ".png", "not a png");
            expectedErrors.push_back("Texture: cannot read image '" + (root / (name + ".png")).string() +
                                     "': not a PNG or JPEG image");
        } else if (i % 7 == 5) {
            expectedErrors.push_back("Texture: cannot read image '" + (root / (name + ".png")).string() +
                                     "': cannot open the file");
        } else {
            WritePng(name, 1 + i, 2 + i % 3);
        }
        files.push_back(root / (name + ".png"));
    }
    ScopedLogCapture log;
    std::vector<std::shared_ptr<Texture>> textures = Texture::LoadFiles(files);
    // Checked before the loop below loads the same files singly, so only messages from LoadFiles
    // are compared. The order must be that of the request, whichever thread finishes first.
    EXPECT_EQ(log->Messages(LogLevel::Error), expectedErrors);
    ASSERT_EQ(textures.size(), files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].string());
        std::shared_ptr<Texture> alone = Texture::LoadFile(files[i]);
        // Both ways of loading must fail for the same files. A mismatch ends the test here, before
        // a null texture could be dereferenced.
        ASSERT_EQ(textures[i] == nullptr, alone == nullptr);
        if (!alone) continue;
        EXPECT_EQ(textures[i]->Width(), alone->Width());
        EXPECT_EQ(textures[i]->Height(), alone->Height());
        EXPECT_EQ(textures[i]->Name(), alone->Name());
        EXPECT_EQ(textures[i]->Pixels(), alone->Pixels());
    }
    EXPECT_TRUE(Texture::LoadFiles({}).empty());
}

TEST_F(AssetsTest, SpriteIsTheWholeTextureUnlessASidecarSaysOtherwise) {
    WritePng("images/whole", 40, 20);
    auto whole = Resources::Load<Sprite>("images/whole");
    ASSERT_TRUE(whole);
    // Without a sidecar the defaults apply: 40x20 pixels at 100 pixels per unit give a world size
    // of 0.4 by 0.2.
    EXPECT_EQ(whole->rect, Rect(0, 0, 40, 20));
    EXPECT_EQ(whole->pivot, Vector2(0.5f, 0.5f));
    EXPECT_EQ(whole->pixelsPerUnit, 100);
    EXPECT_TRUE(ApproximatelyEqual(whole->WorldSize(), Vector2(0.4f, 0.2f)));

    WritePng("images/cut", 64, 32);
    WriteText("images/cut.sprite.json",
              R"({"rect": [16, 8, 32, 16], "pivot": [0, 1], "border": [2, 3, 4, 5], "pixelsPerUnit": 32})");
    auto cut = Resources::Load<Sprite>("images/cut");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->rect, Rect(16, 8, 32, 16));
    EXPECT_EQ(cut->pivot, Vector2(0, 1));
    EXPECT_EQ(cut->border, (SpriteBorder{2, 3, 4, 5}));
    EXPECT_EQ(cut->pixelsPerUnit, 32);
    // The rect divided by the 64x32 texture: 16/64, 8/32, 32/64 and 16/32.
    EXPECT_EQ(cut->UVRect(), Rect(0.25f, 0.25f, 0.5f, 0.5f));
    // The pivot is scaled by the rect's size, 32x16, and measured from the rect's own corner, so
    // (0, 1) gives (0, 16) whatever the rect's offset.
    EXPECT_EQ(cut->PivotPixels(), Vector2(0, 16));
    EXPECT_EQ(cut->texture, Resources::Load<Texture>("images/cut"));
}

TEST_F(AssetsTest, BadSidecarFieldsAreNamedAndIgnored) {
    WritePng("images/odd", 10, 10);
    // Valid JSON with three unusable values: the rect would reach 5 + 20 = 25 in a 10 pixel image,
    // the pivot is a string and the scale is negative.
    WriteText("images/odd.sprite.json", R"({"rect": [5, 5, 20, 20], "pivot": "middle", "pixelsPerUnit": -1})");
    ScopedLogCapture log;
    auto sprite = Resources::Load<Sprite>("images/odd");
    ASSERT_TRUE(sprite);
    // A bad field costs only itself: the sprite still loads, with the default in its place.
    EXPECT_EQ(sprite->rect, Rect(0, 0, 10, 10));
    EXPECT_EQ(sprite->pixelsPerUnit, 100);
    for (const char* field : {"'rect'", "'pivot'", "'pixelsPerUnit'"})
        EXPECT_TRUE(log->Contains(LogLevel::Error, field)) << field;
    EXPECT_TRUE(log->Contains("odd.sprite.json"));
}

TEST_F(AssetsTest, MaterialsLoadFromFilesOrBuiltIns) {
    // No file of this name was written, so the load has to yield the built-in object itself.
    EXPECT_EQ(Resources::Load<Material>("materials/Grayscale"), Material::Grayscale());
    EXPECT_FALSE(Resources::Load<Material>("materials/Default")->grayscale);
    WriteText("materials/Glow.json", R"({"blend": "Additive"})");
    auto glow = Resources::Load<Material>("materials/Glow");
    ASSERT_TRUE(glow);
    EXPECT_EQ(glow->blend, BlendMode::Additive);
    EXPECT_FALSE(glow->grayscale);
    // Neither a file nor a built-in has this name, so the result is null.
    EXPECT_EQ(Resources::Load<Material>("materials/None"), nullptr);
}

}  // namespace
