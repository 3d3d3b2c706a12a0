#include "engine/backends/ImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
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
