/*
 * Draws images and labels through a canvas into a draw list and checks the recorded quads: their
 * positions, texture coordinates and colours. Both fixtures place one component under the canvas
 * root, and a test changes its fields and draws again. Rectangles are placed with y up but quads
 * are recorded with y down, so on the 576-high canvas an expected top edge is 576 minus the upper
 * edge. The text tests also ask the label for its lines, size and drawn font size, and use
 * counters to see that unchanged text costs no new work.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/base/AllocationCounter.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using engine::DrawCommand;
using engine::DrawList;
using engine::Vector2;
using engine::ui::FillMethod;
using engine::ui::Image;
using engine::ui::ImageType;
using engine::ui::Text;
using engine::ui::TextAnchor;

// One 100 x 60 image at (200, 100) on screen; quads read back in draw-list pixels (y down).
class ImageDrawTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Its lower-left corner sits at (200, 100) from the canvas's lower-left, so it spans y 100
        // to 160 upwards, which is 416 to 476 in the draw list.
        rect = uitest::MakeRect("Image", Root(), {0, 0}, {0, 0}, {100, 60}, {200, 100}, {0, 0});
        image = rect->GetGameObject()->AddComponent<Image>();
        auto texture = engine::Texture::Solid(40, 40, 255, 255, 255);
        // The borders are 10 of the texture's 40 pixels on each side, a quarter of the texture:
        // hence the 0.25 and 0.75 in the sliced checks.
        image->sprite =
            engine::Sprite::Create(texture, engine::Rect(0, 0, 40, 40), {0.5f, 0.5f}, 100, {10, 10, 10, 10});
    }
    // Draws the whole canvas into a fresh list, so nothing from an earlier draw is counted. The
    // commands are returned by value because the list ends with the call.
    std::vector<DrawCommand> Draw() {
        DrawList list;
        canvas->Draw(list, engine::Renderer::Current().Target());
        return list.Commands();
    }
    // Screen bounds of a set of quads, in draw-list pixels.
    static engine::Rect Bounds(const std::vector<DrawCommand>& commands) {
        // The bounds start inside out so that the first vertex sets both corners. With no commands
        // they stay inside out, so a test that expects nothing drawn checks for an empty list
        // instead.
        Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        for (const auto& c : commands)
            for (const auto& v : c.quad) {
                lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y)};
                hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y)};
            }
        return engine::Rect::MinMax(lo, hi);
    }

    uitest::RectTransform* rect = nullptr;
    Image* image = nullptr;
};

TEST_F(ImageDrawTest, SimpleDrawsOneQuadOverTheRectangle) {
    image->color = engine::Color(1, 0, 0, 0.5f);
    auto commands = Draw();
    ASSERT_EQ(commands.size(), 1u);
    uitest::ExpectRectNear(Bounds(commands), {200, 576 - 160, 100, 60});
    // A quad's corners run top-left, top-right, bottom-right, bottom-left, and texture v runs down
    // like y. Corners 0 and 2 are therefore opposite, and together show that the whole texture is
    // used.
    EXPECT_EQ(commands[0].quad[0].uv, (Vector2{0, 0}));
    EXPECT_EQ(commands[0].quad[2].uv, (Vector2{1, 1}));
    EXPECT_EQ(commands[0].quad[0].color, engine::Color(1, 0, 0, 0.5f));
    EXPECT_FALSE(commands[0].grayscale);
    image->SetGrayscale(true);
    EXPECT_TRUE(Draw()[0].grayscale);
}

TEST_F(ImageDrawTest, SlicedKeepsCornersAndStretchesTheMiddle) {
    image->type = ImageType::Sliced;
    auto commands = Draw();
    // Three columns by three rows, the centre included. Index 4 below is the middle cell whether
    // the cells are counted by rows or by columns.
    ASSERT_EQ(commands.size(), 9u);
    uitest::ExpectRectNear(Bounds(commands), {200, 416, 100, 60});
    // The first cell is the bottom-left corner: border-sized, with the corner of the texture.
    uitest::ExpectRectNear(Bounds({commands[0]}), {200, 476 - 10 + 0, 10, 10});
    // Corner 0 is the cell's upper-left. The bottom 10 of 40 texture rows begin at row 30, and 30
    // / 40 = 0.75.
    EXPECT_NEAR(commands[0].quad[0].uv.y, 0.75f, 1e-5f);
    EXPECT_NEAR(commands[0].quad[1].uv.x, 0.25f, 1e-5f);
    // The centre cell stretches to 80 x 40.
    uitest::ExpectRectNear(Bounds({commands[4]}), {210, 426, 80, 40});
}

TEST_F(ImageDrawTest, DenserSpritesKeepTheirCanvasSize) {
    // A 2x picture (pixelsPerUnit 200): its 10-pixel borders are 5 canvas units, its 40 pixels 20 units.
    image->sprite->pixelsPerUnit = 200;
    image->type = ImageType::Sliced;
    auto commands = Draw();
    ASSERT_EQ(commands.size(), 9u);
    uitest::ExpectRectNear(Bounds({commands[0]}), {200, 476 - 5, 5, 5});
    EXPECT_NEAR(commands[0].quad[1].uv.x, 0.25f, 1e-5f);  // still the texture's 10-pixel corner
    // The thinner borders leave the centre more room: 100 - 2 x 5 = 90 wide and 60 - 2 x 5 = 50
    // high.
    uitest::ExpectRectNear(Bounds({commands[4]}), {205, 421, 90, 50});
    // The native size follows the density as the borders do: 40 pixels x 100 / 200 = 20 units.
    image->SetNativeSize();
    EXPECT_EQ(rect->Size(), (Vector2{20, 20}));
}

TEST_F(ImageDrawTest, FilledShowsItsShare) {
    image->type = ImageType::Filled;
    struct Case {
        FillMethod method;
        // What the number means depends on the method: 0 and 1 are left and right for Horizontal,
        // bottom and top for Vertical, and 2 is the top for Radial360.
        int origin;
        float amount;
        engine::Rect bounds;
    };
    // The share is measured from the origin's side. A quarter of 100 is 25, so Horizontal from the
    // right starts at 300 - 25 = 275; half the height from the bottom starts at 476 - 30 = 446 in
    // y-down pixels.
    const Case cases[] = {
        {FillMethod::Horizontal, 0, 0.25f, {200, 416, 25, 60}},
        {FillMethod::Horizontal, 1, 0.25f, {275, 416, 25, 60}},
        {FillMethod::Vertical, 0, 0.5f, {200, 446, 100, 30}},
        {FillMethod::Vertical, 1, 0.5f, {200, 416, 100, 30}},
        // Clockwise from the top, a quarter is the top-right quadrant.
        {FillMethod::Radial360, 2, 0.25f, {250, 416, 50, 30}},
        {FillMethod::Radial360, 2, 1, {200, 416, 100, 60}},
    };
    for (const Case& c : cases) {
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillAmount = c.amount;
        SCOPED_TRACE(std::to_string(static_cast<int>(c.method)) + " origin " + std::to_string(c.origin));
        uitest::ExpectRectNear(Bounds(Draw()), c.bounds, 0.01f);
    }
    // An amount of zero leaves no command at all, rather than a quad without area.
    image->fillAmount = 0;
    EXPECT_TRUE(Draw().empty());
}

TEST_F(ImageDrawTest, NativeSizeAndPreserveAspect) {
    image->SetNativeSize();
    EXPECT_EQ(rect->Size(), (Vector2{40, 40}));
    // Back to 100 x 60, since SetNativeSize has just made the rectangle square. The square sprite
    // then grows by the smaller of 100 / 40 and 60 / 40, which is 1.5, to 60 x 60. It stays at the
    // left edge; centred it would start at x 220.
    rect->SetSizeDelta({100, 60});
    image->preserveAspect = true;
    uitest::ExpectRectNear(Bounds(Draw()), {200, 416, 60, 60});
}

class TextTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        font = engine::Font::Default();
        // A skip in SetUp also keeps the test body from running, so rect and text, still null
        // here, are not used.
        if (!font) GTEST_SKIP() << "no default font on this machine";
        rect = uitest::MakeRect("Label", Root(), {0, 0}, {0, 0}, {400, 200}, {100, 100}, {0, 0});
        text = rect->GetGameObject()->AddComponent<Text>();
        text->fontSize = 24;
    }
    std::vector<DrawCommand> Draw() {
        DrawList list;
        canvas->Draw(list, engine::Renderer::Current().Target());
        return list.Commands();
    }
    std::shared_ptr<engine::Font> font;
    uitest::RectTransform* rect = nullptr;
    Text* text = nullptr;
};

TEST_F(TextTest, CyrillicWrapsIntoLinesWithinTheWidth) {
    text->SetText("Привет мир");
    float one = font->Measure("Привет", 24).x;
    float both = font->Measure("Привет мир", 24).x;
    // Halfway between the two widths: wide enough for the first word, too narrow for both,
    // whatever font the machine has.
    rect->SetSizeDelta({(one + both) / 2, 200});
    EXPECT_EQ(text->Lines(), (std::vector<std::string>{"Привет", "мир"}));
    for (const auto& c : Draw()) EXPECT_LE(c.quad[1].position.x - c.quad[0].position.x, (one + both) / 2 + 0.01f);
    // The box is still too narrow, so a single line here shows that the text may run past it.
    text->wrap = false;
    EXPECT_EQ(text->Lines(), (std::vector<std::string>{"Привет мир"}));
}

TEST_F(TextTest, AlignmentPlacesTheBlockInTheRectangle) {
    text->SetText("Hi");
    struct Case {
        TextAnchor anchor;
        float left, top;  // in draw-list pixels; the rectangle spans x 100..500, y 276..476
    };
    float w = font->Measure("Hi", 24).x;
    float lineHeight = font->LineHeight(24);
    // The right and bottom edges are 500 and 476 and the centre is (300, 376), so each anchor
    // subtracts none, half or the whole of the measured width and line height.
    const Case cases[] = {
        {TextAnchor::UpperLeft, 100, 276},
        {TextAnchor::MiddleCenter, 300 - w / 2, 376 - lineHeight / 2},
        {TextAnchor::LowerRight, 500 - w, 476 - lineHeight},
    };
    for (const Case& c : cases) {
        text->alignment = c.anchor;
        auto commands = Draw();
        // A line of text is one quad, not one for each glyph, so its corners are those of the
        // drawn line.
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_NEAR(commands[0].quad[0].position.x, c.left, 1) << static_cast<int>(c.anchor);
        // The glyph box sits inside its line box.
        EXPECT_GE(commands[0].quad[0].position.y, c.top - 1) << static_cast<int>(c.anchor);
        EXPECT_LE(commands[0].quad[3].position.y, c.top + lineHeight + 1) << static_cast<int>(c.anchor);
    }
}

TEST_F(TextTest, UnchangedTextIsNotRasterisedAgain) {
    text->SetText("Score: 10");
    // The first draw does the work that later ones should reuse. The count is read after it and
    // compared as a difference, because it belongs to the Font class and not to this label.
    Draw();
    uint64_t rasterised = engine::Font::RasterizedCount();
    for (int i = 0; i < 5; ++i) Draw();
    // Colour is carried by the quads, not by the rasterised glyphs, so a new colour needs no
    // rebuild. Seven draws up to here give one rebuild.
    text->color = engine::Color::Red();
    Draw();
    EXPECT_EQ(engine::Font::RasterizedCount(), rasterised);
    EXPECT_EQ(text->RebuildCount(), 1);
    text->SetText("Score: 11");
    Draw();
    EXPECT_EQ(text->RebuildCount(), 2);
    EXPECT_EQ(Draw()[0].quad[0].color, engine::Color::Red());
}

// Labels as the game has them, in both languages: what each overflow mode makes of a box too small.
TEST_F(TextTest, OverflowModesKeepLabelsInsideTheirBox) {
    using engine::ui::TextOverflow;
    // The last label is one long word with no space to break at, which a line break alone cannot
    // bring inside the box.
    const char* labels[] = {"Continue for coins", "Продолжить за монеты", "Достопримечательность"};
    struct Screen {
        int width, height;
    };
    // The reference, 4:3 and a tall phone: the canvas scale changes, the box in canvas units does not.
    for (Screen screen : {Screen{1280, 576}, Screen{1024, 768}, Screen{2400, 1080}}) {
        Resize(screen.width, screen.height);
        for (const char* label : labels) {
            SCOPED_TRACE(testing::Message() << label << " at " << screen.width << "x" << screen.height);
            text->SetText(label);
            text->fontSize = 40;
            rect->SetSizeDelta({180, 70});
            // Text is measured at its size on screen, in whole pixels, and brought back to canvas
            // units. At a scale of 1.5 the size 40 becomes 60 pixels, and the line height found
            // for 60 is divided by 1.5.
            const float lineHeight =
                font->LineHeight(static_cast<int>(std::lround(40 * canvas->CurrentScaleFactor()))) /
                canvas->CurrentScaleFactor();

            text->overflow = TextOverflow::Overflow;
            EXPECT_GT(text->TextSize().y, 70) << "the default lets the lines run on below";

            text->overflow = TextOverflow::Ellipsis;
            EXPECT_LE(text->TextSize().y, 70 + 0.01f);
            EXPECT_LE(text->TextSize().x, 180 + 0.01f);
            // Only whole lines are kept: with a line height of 47 units, 70 / 47 cuts down to one
            // line.
            EXPECT_EQ(text->Lines().size(), static_cast<size_t>(70 / lineHeight));
            const std::string& last = text->Lines().back();
            // The ellipsis takes three bytes, and the last line must end with it.
            EXPECT_EQ(last.substr(last.size() - 3), Text::ELLIPSIS) << last;

            text->overflow = TextOverflow::Shrink;
            text->minFontSize = 10;
            // Strictly below 40, since at 40 the lines were just seen to overrun the box. The
            // result is a size between minFontSize and the set one.
            EXPECT_LT(text->DrawnFontSize(), 40);
            EXPECT_GE(text->DrawnFontSize(), 10);
            EXPECT_LE(text->TextSize().y, 70 + 0.01f);
            EXPECT_LE(text->TextSize().x, 180 + 0.01f);
            std::string shown;
            for (const std::string& line : text->Lines()) shown += line;
            EXPECT_EQ(shown.find(Text::ELLIPSIS), std::string::npos) << "every word shown";
        }
    }
}

TEST_F(TextTest, ShrinkKeepsTheSetSizeWhenTheTextFitsAndCutsAtTheMinimumWhenNothingFits) {
    using engine::ui::TextOverflow;
    text->overflow = TextOverflow::Shrink;
    text->SetText("OK");
    // The box of 400 x 200 has room for larger letters, but Shrink only goes down from the set
    // size.
    EXPECT_EQ(text->DrawnFontSize(), 24);

    text->SetText("A rather long sentence that cannot fit in so small a box at any size");
    text->minFontSize = 16;
    rect->SetSizeDelta({120, 24});
    // When even the minimum is too large, the size stops there and the text is cut as in Ellipsis
    // mode. A height of 24 leaves one line at size 16.
    EXPECT_EQ(text->DrawnFontSize(), 16);
    ASSERT_EQ(text->Lines().size(), 1u);
    EXPECT_NE(text->Lines()[0].find(Text::ELLIPSIS), std::string::npos);
    EXPECT_LE(text->TextSize().x, 120 + 0.01f);
}

// What a check of a screen's labels reads: whether every character is shown inside the box.
TEST_F(TextTest, FitsRectTellsWhetherTheWholeTextIsShownInsideTheBox) {
    using engine::ui::TextOverflow;
    struct Case {
        const char* name;
        TextOverflow overflow;
        bool wrap;
        engine::Vector2 box;
        bool fits;
    };
    // A text fails to fit in two ways: its lines leave the box, below or beside it, or characters
    // give way to an ellipsis though what remains is inside. A smaller size alone is no failure.
    const Case cases[] = {
        {"room to spare", TextOverflow::Overflow, true, {400, 100}, true},
        {"lines running on below", TextOverflow::Overflow, true, {120, 40}, false},
        {"a line running on beside", TextOverflow::Overflow, false, {120, 200}, false},
        {"cut with an ellipsis", TextOverflow::Ellipsis, true, {120, 40}, false},
        {"shrunk until it fits", TextOverflow::Shrink, true, {160, 60}, true},
        {"cut at the minimum", TextOverflow::Shrink, false, {60, 24}, false},
    };
    text->SetText("Продолжить за монеты");
    text->minFontSize = 10;
    for (const Case& c : cases) {
        text->overflow = c.overflow;
        text->wrap = c.wrap;
        rect->SetSizeDelta(c.box);
        EXPECT_EQ(text->FitsRect(), c.fits) << c.name;
    }
}

TEST_F(TextTest, UnwrappedEllipsisCutsEveryLineTooWide) {
    text->overflow = engine::ui::TextOverflow::Ellipsis;
    text->wrap = false;
    // The line break in the text counts even with wrapping off. The lines are then cut one by one,
    // so the short one stays whole.
    text->SetText("Short\nA line far too wide for the box it is in");
    rect->SetSizeDelta({150, 200});
    ASSERT_EQ(text->Lines().size(), 2u);
    EXPECT_EQ(text->Lines()[0], "Short");
    EXPECT_LE(font->Measure(text->Lines()[1], 24).x, 150);
    EXPECT_EQ(text->Lines()[1].rfind(Text::ELLIPSIS), text->Lines()[1].size() - 3);
}

// A counter counting up: each number it shows again is laid out and drawn
// without a heap allocation once its line has been drawn before, in every
// overflow mode, wrapped or not.
TEST_F(TextTest, ANumberShownBeforeIsLaidOutAndDrawnWithoutAllocating) {
    // Without a working counter the difference below would be zero whatever the code did.
    if (!engine::AllocationCounter::Active()) GTEST_SKIP() << "this program does not count allocations";
    using engine::ui::TextOverflow;
    struct Case {
        const char* name;
        TextOverflow overflow;
        bool wrap;
    };
    const Case cases[] = {{"overflow", TextOverflow::Overflow, false},
                          {"shrink", TextOverflow::Shrink, false},
                          {"ellipsis", TextOverflow::Ellipsis, false},
                          {"wrapped shrink", TextOverflow::Shrink, true}};
    rect->SetSizeDelta({96, 40});
    // The list lives outside the lambda and is cleared, not made anew, so its storage from the
    // first pass can serve the second.
    DrawList list;
    auto show = [&](int number) {
        text->SetText(std::to_string(number));
        canvas->RefreshLayout();
        list.Clear();
        canvas->Draw(list, engine::Renderer::Current().Target());
    };
    for (const Case& c : cases) {
        text->overflow = c.overflow;
        text->wrap = c.wrap;
        // The first pass may allocate while it meets each number; the second shows the same 51
        // numbers again and is the one counted. The run ends at 1000 so that the number of digits
        // changes on the way.
        for (int number = 950; number <= 1000; ++number) show(number);
        const uint64_t before = engine::AllocationCounter::Count();
        for (int number = 950; number <= 1000; ++number) show(number);
        EXPECT_EQ(engine::AllocationCounter::Count() - before, 0u) << c.name;
        // Checked after the count is taken, because building the expected vector allocates. It
        // also shows that 1000 was neither wrapped nor cut.
        EXPECT_EQ(text->Lines(), std::vector<std::string>{"1000"}) << c.name;
    }
}

}  // namespace
