#pragma once
// Image files <-> RGBA8 pixels through SDL2_image. Private to the engine.
//
// Only PNG and JPEG are read, and the size in the file's header is checked
// against a limit before anything is decoded: a file a few bytes long can
// claim 100000 x 100000 pixels, and the decoder would ask for that memory.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine::backends {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // top row first, tightly packed
};

struct ImageHeader {
    const char* format = "";  // "PNG" or "JPEG"
    uint32_t width = 0;
    uint32_t height = 0;
};

// An image file larger than this is not read at all.
constexpr size_t MAX_IMAGE_FILE_BYTES = size_t{64} << 20;

// The format and size a PNG or JPEG file declares; nothing, with `error`
// set, for anything else or a header cut short.
std::optional<ImageHeader> ReadImageHeader(std::span<const uint8_t> bytes, std::string& error);
// The header of an image whose sides are 1 to `maxSide` pixels; nothing, with
// `error` set, for anything else.
std::optional<ImageHeader> CheckImageHeader(std::span<const uint8_t> bytes, int maxSide, std::string& error);
// The same for a file, read within MAX_IMAGE_FILE_BYTES.
std::optional<ImageHeader> ReadImageFileHeader(const std::filesystem::path& file, int maxSide, std::string& error);
// Decodes an image whose sides are at most `maxSide` pixels. Null with `error` set otherwise.
std::optional<DecodedImage> DecodeImage(std::span<const uint8_t> bytes, int maxSide, std::string& error);
std::optional<DecodedImage> DecodeImageFile(const std::filesystem::path& file, int maxSide, std::string& error);

// Takes an image a band of rows at a time: `rows` tightly packed RGBA8 rows
// from row `y` down.
using RowBandSink = std::function<void(int y, int rows, const uint8_t* rgba)>;
// Decodes an image file a band of at most `bandRows` rows at a time, holding
// one band decoded, not the whole image (a PNG without interlacing; other
// images are decoded whole and handed over in bands): the same pixels as
// DecodeImageFile. `begin` gets the size first and may refuse it (false);
// false, with `error` set, when the file cannot be decoded (bands already
// handed over stay handed over).
bool DecodeImageFileRows(const std::filesystem::path& file, int maxSide, int bandRows,
                         const std::function<bool(int width, int height)>& begin, const RowBandSink& band,
                         std::string& error);

struct DecodedFile {
    std::optional<DecodedImage> image;
    std::string error;  // why there is no image
};
// DecodeImageFile for each file, several at once: one thread per file up to
// the machine's cores (at most MAX_DECODE_THREADS), each file decoded by one
// of them. The results come in the order of the files.
constexpr unsigned MAX_DECODE_THREADS = 8;
std::vector<DecodedFile> DecodeImageFiles(const std::vector<std::filesystem::path>& files, int maxSide);
bool SavePng(const std::filesystem::path& file, int width, int height, const uint8_t* rgba, std::string& error);

}  // namespace engine::backends
