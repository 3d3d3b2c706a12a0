// A PNG decoded whole or a band of rows at a time (how large pictures reach
// the GPU) gives exactly the pixels the image library gives, whatever kind of
// PNG it is.
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/backends/ImageCodec.h"
#include "tests/support/TempDirectory.h"

namespace engine::backends {
namespace {

// Writes small PNGs of many pixel formats and decodes each of them three ways: whole, in bands of
// rows, and through SDL_image as the reference. The results must agree byte for byte as RGBA8. The
// height is not a multiple of the band size used, so the last band is a short one. A second test
// damages or refuses a picture and checks that decoding reports failure.
constexpr int WIDTH = 37, HEIGHT = 23;

// A PNG of `format` (libpng's simplified formats) with values that vary by pixel and channel.
void WritePng(const std::filesystem::path& file, png_uint_32 format) {
    // Zeroed first, because libpng expects every field that is not set here to be 0.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = WIDTH;
    image.height = HEIGHT;
    image.format = format;
    const size_t channels = PNG_IMAGE_SAMPLE_CHANNELS(format), component = PNG_IMAGE_SAMPLE_COMPONENT_SIZE(format);
    // Counted in bytes: 16-bit RGBA needs 37 * 23 * 4 * 2 = 6808.
    std::vector<uint8_t> pixels(static_cast<size_t>(WIDTH) * HEIGHT * channels * component);
    std::vector<uint8_t> colormap;
    if (format & PNG_FORMAT_FLAG_COLORMAP) {
        // Eight entries, alpha among them when the format has it; each pixel an index.
        image.colormap_entries = 8;
        colormap.resize(8 * PNG_IMAGE_SAMPLE_CHANNELS(format));
        for (size_t i = 0; i < colormap.size(); ++i) colormap[i] = static_cast<uint8_t>(i * 37 + 11);
        // With a palette each pixel is a single index byte, whatever the channel count, so the
        // buffer shrinks to 37 * 23 = 851.
        pixels.assign(static_cast<size_t>(WIDTH) * HEIGHT, 0);
        // The modulo keeps each index within the eight entries, and adding the row number varies
        // the pattern from row to row: pixel 0 gets 0, while pixel 37, the first of row 1, gets
        // 186 % 8 = 2.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i * 5 + i / WIDTH) % 8);
    } else {
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 + i / 13);
    }
    // The first 0 keeps 16-bit samples as they are instead of reducing them to 8 bits; the second
    // means tightly packed rows. A failure leaves only this helper, not the test that called it.
    ASSERT_TRUE(png_image_write_to_file(&image, file.c_str(), 0, pixels.data(), 0,
                                        colormap.empty() ? nullptr : colormap.data()))
        << image.message;
}

// The image library's pixels of a file, as RGBA8 rows.
std::vector<uint8_t> LibraryPixels(const std::filesystem::path& file) {
    SDL_Surface* surface = IMG_Load(file.c_str());
    if (!surface) return {};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    // The conversion made a surface of its own, so the source is freed before the null check and
    // does not leak on either path.
    SDL_FreeSurface(surface);
    if (!rgba) return {};
    std::vector<uint8_t> pixels(static_cast<size_t>(rgba->w) * rgba->h * 4);
    // Copied row by row, because a surface's pitch may be larger than width * 4.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(pixels.data() + static_cast<size_t>(y) * rgba->w * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_FreeSurface(rgba);
    return pixels;
}

TEST(ImageBandsTest, WholeAndBandedDecodesGiveTheLibrarysPixelsForEveryKindOfPng) {
    testsupport::TempDirectory dir("fabula-bands");
    struct Case {
        const char* name;
        png_uint_32 format;
    };
    const Case cases[] = {
        {"rgba", PNG_FORMAT_RGBA},
        {"rgb", PNG_FORMAT_RGB},
        {"grey", PNG_FORMAT_GRAY},
        {"grey with alpha", PNG_FORMAT_GA},
        {"16-bit rgba", PNG_FORMAT_LINEAR_RGB_ALPHA},
        {"16-bit grey", PNG_FORMAT_LINEAR_Y},
        {"palette", PNG_FORMAT_RGB | PNG_FORMAT_FLAG_COLORMAP},
        {"palette with alpha", PNG_FORMAT_RGBA | PNG_FORMAT_FLAG_COLORMAP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = dir.Path() / (std::string(c.name) + ".png");
        WritePng(file, c.format);
        std::string error;
        // 8192 is the largest side accepted, far above these pictures.
        auto whole = DecodeImageFile(file, 8192, error);
        ASSERT_TRUE(whole) << error;
        EXPECT_EQ(whole->rgba, LibraryPixels(file));
        std::vector<uint8_t> banded;
        int bands = 0, nextRow = 0;
        const bool decoded = DecodeImageFileRows(
            file, 8192, 7,
            [](int width, int height) {
                EXPECT_EQ(width, WIDTH);
                EXPECT_EQ(height, HEIGHT);
                return true;
            },
            [&](int y, int rows, const uint8_t* rgba) {
                // Bands must arrive from the top down without a gap or an overlap.
                EXPECT_EQ(y, nextRow);
                nextRow += rows;
                ++bands;
                // The rows are copied during the call, so nothing depends on the pointer staying
                // valid after it.
                banded.insert(banded.end(), rgba, rgba + static_cast<size_t>(rows) * WIDTH * 4);
            },
            error);
        ASSERT_TRUE(decoded) << error;
        // Rounds up: 23 rows in bands of 7 make 7 + 7 + 7 + 2, so (23 + 6) / 7 = 4.
        EXPECT_EQ(bands, (HEIGHT + 6) / 7);
        EXPECT_EQ(banded, whole->rgba);
    }
}

TEST(ImageBandsTest, ADamagedOrRefusedPictureStopsWithTheReason) {
    testsupport::TempDirectory dir("fabula-bands");
    const std::filesystem::path good = dir.Path() / "good.png", cut = dir.Path() / "cut.png";
    WritePng(good, PNG_FORMAT_RGBA);
    std::string error;
    auto bytes = std::filesystem::file_size(good);
    std::filesystem::copy_file(good, cut);
    // The data chunk damaged in the middle: the header still reads, the rows do not.
    {
        // Opened for update without truncating, so the junk overwrites 16 bytes in place and the
        // file keeps its length.
        FILE* f = std::fopen(cut.c_str(), "r+b");
        ASSERT_TRUE(f);
        std::fseek(f, static_cast<long>(bytes / 2), SEEK_SET);
        const char junk[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        std::fwrite(junk, 1, sizeof junk, f);
        // Closing flushes the junk to disk before the decoder opens the file.
        std::fclose(f);
    }
    auto ignore = [](int, int, const uint8_t*) {};
    EXPECT_FALSE(DecodeImageFileRows(
        cut, 8192, 8, [](int, int) { return true; }, ignore, error));
    EXPECT_FALSE(error.empty());
    error.clear();
    bool asked = false;
    // The assignment records the call and its negation returns false, which refuses the picture.
    EXPECT_FALSE(DecodeImageFileRows(
        good, 8192, 8, [&](int, int) { return !(asked = true); }, ignore, error));
    EXPECT_TRUE(asked) << "the size is offered before any row";
    // The same good file with a limit of 16: both 37 and 23 exceed it, so it fails although the
    // size callback would accept it.
    EXPECT_FALSE(DecodeImageFileRows(
        good, 16, 8, [](int, int) { return true; }, ignore, error));
    EXPECT_NE(error.find("images are 1 to 16 pixels on a side"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine::backends
