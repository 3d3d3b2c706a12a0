/*
 * Builds textures from image files, raw RGBA bytes or pixel-making functions, and makes their
 * pixels on demand. A texture with a _file or a _source can drop its pixels and make them again;
 * one built from bare bytes cannot. Pixels, MakePixels and the banded file decode end alike:
 * success records opacity and counts in g_made, while failure goes through MakingFailed, which
 * sets _failed so that none of them tries again. All of this works on const textures because the
 * fields it changes are mutable.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>

#include "engine/backends/ImageCodec.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {

// Process-wide counts, atomic so that textures made on several threads at once do not lose any.
std::atomic<uint64_t> g_created{0};
std::atomic<uint64_t> g_made{0};

std::shared_ptr<void> LoadTextureResource(const std::filesystem::path& base, std::string_view) {
    auto file = Resources::FindFile(base, {".png", ".jpg", ".jpeg"});
    if (!file) return nullptr;
    return Texture::OpenFile(*file);
}

// The comma expression makes a bool out of the call, so the loader is registered as a side effect
// of static initialisation.
const bool g_loaderRegistered = (Resources::RegisterLoader<Texture>(LoadTextureResource), true);

// Gives 1 or 0 to fit _opaque, whose -1 means not worked out yet. Looks at each fourth byte, the
// alpha, and stops at the first that is not 255. An empty buffer counts as not opaque.
int8_t AllOpaque(const std::vector<uint8_t>& rgba) {
    bool opaque = !rgba.empty();
    for (size_t i = 3; i < rgba.size() && opaque; i += 4) opaque = rgba[i] == 255;
    return opaque ? 1 : 0;
}

void LogUnreadable(const std::filesystem::path& file, const std::string& error) {
    Log::Error("Texture: cannot read image '{0}': {1}", file.string(), error);
}

}  // namespace

// Checks nothing: the factories validate sizes before they get here. It takes a tag rather than
// being private because std::make_shared has to be able to call it.
Texture::Texture(PrivateTag, int width, int height, std::vector<uint8_t> rgba, std::string name)
    : _width(width), _height(height), _pixels(std::move(rgba)), _name(std::move(name)) {
    (void)g_loaderRegistered;
    ++g_created;
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<uint8_t> rgba, std::string name) {
    // The cast comes first so that the product is worked out in size_t, not int. A 2x3 image needs
    // exactly 2 * 3 * 4 = 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
        Log::Error("Texture '{0}': {1} bytes do not make a {2}x{3} RGBA image", name, rgba.size(), width, height);
        return nullptr;
    }
    return std::make_shared<Texture>(PrivateTag{}, width, height, std::move(rgba), std::move(name));
}

std::shared_ptr<Texture> Texture::FromSource(int width, int height, PixelSource source, std::string name) {
    if (width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE || !source) {
        Log::Error("Texture '{0}': cannot be a {1}x{2} image made on demand (1 to {3} pixels a side, and a source)",
                   name, width, height, MAX_SIDE);
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(PrivateTag{}, width, height, std::vector<uint8_t>(), std::move(name));
    // Set after construction, since the constructor has no parameter for it. From here on
    // CanReleasePixels is true.
    texture->_source = std::move(source);
    return texture;
}

std::shared_ptr<Texture> Texture::Solid(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // Negative sides become 0 before the unsigned arithmetic, so a bad size gives an empty buffer
    // that FromPixels then refuses and logs.
    std::vector<uint8_t> pixels(static_cast<size_t>(width > 0 ? width : 0) * (height > 0 ? height : 0) * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
        pixels[i + 3] = a;
    }
    return FromPixels(width, height, std::move(pixels), "solid");
}

std::shared_ptr<Texture> Texture::OpenFile(const std::filesystem::path& file) {
    std::string error;
    auto header = backends::ReadImageFileHeader(file, MAX_SIDE, error);
    if (!header) {
        LogUnreadable(file, error);
        return nullptr;
    }
    // Starts with no pixels, only the header's size, and is named after the file without its
    // folder or extension: "images/foo.png" becomes "foo".
    auto texture =
        std::make_shared<Texture>(PrivateTag{}, static_cast<int>(header->width), static_cast<int>(header->height),
                                  std::vector<uint8_t>(), file.stem().string());
    texture->_file = file;
    return texture;
}

namespace {

// Shared end of LoadFile and LoadFiles. The pixels arrive with the construction and do not pass
// through Adopt, so they are not counted in g_made and _opaque stays -1 until asked for.
std::shared_ptr<Texture> FromDecoded(const std::filesystem::path& file, std::optional<backends::DecodedImage>& image,
                                     const std::string& error) {
    if (!image) {
        LogUnreadable(file, error);
        return nullptr;
    }
    return Texture::FromPixels(image->width, image->height, std::move(image->rgba), file.stem().string());
}

}  // namespace

std::shared_ptr<Texture> Texture::LoadFile(const std::filesystem::path& file) {
    std::string error;
    auto image = backends::DecodeImageFile(file, MAX_SIDE, error);
    auto texture = FromDecoded(file, image, error);
    // Without the path the texture would count as made from bare pixels and could never release
    // them.
    if (texture) texture->_file = file;
    return texture;
}

std::vector<std::shared_ptr<Texture>> Texture::LoadFiles(const std::vector<std::filesystem::path>& files) {
    std::vector<backends::DecodedFile> decoded = backends::DecodeImageFiles(files, MAX_SIDE);
    std::vector<std::shared_ptr<Texture>> textures;
    textures.reserve(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        // A failed file still adds a null, which keeps textures[i] matched to files[i].
        textures.push_back(FromDecoded(files[i], decoded[i].image, decoded[i].error));
        if (textures.back()) textures.back()->_file = files[i];
    }
    return textures;
}

bool Texture::SaveFile(const std::filesystem::path& file) const {
    const std::vector<uint8_t>& pixels = Pixels();
    // This text is what gets logged when the pixels are empty, because SavePng is then not called.
    std::string error = "the texture has no pixels";
    if (!pixels.empty() && backends::SavePng(file, _width, _height, pixels.data(), error)) return true;
    Log::Error("Texture '{0}': cannot write '{1}': {2}", _name, file.string(), error);
    return false;
}

bool Texture::Adopt(std::vector<uint8_t> rgba, std::string& error) const {
    // A pixel source or a changed file can yield any amount of data, and later code indexes by
    // _width and _height, so a wrong size is refused before anything is stored.
    if (rgba.size() != static_cast<size_t>(_width) * _height * 4) {
        error = Format("{0} bytes were made for a {1}x{2} RGBA image", rgba.size(), _width, _height);
        return false;
    }
    _pixels = std::move(rgba);
    // Kept across releases, so pixels made a second time are not scanned again.
    if (_opaque < 0) _opaque = AllOpaque(_pixels);
    ++g_made;
    return true;
}

void Texture::MakingFailed(const std::string& error) const {
    _failed = true;
    if (!_file.empty())
        LogUnreadable(_file, error);
    else
        Log::Error("Texture '{0}': cannot make its pixels: {1}", _name, error);
}

// Returns a reference to the texture's own buffer, not a copy: a later ReleasePixels empties what
// the caller is looking at.
const std::vector<uint8_t>& Texture::Pixels() const {
    // The last test covers a texture with neither file nor source, which would otherwise reach the
    // call to an empty _source below.
    if (!_pixels.empty() || _failed || !CanReleasePixels()) return _pixels;
    std::string error;
    if (!_file.empty()) {
        auto image = backends::DecodeImageFile(_file, MAX_SIDE, error);
        // The file may have been replaced since it was opened. Its size was fixed then, so a
        // different one is a failure, not a resize.
        if (image && (image->width != _width || image->height != _height))
            error = Format("it is {0}x{1} pixels now, not the {2}x{3} it was when it was opened", image->width,
                           image->height, _width, _height);
        else if (image && Adopt(std::move(image->rgba), error))
            return _pixels;
    } else {
        std::vector<uint8_t> rgba;
        if (_source(rgba, error) && Adopt(std::move(rgba), error)) return _pixels;
    }
    MakingFailed(error);
    return _pixels;
}

bool Texture::ReleasePixels() const {
    if (_pixels.empty() || !CanReleasePixels()) return false;
    // Swapping with a temporary gives the memory back; clear() would keep the capacity allocated.
    std::vector<uint8_t>().swap(_pixels);
    return true;
}

bool Texture::ForEachPixelBand(int rows, const BandSink& band) const {
    // A step of 0 would keep the loop below from advancing. With a height of 10 and rows of 4, the
    // bands start at 0, 4 and 8 and hold 4, 4 and 2 rows.
    rows = std::max(rows, 1);
    // Only a file whose pixels are not held is streamed. A source makes its whole image in one
    // call, so it takes this path too.
    if (HasPixels() || _failed || _file.empty()) {
        const bool held = HasPixels();
        const std::vector<uint8_t>& pixels = Pixels();
        if (pixels.empty()) return false;
        for (int y = 0; y < _height; y += rows)
            band(y, std::min(rows, _height - y), pixels.data() + static_cast<size_t>(y) * _width * 4);
        // Made for this alone: back to how it was.
        if (!held) ReleasePixels();
        return true;
    }
    std::string error;
    // Gathered while the bands pass by, since no buffer is left to scan afterwards. It is stored
    // only once the whole picture has decoded.
    bool opaque = true;
    const bool decoded = backends::DecodeImageFileRows(
        _file, MAX_SIDE, rows,
        [&](int width, int height) {
            if (width == _width && height == _height) return true;
            error = Format("it is {0}x{1} pixels now, not the {2}x{3} it was when it was opened", width, height, _width,
                           _height);
            return false;
        },
        [&](int y, int count, const uint8_t* rgba) {
            for (size_t i = 3; i < static_cast<size_t>(count) * _width * 4 && opaque; i += 4) opaque = rgba[i] == 255;
            band(y, count, rgba);
        },
        error);
    if (!decoded) {
        MakingFailed(error);
        return false;
    }
    if (_opaque < 0) _opaque = opaque ? 1 : 0;
    ++g_made;
    return true;
}

void Texture::MakePixels(const std::vector<const Texture*>& textures) {
    std::vector<const Texture*> pending;
    std::vector<std::filesystem::path> files;
    for (const Texture* texture : textures) {
        // Textures made by a source are passed over here; Pixels makes theirs when asked.
        if (!texture || texture->_file.empty() || texture->HasPixels() || texture->_failed) continue;
        // The same texture given twice is decoded once. pending and files grow together, so index
        // i means the same texture in both and in decoded.
        if (std::find(pending.begin(), pending.end(), texture) != pending.end()) continue;
        pending.push_back(texture);
        files.push_back(texture->_file);
    }
    if (pending.empty()) return;
    std::vector<backends::DecodedFile> decoded = backends::DecodeImageFiles(files, MAX_SIDE);
    for (size_t i = 0; i < pending.size(); ++i) {
        const Texture& texture = *pending[i];
        std::optional<backends::DecodedImage>& image = decoded[i].image;
        std::string error = decoded[i].error;
        if (image && (image->width != texture._width || image->height != texture._height))
            error = Format("it is {0}x{1} pixels now, not the {2}x{3} it was when it was opened", image->width,
                           image->height, texture._width, texture._height);
        else if (image && texture.Adopt(std::move(image->rgba), error))
            continue;
        texture.MakingFailed(error);
    }
}

bool Texture::Opaque() const {
    if (_opaque < 0) {
        // Made now if need be, which works it out; held ones are looked at once.
        const std::vector<uint8_t>& pixels = Pixels();
        // Still unknown for pixels that did not come through Adopt, or that could not be made; the
        // latter give an empty buffer and so "not opaque".
        if (_opaque < 0) _opaque = AllOpaque(pixels);
    }
    return _opaque == 1;
}

std::shared_ptr<Texture> Texture::GrayscaleCopy() const {
    if (_gray) return _gray;
    // Weak because this texture owns _gray, whose source keeps the lambda: a shared pointer here
    // would form a cycle and neither would ever be freed.
    std::weak_ptr<const Texture> of = weak_from_this();
    _gray = FromSource(
        _width, _height,
        [of](std::vector<uint8_t>& gray, std::string& error) {
            auto source = of.lock();
            if (!source) {
                error = "the texture it is the grey copy of is gone";
                return false;
            }
            // Must be read before Pixels(), which may fill the buffer and hide whether it was
            // held.
            const bool held = source->HasPixels();
            const std::vector<uint8_t>& pixels = source->Pixels();
            if (pixels.empty()) {
                error = "the texture it is the grey copy of has no pixels";
                return false;
            }
            gray.resize(pixels.size());
            for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
                // Rec. 601 weights, the same as Color::Grayscale.
                int y = (299 * pixels[i] + 587 * pixels[i + 1] + 114 * pixels[i + 2] + 500) / 1000;
                // The weights add up to 1000 and the 500 rounds to nearest: pure red (255, 0, 0)
                // gives (76245 + 500) / 1000 = 76.
                gray[i] = gray[i + 1] = gray[i + 2] = static_cast<uint8_t>(y > 255 ? 255 : y);
                gray[i + 3] = pixels[i + 3];
            }
            // Made for this alone: the source goes back to how it was.
            if (!held) source->ReleasePixels();
            return true;
        },
        _name + " (grey)");
    // Alpha is kept, so the grey copy covers exactly what this texture covers.
    if (_gray) _gray->_opaque = _opaque;
    return _gray;
}

uint64_t Texture::CreatedCount() {
    return g_created.load();
}

uint64_t Texture::PixelsMadeCount() {
    return g_made.load();
}

}  // namespace engine
