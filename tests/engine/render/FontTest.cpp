// Text: rasterising, caching, measuring and wrapping with the system face.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/backends/TtfFace.h"
#include "engine/base/Log.h"
#include "engine/render/Font.h"
#include "engine/resources/Resources.h"
#include "tests/support/TempDirectory.h"

namespace {

using namespace engine;

// Checks how a Font turns a line of text into a texture and how it measures and breaks lines. The
// tests share one default font and compare its results with each other, RenderText against Measure
// or LineSize, rather than with stored pictures, so they do not depend on exact glyph shapes.
// Caching shows in two ways: the same pointer comes back, and static counters stand still between
// two readings. The last tests go through Resources and LoadFile and look at what a missing or
// unusable file returns and logs.
class FontTest : public ::testing::Test {
protected:
    // A fatal failure here skips the test body, so the tests can use the font without checking it
    // for null.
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
        // Four bytes a pixel: the alpha carries the coverage of the glyph, while red, green and
        // blue stay 255 even where nothing is drawn.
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

// The alpha of a block of a texture, row by row; rows outside it read as empty.
std::vector<uint8_t> Alpha(const Texture& t, int x0, int width, int yOffset, int height) {
    std::vector<uint8_t> out;
    for (int y = 0; y < height; ++y)
        for (int x = x0; x < x0 + width; ++x) {
            // Only rows are checked against the texture. Columns must lie inside it, since an x
            // past the width would read from the next row.
            const int row = y + yOffset;
            out.push_back(row >= 0 && row < t.Height() ? t.Pixels()[(static_cast<size_t>(row) * t.Width() + x) * 4 + 3]
                                                       : 0);
        }
    return out;
}

TEST_F(FontTest, GlyphsTheFaceLacksComeFromTheSymbolFace) {
    auto symbols = Font::Symbols();
    ASSERT_TRUE(symbols) << "the symbol face (fonts-symbola) is missing";
    // A star and a money bag: the text face has neither, the symbol face both.
    for (char32_t c : {U'\u2B50', U'\U0001F4B0'}) {
        EXPECT_FALSE(font->HasGlyph(c));
        EXPECT_TRUE(symbols->HasGlyph(c));
    }
    // The same object and not just an equal one, so its glyphs can be compared with those drawn
    // through the text face.
    EXPECT_EQ(font->Fallback(), symbols);
    const char* star = "\u2B50";
    const char* text = "A\u2B50";
    auto mixed = font->RenderText(text, 32);
    auto letter = font->RenderText("A", 32);
    auto glyph = symbols->RenderText(star, 32);
    ASSERT_TRUE(mixed && letter && glyph);
    // Side by side: the letter from the text face, then the star from the symbol face.
    EXPECT_EQ(mixed->Width(), letter->Width() + glyph->Width());
    EXPECT_EQ(static_cast<float>(mixed->Width()), font->Measure(text, 32).x);
    // Both faces sit on one baseline, set by the larger ascent, so the star starts lower by the
    // difference. With ascents of 30 and 26, for example, it begins 4 rows down; if the symbol
    // face is the taller one, it begins at row 0.
    const int starTop =
        static_cast<int>(std::lround(std::max(font->Ascent(32), symbols->Ascent(32)) - symbols->Ascent(32)));
    // The star inside the mixed line must match the star drawn alone, byte for byte in alpha.
    EXPECT_EQ(Alpha(*mixed, letter->Width(), glyph->Width(), starTop, glyph->Height()),
              Alpha(*glyph, 0, glyph->Width(), 0, glyph->Height()));

    // Without the fallback the same text draws the face's box instead of the star.
    auto plain = Font::LoadFile(Font::DEFAULT_FONT_FILE);
    // Cleared on a font loaded for this purpose, not on the one the fixture holds.
    plain->SetFallback(nullptr);
    auto boxed = plain->RenderText(text, 32);
    ASSERT_TRUE(boxed);
    EXPECT_NE(boxed->Width(), mixed->Width());
}

// A line's texture is measured, not rasterised, when it is made: its pixels
// come when something needs them, and they fill exactly the size measured.
TEST_F(FontTest, ALinesPixelsAreRasterisedWhenNeededAtTheSizeMeasured) {
    ASSERT_TRUE(Font::Symbols()) << "the symbol face (fonts-symbola) is missing";
    auto game = Font::LoadFile(FABULA_SOURCE_DIR "/content/fonts/Comfortaa-Bold.ttf");
    ASSERT_TRUE(game);
    struct Case {
        std::shared_ptr<Font> font;
        const char* text;
        int size;
    };
    // Covers lines from one face and from two, a lone space, descenders and accents at a tiny
    // size, and a very large size: places where measured and drawn extents could drift apart.
    const Case cases[] = {
        {font, "Hello", 24},          {font, "Привет, мир", 17}, {font, "A\u2B50 b", 32},
        {font, "\U0001F4B0 50", 20},  {font, " ", 12},           {game, "Level 12", 40},
        {game, "Уровень \u2605", 28}, {game, "jgpq ÅÉ", 9},      {game, "x", 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The counter is static and keeps what earlier cases added, so only its change is
        // compared.
        const uint64_t made = Texture::PixelsMadeCount();
        auto texture = c.font->RenderText(c.text, c.size);
        ASSERT_TRUE(texture);
        EXPECT_FALSE(texture->HasPixels());
        EXPECT_EQ(Texture::PixelsMadeCount(), made);
        EXPECT_EQ(texture->Size(), c.font->LineSize(c.text, c.size));
        // Must be open before Pixels is called, since that call does the rasterising and a size
        // mismatch would be logged there.
        ScopedLogCapture log;
        ASSERT_EQ(texture->Pixels().size(), static_cast<size_t>(texture->Width()) * texture->Height() * 4);
        EXPECT_EQ(Texture::PixelsMadeCount(), made + 1);
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(log->Messages().empty()) << "the rasterised line has another size: " << log->Messages().front();
    }
}

TEST_F(FontTest, SameTextAndSizeComeFromTheCache) {
    auto first = font->RenderText("Cached line", 20);
    uint64_t rasterized = Font::RasterizedCount();
    // Equal pointers mean that the cached texture itself came back.
    EXPECT_EQ(font->RenderText("Cached line", 20), first);
    EXPECT_EQ(Font::RasterizedCount(), rasterized);
    EXPECT_NE(font->RenderText("Cached line", 21), first);
    EXPECT_NE(font->RenderText("Cached line!", 20), first);
    // One for the new size and one for the new text; the repeated request added nothing.
    EXPECT_EQ(Font::RasterizedCount(), rasterized + 2);
    // Empty text has no texture at all, so callers must expect null.
    EXPECT_EQ(font->RenderText("", 20), nullptr);
}

TEST_F(FontTest, CacheDropsOnlyLinesNobodyHolds) {
    auto held = font->RenderText("held", 12);
    // Each result is dropped at once, leaving these lines with no holder outside the cache, and
    // there are ten more of them than the limit.
    for (size_t i = 0; i < Font::CACHE_LIMIT + 10; ++i) font->RenderText("line " + std::to_string(i), 12);
    // The one extra place is for the held line, which may not be dropped.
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
    // The same texture comes back, so the size is limited before the cache is searched and
    // oversized requests do not fill it with duplicates.
    EXPECT_EQ(huge, font->RenderText("Hi", Font::MAX_PIXEL_SIZE));
    auto negative = font->RenderText("Hi", -16);
    ASSERT_TRUE(negative);
    EXPECT_EQ(negative, font->RenderText("Hi", 1));
    EXPECT_EQ(font->LineHeight(-16), font->LineHeight(1));
}

TEST_F(FontTest, WrapLinesBreaksBetweenWords) {
    // Widths are derived from the face itself, so the cases do not depend on its metrics: 2.5
    // words leave room for two and the space between them, 1.2 words for only one.
    const float wordWidth = font->Measure("Привет", 20).x;
    struct Case {
        const char* text;
        float maxWidth;
        std::vector<std::string> lines;
    };
    // A width of 0 turns wrapping off. Line breaks in the text always count, an empty line between
    // two of them is kept, and empty text still gives one empty line.
    const Case cases[] = {
        {"one two three", 0, {"one two three"}},
        {"one two three", 10000, {"one two three"}},
        {"Привет Привет Привет", wordWidth * 2.5f, {"Привет Привет", "Привет"}},
        {"Привет Привет Привет", wordWidth * 1.2f, {"Привет", "Привет", "Привет"}},
        {"Привет", 1, {"П", "р", "и", "в", "е", "т"}},  // not even a letter fits: one a line, no hyphen
        {"first\nsecond line", 10000, {"first", "second line"}},
        {"a\n\nb", 0, {"a", "", "b"}},
        {"", 100, {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(font->WrapLines(c.text, 20, c.maxWidth), c.lines);
    }
}

TEST_F(FontTest, AWordWiderThanTheLineBreaksBetweenCharactersWithAHyphenWhereTheScriptTakesOne) {
    struct Case {
        const char* word;
        bool hyphens;
    };
    for (const Case& c : {Case{"Достопримечательность", true}, Case{"Internationalisation", true},
                          Case{"\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8\u3067\u3059", false}}) {
        SCOPED_TRACE(c.word);
        // Less than a third of the word fits on a line, so it has to break several times.
        const float width = font->Measure(c.word, 20).x / 3.5f;
        auto lines = font->WrapLines(std::string("Go ") + c.word, 20, width);
        ASSERT_GE(lines.size(), 4u);
        EXPECT_EQ(lines[0], "Go") << "the word starts on a line of its own";
        std::string joined;
        for (size_t i = 1; i < lines.size(); ++i) {
            // Measured with the hyphen still on, so the break has to leave room for it.
            EXPECT_LE(font->Measure(lines[i], 20).x, width) << lines[i];
            std::string piece = lines[i];
            const bool hyphen = !piece.empty() && piece.back() == '-';
            // The last piece ends the word instead of breaking it, so no hyphen is expected there.
            if (i + 1 < lines.size()) {
                EXPECT_EQ(hyphen, c.hyphens) << lines[i];
            }
            // None of the words contains a hyphen of its own, so one at the end was added by the
            // break and must go before the pieces are joined.
            if (hyphen) piece.pop_back();
            joined += piece;
        }
        EXPECT_EQ(joined, c.word) << "nothing lost or split inside a character";
    }
}

TEST(FontResourceTest, ResourcePathsResolveToTheSystemFace) {
    // Moves the root away from the game's content, so the names below have to be found among the
    // system's fonts.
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

TEST(FontResourceTest, AFileThatIsNoFontOrTooLargeIsRefusedNamingIt) {
    testsupport::TempDirectory dir("fabula-font");
    struct Case {
        const char* name;
        // Zero selects the short text instead of a sized file.
        std::uintmax_t bytes;  // the file's size: text, or zeros past the limit (sparse, never read)
        const char* reason;    // part of the message
    };
    const Case cases[] = {
        {"text.ttf", 0, ""},
        {"huge.ttf", backends::TtfFace::MAX_FILE_BYTES + 1, "at most 67108864 are read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = dir.Path() / c.name;
        // The temporary stream closes at the end of this statement, so the file already exists
        // when resize_file, which does not create one, extends it.
        std::ofstream(file) << (c.bytes ? "" : "not a font at all");
        if (c.bytes) std::filesystem::resize_file(file, c.bytes);
        ScopedLogCapture log;
        EXPECT_EQ(Font::LoadFile(file), nullptr);
        // Fatal, because the next line reads the first message.
        ASSERT_EQ(log->Messages(LogLevel::Error).size(), 1u);
        const std::string message = log->Messages(LogLevel::Error)[0];
        EXPECT_NE(message.find(file.string()), std::string::npos) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
}

}  // namespace
