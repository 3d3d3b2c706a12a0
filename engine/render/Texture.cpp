/*
 * Turns pixel buffers and image files into textures whose pixels do not change afterwards. Buffers
 * from callers and decoders pass through FromPixels, whose length check lets the other methods
 * step through the bytes four at a time. Opacity and the grey copy are worked out on first request
 * and kept in mutable members without a lock, so first requests for one texture must not run at
 * the same time on several threads.
 */
#include "engine/render/Texture.h"

#include <atomic>

#include "engine/backends/ImageCodec.h"
#include "engine/base/Log.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {

// Only ever goes up: destroying a texture does not lower it, and grey copies count as well.
std::atomic<uint64_t> g_created{0};

// Finding no file returns null silently, while a file that is found but cannot be decoded is
// logged by LoadFile.
std::shared_ptr<void> LoadTextureResource(const std::filesystem::path& base, std::string_view) {
    auto file = Resources::FindFile(base, {".png", ".jpg", ".jpeg"});
    if (!file) return nullptr;
    return Texture::LoadFile(*file);
}

const bool g_loaderRegistered = (Resources::RegisterLoader<Texture>(LoadTextureResource), true);

}  // namespace

// Checks nothing itself. It relies on FromPixels having compared size and bytes, or on
// GrayscaleCopy reusing a size that already passed.
Texture::Texture(PrivateTag, int width, int height, std::vector<uint8_t> rgba, std::string name)
    : _width(width), _height(height), _pixels(std::move(rgba)), _name(std::move(name)) {
    (void)g_loaderRegistered;
    ++g_created;
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<uint8_t> rgba, std::string name) {
    // The signs are tested first because a negative side would turn into a huge size_t. The cast
    // makes the whole product size_t arithmetic; a 2x2 image needs exactly 16 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
        Log::Error("Texture '{0}': {1} bytes do not make a {2}x{3} RGBA image", name, rgba.size(), width, height);
        return nullptr;
    }
    return std::make_shared<Texture>(PrivateTag{}, width, height, std::move(rgba), std::move(name));
}

std::shared_ptr<Texture> Texture::Solid(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // A side of zero or less counts as 0 here, giving an empty buffer that FromPixels then refuses
    // with its usual log and null.
    std::vector<uint8_t> pixels(static_cast<size_t>(width > 0 ? width : 0) * (height > 0 ? height : 0) * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
        pixels[i + 3] = a;
    }
    return FromPixels(width, height, std::move(pixels), "solid");
}

namespace {

// Shared by the single and the batch load so that both log and name alike. The decoded bytes are
// moved out of `image`, and the name is the file's stem: images/foo.png becomes "foo".
std::shared_ptr<Texture> FromDecoded(const std::filesystem::path& file, std::optional<backends::DecodedImage>& image,
                                     const std::string& error) {
    if (!image) {
        Log::Error("Texture: cannot read image '{0}': {1}", file.string(), error);
        return nullptr;
    }
    return Texture::FromPixels(image->width, image->height, std::move(image->rgba), file.stem().string());
}

}  // namespace

std::shared_ptr<Texture> Texture::LoadFile(const std::filesystem::path& file) {
    std::string error;
    auto image = backends::DecodeImageFile(file, MAX_SIDE, error);
    return FromDecoded(file, image, error);
}

std::vector<std::shared_ptr<Texture>> Texture::LoadFiles(const std::vector<std::filesystem::path>& files) {
    std::vector<backends::DecodedFile> decoded = backends::DecodeImageFiles(files, MAX_SIDE);
    std::vector<std::shared_ptr<Texture>> textures;
    textures.reserve(files.size());
    // Results are matched to files by index, so `decoded` must hold one entry per file in the same
    // order. A failed file leaves a null in its place and the rest still load.
    for (size_t i = 0; i < files.size(); ++i)
        textures.push_back(FromDecoded(files[i], decoded[i].image, decoded[i].error));
    return textures;
}

bool Texture::SaveFile(const std::filesystem::path& file) const {
    std::string error;
    if (backends::SavePng(file, _width, _height, _pixels.data(), error)) return true;
    Log::Error("Texture '{0}': cannot write '{1}': {2}", _name, file.string(), error);
    return false;
}

bool Texture::Opaque() const {
    if (_opaque < 0) {
        bool opaque = !_pixels.empty();
        // Index 3 is the first pixel's alpha. The scan ends at the first value below 255, and an
        // empty buffer counts as not opaque.
        for (size_t i = 3; i < _pixels.size() && opaque; i += 4) opaque = _pixels[i] == 255;
        _opaque = opaque ? 1 : 0;
    }
    return _opaque == 1;
}

std::shared_ptr<Texture> Texture::GrayscaleCopy() const {
    if (_gray) return _gray;
    std::vector<uint8_t> gray(_pixels.size());
    // The weights add up to 1000 and the 500 rounds to nearest: pure red gives (76245 + 500) /
    // 1000 = 76, and white stays 255.
    for (size_t i = 0; i + 3 < _pixels.size(); i += 4) {
        // Rec. 601 weights, the same as Color::Grayscale.
        int y = (299 * _pixels[i] + 587 * _pixels[i + 1] + 114 * _pixels[i + 2] + 500) / 1000;
        gray[i] = gray[i + 1] = gray[i + 2] = static_cast<uint8_t>(y > 255 ? 255 : y);
        gray[i + 3] = _pixels[i + 3];
    }
    // The copy is held by this texture, so it lives at least as long as its source.
    _gray = std::make_shared<Texture>(PrivateTag{}, _width, _height, std::move(gray), _name + " (grey)");
    return _gray;
}

uint64_t Texture::CreatedCount() {
    return g_created.load();
}

}  // namespace engine
