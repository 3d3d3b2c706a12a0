/*
 * Checks hex parsing and formatting, HSV conversion and blending of colours against values worked
 * out by hand. Hex results are compared exactly, because they stand for whole bytes, while HSV and
 * most blend results come from float arithmetic and get a tolerance. The tests share no state, so
 * their order doesn't matter.
 */
#include "engine/math/Color.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

// The bound is inclusive and applies to each channel by itself; a NaN channel fails its
// comparison, so it counts as different.
bool Near(const Color& a, const Color& b, float eps = 1e-5f) {
    return std::abs(a.r - b.r) <= eps && std::abs(a.g - b.g) <= eps && std::abs(a.b - b.b) <= eps &&
           std::abs(a.a - b.a) <= eps;
}

TEST(ColorTest, ParsesHexWithOrWithoutHashAndAlpha) {
    const struct {
        const char* text;
        Color expected;
    } cases[] = {
        {"FF8000", Color::FromBytes(255, 128, 0)},
        {"#ff800080", Color::FromBytes(255, 128, 0, 128)},
        {"#00000000", Color::Clear()},
        {"aBcDeF", Color::FromBytes(0xAB, 0xCD, 0xEF)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<Color> parsed = Color::FromHex(c.text);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(*parsed, c.expected);
    }
}

TEST(ColorTest, RejectsMalformedHex) {
    // "GG8000" and "FF 800" have an accepted length, so they are refused for their characters
    // alone.
    for (const char* text : {"", "#", "FFF", "FF800", "FF80000", "#FF8000FF0", "GG8000", "FF 800", "##FF8000"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Color::FromHex(text).has_value());
    }
}

TEST(ColorTest, ToHexRoundTrips) {
    EXPECT_EQ(Color::FromBytes(1, 35, 171, 255).ToHex(), "0123ABFF");
    EXPECT_EQ(Color::FromBytes(1, 35, 171, 255).ToHex(false), "0123AB");
    EXPECT_EQ(Color(2, -1, 0.5f, 1).ToHex(), "FF0080FF");  // clamped, rounded
    for (const char* text : {"00000000", "FFFFFFFF", "7F3A10C0", "808080FF"}) {
        // Holds just for upper-case text with eight digits, the form ToHex writes by default.
        EXPECT_EQ(Color::FromHex(text)->ToHex(), text);
    }
}

TEST(ColorTest, HsvConversionRoundTrips) {
    const struct {
        Color rgb;
        ColorHSV hsv;
    } cases[] = {
        {Color::Red(), {0, 1, 1}},
        {Color::Green(), {1.0f / 3, 1, 1}},
        {Color::Blue(), {2.0f / 3, 1, 1}},
        {Color(1, 0, 1), {5.0f / 6, 1, 1}},
        {Color(0.5f, 0.25f, 0.25f), {0, 0.5f, 0.5f}},
        {Color::Gray(), {0, 0, 0.5f}},
        {Color::Black(), {0, 0, 0}},
    };
    for (const auto& c : cases) {
        ColorHSV hsv = RGBToHSV(c.rgb);
        EXPECT_NEAR(hsv.h, c.hsv.h, 1e-5f);
        EXPECT_NEAR(hsv.s, c.hsv.s, 1e-5f);
        EXPECT_NEAR(hsv.v, c.hsv.v, 1e-5f);
        EXPECT_TRUE(Near(HSVToRGB(c.hsv), c.rgb));
    }
    // Hue is counted in turns and wraps both ways: 1.25 and -0.75 both come to 0.25.
    EXPECT_TRUE(Near(HSVToRGB(1.25f, 1, 1), HSVToRGB(0.25f, 1, 1)));
    EXPECT_TRUE(Near(HSVToRGB(-0.75f, 1, 1), HSVToRGB(0.25f, 1, 1)));
}

TEST(ColorTest, BlendModes) {
    Color base(0.5f, 0.2f, 1.0f, 1.0f);
    Color layer(0.5f, 1.0f, 0.0f, 0.5f);
    EXPECT_TRUE(Near(Multiply(base, layer), Color(0.25f, 0.2f, 0, 0.5f)));
    // Red is 1 - (1 - 0.5) * (1 - 0.5) = 0.75, but alpha is not screened the same way: it stays at
    // 0.5.
    EXPECT_TRUE(Near(Screen(base, layer), Color(0.75f, 1, 1, 0.5f)));
    EXPECT_TRUE(Near(Additive(base, layer), Color(1, 1, 1, 0.5f)));
    // Green is 1.0 * 0.5 + 0.2 * (1 - 0.5) = 0.6.
    EXPECT_TRUE(Near(AlphaBlend(base, layer), Color(0.5f, 0.6f, 0.5f, 1)));
    // With both alphas 0, dividing by the blended alpha would give NaN instead of a clear colour.
    EXPECT_EQ(AlphaBlend(Color::Clear(), Color::Clear()), Color::Clear());
}

}  // namespace
}  // namespace engine
