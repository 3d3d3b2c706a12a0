#include "engine/backends/ImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <thread>

#include "engine/backends/SdlConvert.h"
#include "engine/base/FileContents.h"
#include "engine/base/Format.h"

namespace engine::backends {

namespace {

uint32_t BigEndian(std::span<const uint8_t> bytes, size_t at, size_t count) {
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i) value = (value << 8) | bytes[at + i];
    return value;
}

std::optional<ImageHeader> ReadPngHeader(std::span<const uint8_t> bytes, std::string& error) {
    // Signature, then the first chunk must be IHDR: length, "IHDR", width, height.
    static constexpr uint8_t IHDR[] = {'I', 'H', 'D', 'R'};
    if (bytes.size() < 24 || !std::equal(std::begin(IHDR), std::end(IHDR), bytes.begin() + 12)) {
        error = "the PNG header is cut short or does not start with IHDR";
        return std::nullopt;
    }
    // Every chunk must fit in the file, up to the end chunk: the decoder's
    // reader does not stop at the end of the data, so past it the decoder
    // would checksum a chunk claiming 2 GB, or read stale bytes for ever.
    bool ended = false;
    for (size_t at = 8; at + 8 <= bytes.size() && !ended;) {
        const uint64_t length = BigEndian(bytes, at, 4);
        if (length > bytes.size() - at - 8 || bytes.size() - at - 8 - length < 4) {
            error = Format("a PNG chunk claims {0} bytes but the file holds only {1} after it", length,
                           bytes.size() - at - 8);
            return std::nullopt;
        }
        ended = std::equal(bytes.begin() + static_cast<ptrdiff_t>(at) + 4,
                           bytes.begin() + static_cast<ptrdiff_t>(at) + 8, "IEND");
        at += 12 + length;
    }
    if (!ended) {
        error = "the PNG has no end chunk (IEND): the file is cut short";
        return std::nullopt;
    }
    return ImageHeader{"PNG", BigEndian(bytes, 16, 4), BigEndian(bytes, 20, 4)};
}

// Walks the JPEG segments to the first start-of-frame, which holds the size.
std::optional<ImageHeader> ReadJpegHeader(std::span<const uint8_t> bytes, std::string& error) {
    size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (bytes[at] != 0xFF) break;
        uint8_t marker = bytes[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length follows
            at += 2;
            continue;
        }
        size_t length = BigEndian(bytes, at + 2, 2);
        bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            if (at + 9 > bytes.size() || length < 7) break;
            return ImageHeader{"JPEG", BigEndian(bytes, at + 7, 2), BigEndian(bytes, at + 5, 2)};
        }
        if (marker == 0xD9 || marker == 0xDA || length < 2) break;  // end of image or scan before any frame
        at += 2 + length;
    }
    error = "the JPEG data has no frame header";
    return std::nullopt;
}

}  // namespace

std::optional<ImageHeader> ReadImageHeader(std::span<const uint8_t> bytes, std::string& error) {
    static constexpr uint8_t PNG[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() >= sizeof PNG && std::equal(std::begin(PNG), std::end(PNG), bytes.begin()))
        return ReadPngHeader(bytes, error);
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return ReadJpegHeader(bytes, error);
    error = "not a PNG or JPEG image";
    return std::nullopt;
}

namespace {

struct PngInput {
    const uint8_t* data;
    size_t size;
    size_t at;
};

void ReadPngBytes(png_structp png, png_bytep out, size_t count) {
    auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
    if (count > input->size - input->at) png_error(png, "the PNG data ends early");
    std::memcpy(out, input->data + input->at, count);
    input->at += count;
}

struct PngFailure {
    char message[256];
};

void PngError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

enum class Streamed { Done, Failed, NotStreamable };

// Rows of a PNG as RGBA8, the transformations matching what the image
// library's decoder and the conversion after it give: palettes, grey and a
// transparent colour expanded, 16 bits cut to 8, opaque alpha added.
// `band` holds width * bandRows * 4 bytes. libpng reports errors by a long
// jump to here, so nothing in this function owns anything the jump would skip.
Streamed StreamPng(std::span<const uint8_t> bytes, const ImageHeader& header, int bandRows, uint8_t* band,
                   const std::function<bool(int, int)>& begin, const RowBandSink& sink, std::string& error) {
    PngFailure failure{};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, PngError, PngWarning);
    if (!png) return Streamed::NotStreamable;
    png_infop info = png_create_info_struct(png);
    PngInput input{bytes.data(), bytes.size(), 0};
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        error = failure.message[0] ? failure.message : "the PNG cannot be decoded";
        return Streamed::Failed;
    }
    png_set_read_fn(png, &input, ReadPngBytes);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE || width != header.width || height != header.height) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Streamed::NotStreamable;
    }
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Streamed::NotStreamable;
    }
    if (!begin(static_cast<int>(width), static_cast<int>(height))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Streamed::Failed;
    }
    for (png_uint_32 y = 0; y < height; y += static_cast<png_uint_32>(bandRows)) {
        const png_uint_32 rows = std::min<png_uint_32>(static_cast<png_uint_32>(bandRows), height - y);
        for (png_uint_32 row = 0; row < rows; ++row)
            png_read_row(png, band + static_cast<size_t>(row) * width * 4, nullptr);
        sink(static_cast<int>(y), static_cast<int>(rows), band);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return Streamed::Done;
}

}  // namespace

std::optional<ImageHeader> CheckImageHeader(std::span<const uint8_t> bytes, int maxSide, std::string& error) {
    auto header = ReadImageHeader(bytes, error);
    if (!header) return std::nullopt;
    const auto limit = static_cast<uint32_t>(maxSide);
    if (header->width == 0 || header->height == 0 || header->width > limit || header->height > limit) {
        error = Format("the {0} is {1}x{2} pixels; images are 1 to {3} pixels on a side", header->format, header->width,
                       header->height, maxSide);
        return std::nullopt;
    }
    return header;
}

std::optional<ImageHeader> ReadImageFileHeader(const std::filesystem::path& file, int maxSide, std::string& error) {
    auto bytes = ReadFileContents(file, MAX_IMAGE_FILE_BYTES, error);
    if (!bytes) return std::nullopt;
    return CheckImageHeader(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()), maxSide, error);
}

std::optional<DecodedImage> DecodeImage(std::span<const uint8_t> bytes, int maxSide, std::string& error) {
    auto header = CheckImageHeader(bytes, maxSide, error);
    if (!header) return std::nullopt;
    if (std::string_view(header->format) == "PNG") {
        // Rows straight into the image's own buffer: the picture is never held twice while it decodes.
        DecodedImage image;
        image.width = static_cast<int>(header->width);
        image.height = static_cast<int>(header->height);
        constexpr int BAND_ROWS = 16;
        std::vector<uint8_t> band(static_cast<size_t>(header->width) * BAND_ROWS * 4);
        const Streamed streamed = StreamPng(
            bytes, *header, BAND_ROWS, band.data(),
            [&](int, int) {
                image.rgba.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
                return true;
            },
            [&](int y, int rows, const uint8_t* rgba) {
                std::memcpy(image.rgba.data() + static_cast<size_t>(y) * image.width * 4, rgba,
                            static_cast<size_t>(rows) * image.width * 4);
            },
            error);
        if (streamed == Streamed::Done) return image;
        if (streamed == Streamed::Failed) return std::nullopt;
        // Interlaced: the image library decodes it whole.
    }
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The decoder of the format the header names, and no other: the library's
    // detection would hand JPEG-looking data with "<svg" in it to its SVG reader.
    SDL_Surface* surface = nullptr;
    if (stream) {
        surface = std::string_view(header->format) == "PNG" ? IMG_LoadPNG_RW(stream) : IMG_LoadJPG_RW(stream);
        SDL_RWclose(stream);
    }
    if (!surface) {
        error = IMG_GetError();
        return std::nullopt;
    }
    DecodedImage image;
    bool converted =
        surface->w <= maxSide && surface->h <= maxSide && SurfaceToRgba(surface, image.width, image.height, image.rgba);
    if (!converted)
        error = surface->w > maxSide || surface->h > maxSide ? "the decoded image is too large" : SDL_GetError();
    SDL_FreeSurface(surface);
    if (!converted) return std::nullopt;
    return image;
}

std::optional<DecodedImage> DecodeImageFile(const std::filesystem::path& file, int maxSide, std::string& error) {
    auto bytes = ReadFileContents(file, MAX_IMAGE_FILE_BYTES, error);
    if (!bytes) return std::nullopt;
    return DecodeImage(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()), maxSide, error);
}

bool DecodeImageFileRows(const std::filesystem::path& file, int maxSide, int bandRows,
                         const std::function<bool(int width, int height)>& begin, const RowBandSink& band,
                         std::string& error) {
    bandRows = std::max(bandRows, 1);
    auto bytes = ReadFileContents(file, MAX_IMAGE_FILE_BYTES, error);
    if (!bytes) return false;
    const std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
    auto header = CheckImageHeader(data, maxSide, error);
    if (!header) return false;
    if (std::string_view(header->format) == "PNG") {
        std::vector<uint8_t> rows(static_cast<size_t>(header->width) * static_cast<size_t>(bandRows) * 4);
        const Streamed streamed = StreamPng(data, *header, bandRows, rows.data(), begin, band, error);
        if (streamed != Streamed::NotStreamable) return streamed == Streamed::Done;
    }
    auto image = DecodeImage(data, maxSide, error);
    if (!image || !begin(image->width, image->height)) return false;
    for (int y = 0; y < image->height; y += bandRows)
        band(y, std::min(bandRows, image->height - y), image->rgba.data() + static_cast<size_t>(y) * image->width * 4);
    return true;
}

namespace {

// The decoders' threads are the library's own, so what it keeps per thread
// (its error text) is freed when they end.
struct DecodeBatch {
    const std::vector<std::filesystem::path>* files;
    int maxSide;
    std::vector<DecodedFile>* results;
    std::atomic<size_t> next{0};
};

int DecodeFromBatch(void* data) {
    auto& batch = *static_cast<DecodeBatch*>(data);
    for (size_t i = batch.next++; i < batch.files->size(); i = batch.next++) {
        DecodedFile& result = (*batch.results)[i];
        result.image = DecodeImageFile((*batch.files)[i], batch.maxSide, result.error);
    }
    return 0;
}

}  // namespace

std::vector<DecodedFile> DecodeImageFiles(const std::vector<std::filesystem::path>& files, int maxSide) {
    std::vector<DecodedFile> results(files.size());
    DecodeBatch batch{&files, maxSide, &results};
    // The decoders register themselves on first use; done here, once, the threads only read that.
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t helpers = std::min<size_t>({files.size(), cores, MAX_DECODE_THREADS}) - (files.empty() ? 0 : 1);
    std::vector<SDL_Thread*> threads;
    for (size_t i = 0; i < helpers; ++i)
        if (SDL_Thread* thread = SDL_CreateThread(&DecodeFromBatch, "fabula-decode", &batch)) threads.push_back(thread);
    DecodeFromBatch(&batch);  // this thread decodes too, and alone when no other could start
    for (SDL_Thread* thread : threads) SDL_WaitThread(thread, nullptr);
    return results;
}

bool SavePng(const std::filesystem::path& file, int width, int height, const uint8_t* rgba, std::string& error) {
    // The surface only borrows the pixels; IMG_SavePNG does not write to them.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), width, height, 32, width * 4,
                                                              SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = SDL_GetError();
        return false;
    }
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    bool ok = IMG_SavePNG(surface, file.string().c_str()) == 0;
    if (!ok) error = IMG_GetError();
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace engine::backends
