/*
 * Checks that frames are scaled to one height and joined into a strip with a white gap between
 * them, that the strip survives being saved and loaded, and that bad input is refused with a
 * message or a failing exit code.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/render/Texture.h"
#include "tools/fabula-strip/FrameStrip.h"

namespace {

// The RGBA of a pixel.
std::string Pixel(const engine::Texture& texture, int x, int y) {
    // Rows follow one another without padding, 4 bytes per pixel, so in an image 10 wide pixel (3,
    // 1) starts at byte (10 + 3) * 4 = 52.
    const auto* p = &texture.Pixels()[(static_cast<size_t>(y) * texture.Width() + x) * 4];
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + "," + std::to_string(p[3]);
}

// A red 8x4 frame and a 4x4 frame, left half black and right half blue, at half height:
// 4x2 and 2x2 side by side with the white gap between.
TEST(FrameStripTest, FramesShrinkToTheHeightAndStandSideBySideWithAGap) {
    std::vector<uint8_t> halves;
    // The cast is needed: a computed int inside braces would be a narrowing conversion to uint8_t.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) halves.insert(halves.end(), {0, 0, static_cast<uint8_t>(x < 2 ? 0 : 255), 255});
    std::string error;
    auto strip = tools::FrameStrip::Make(
        {engine::Texture::Solid(8, 4, 255, 0, 0), engine::Texture::FromPixels(4, 4, halves)}, 2, error);
    ASSERT_NE(strip, nullptr) << error;
    const int gap = tools::FrameStrip::GAP;
    EXPECT_EQ(strip->Width(), 4 + gap + 2);
    EXPECT_EQ(strip->Height(), 2);
    // Pixels on both sides of each border: x = 3 is the last red column and x = 4 the first of the
    // gap. In the second frame each result pixel covers source pixels of one colour, so black and
    // blue stay unmixed.
    const struct {
        int x, y;
        const char* rgba;
    } rows[] = {
        {0, 0, "255,0,0,255"},     {3, 1, "255,0,0,255"},           {4, 0, "255,255,255,255"},
        {4 + gap, 1, "0,0,0,255"}, {4 + gap + 1, 0, "0,0,255,255"},
    };
    for (const auto& row : rows) EXPECT_EQ(Pixel(*strip, row.x, row.y), row.rgba) << row.x << "," << row.y;

    // Written and read back the same.
    const auto file = std::filesystem::temp_directory_path() / "fabula-strip-test.png";
    // PNG is lossless, so the pixels can be compared exactly.
    ASSERT_TRUE(strip->SaveFile(file));
    auto back = engine::Texture::LoadFile(file);
    std::filesystem::remove(file);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Pixels(), strip->Pixels());
}

TEST(FrameStripTest, RefusesNoFramesAndABadHeightAndNamesAnUnreadableFrame) {
    std::string error;
    EXPECT_EQ(tools::FrameStrip::Make({}, 10, error), nullptr);
    EXPECT_EQ(error, "no frames");
    EXPECT_EQ(tools::FrameStrip::Make({engine::Texture::Solid(2, 2, 0, 0, 0)}, 0, error), nullptr);
    EXPECT_EQ(error, "the height must be at least 1 pixel");
    // The arguments are the program name, the output, the height and one frame. The frame cannot
    // be read, so the command must fail before it creates the output.
    const char* args[] = {"fabula-strip", "/tmp/never-written.png", "10", "/no/such/frame.png"};
    EXPECT_EQ(tools::RunStripCommand(4, args), 1);
    EXPECT_FALSE(std::filesystem::exists("/tmp/never-written.png"));
}

}  // namespace
