// Text: rasterising, caching, measuring and wrapping with the system face.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/Font.h"
#include "engine/resources/Resources.h"

namespace {

using namespace engine;

class FontTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(font) << "the DejaVu Sans face is missing"; }
    std::shared_ptr<Font> font = Font::Default();
};

TEST_F(FontTest, RendersLatinAndCyrillicAsWhiteCoverage) {
    for (const char* text : {"Hello", "Привет"}) {
        SCOPED_TRACE(text);
        auto texture = font->RenderText(text, 24);
        ASSERT_TRUE(texture);
        EXPECT_GT(texture->Width(), 24);
        EXPECT_GE(texture->Height(), 24);
        const auto& px = texture->Pixels();
        bool anyInk = false, allWhite = true;
        for (size_t i = 0; i < px.size(); i += 4) {
            anyInk |= px[i + 3] > 128;
            allWhite &= px[i] == 255 && px[i + 1] == 255 && px[i + 2] == 255;
        }
        EXPECT_TRUE(anyInk);
        EXPECT_TRUE(allWhite);
        // Same width as measured, so layout and drawing agree.
        EXPECT_EQ(static_cast<float>(texture->Width()), font->Measure(text, 24).x);
    }
}

TEST_F(FontTest, SameTextAndSizeComeFromTheCache) {
    auto first = font->RenderText("Cached line", 20);
    uint64_t rasterized = Font::RasterizedCount();
    EXPECT_EQ(font->RenderText("Cached line", 20), first);
    EXPECT_EQ(Font::RasterizedCount(), rasterized);
    EXPECT_NE(font->RenderText("Cached line", 21), first);
    EXPECT_NE(font->RenderText("Cached line!", 20), first);
    EXPECT_EQ(Font::RasterizedCount(), rasterized + 2);
    EXPECT_EQ(font->RenderText("", 20), nullptr);
}

TEST_F(FontTest, CacheDropsOnlyLinesNobodyHolds) {
    auto held = font->RenderText("held", 12);
    for (size_t i = 0; i < Font::CACHE_LIMIT + 10; ++i) font->RenderText("line " + std::to_string(i), 12);
    EXPECT_LE(font->CacheSize(), Font::CACHE_LIMIT + 1);
    uint64_t rasterized = Font::RasterizedCount();
    EXPECT_EQ(font->RenderText("held", 12), held);
    EXPECT_EQ(Font::RasterizedCount(), rasterized);
}

TEST_F(FontTest, MeasureGrowsWithTextAndSize) {
    EXPECT_LT(font->Measure("Hi", 20).x, font->Measure("Hi there", 20).x);
    EXPECT_LT(font->Measure("Hi", 20).x, font->Measure("Hi", 40).x);
    EXPECT_GT(font->LineHeight(20), 0);
    EXPECT_EQ(font->Measure("", 20).x, 0);
}

// Sizes come from data (a template's fontSize, a scaled canvas): 2e9 would ask
// the rasteriser for gigabytes, -16 for a line of no height.
TEST_F(FontTest, PixelSizesAreHeldToTheSupportedRange) {
    auto huge = font->RenderText("Hi", 2'000'000'000);
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge, font->RenderText("Hi", Font::MAX_PIXEL_SIZE));
    auto negative = font->RenderText("Hi", -16);
    ASSERT_TRUE(negative);
    EXPECT_EQ(negative, font->RenderText("Hi", 1));
    EXPECT_EQ(font->LineHeight(-16), font->LineHeight(1));
}

TEST_F(FontTest, WrapLinesBreaksBetweenWords) {
    const float wordWidth = font->Measure("Привет", 20).x;
    struct Case {
        const char* text;
        float maxWidth;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"one two three", 0, {"one two three"}},
        {"one two three", 10000, {"one two three"}},
        {"Привет Привет Привет", wordWidth * 2.5f, {"Привет Привет", "Привет"}},
        {"Привет Привет Привет", 1, {"Привет", "Привет", "Привет"}},
        {"first\nsecond line", 10000, {"first", "second line"}},
        {"a\n\nb", 0, {"a", "", "b"}},
        {"", 100, {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(font->WrapLines(c.text, 20, c.maxWidth), c.lines);
    }
}

TEST(FontResourceTest, ResourcePathsResolveToTheSystemFace) {
    Resources::SetRoot(std::filesystem::path(FABULA_BINARY_DIR) / "test-output" / "no-content");
    EXPECT_EQ(Resources::Load<Font>("fonts/Default"), Font::Default());
    auto bold = Resources::Load<Font>("fonts/DejaVuSans-Bold");
    ASSERT_TRUE(bold);
    EXPECT_EQ(bold->Name(), "DejaVuSans-Bold");
    EXPECT_EQ(Resources::Load<Font>("fonts/NoSuchFace"), nullptr);
    ScopedLogCapture log;
    EXPECT_EQ(Font::LoadFile("/nonexistent/face.ttf"), nullptr);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "/nonexistent/face.ttf"));
}

}  // namespace
