#pragma once
// An image the renderer can draw: its size, a name for messages, and its
// RGBA pixels. The GPU copy is made by the active back-end the first time the
// texture is drawn and stays hidden behind an opaque handle, so the same
// Texture works in every mode.
//
// Pixels are held only while they are needed. A texture read from a file
// (or made by a pixel source, like a line of text) knows its size from the
// start but makes its pixels the first time something asks for them: the
// back-end when it uploads, a caller of Pixels(). Once the back-end has its
// copy it lets the pixels go, and they are made again from the file or the
// source if they are ever needed again (a lost GPU context, a grey copy, a
// screenshot comparison). So headless runs, which draw nothing, decode
// nothing, and a window keeps each picture once, on the GPU. Textures made
// from bare pixels (FromPixels) keep them: there is nothing to make them
// again from.
//
// Loading: Resources::Load<Texture>("images/foo") reads images/foo.png's
// header (its pixels when needed).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vector.h"

namespace engine {

// Back-end state attached to a texture (a GPU texture, for instance).
class ITextureHandle {
public:
    virtual ~ITextureHandle() = default;
};

class Texture : public std::enable_shared_from_this<Texture> {
public:
    // Image files larger than this on a side are refused before decoding.
    static constexpr int MAX_SIDE = 8192;

    // Makes a texture's pixels: width * height * 4 bytes into `rgba`, or
    // false with `error` saying why. Called on the thread that asks for them.
    using PixelSource = std::function<bool(std::vector<uint8_t>& rgba, std::string& error)>;

    struct PrivateTag {};
    Texture(PrivateTag, int width, int height, std::vector<uint8_t> rgba, std::string name);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // A texture from tightly packed RGBA8 rows, top row first (w * h * 4 bytes),
    // which keeps them. Null, with an error logged, when the sizes do not match.
    static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<uint8_t> rgba,
                                               std::string name = "pixels");
    // A texture of that size whose pixels `source` makes when they are needed,
    // and again after each release. Null, with an error logged, for a size of nothing.
    static std::shared_ptr<Texture> FromSource(int width, int height, PixelSource source, std::string name);
    // A one-colour texture, handy for tests and plain panels.
    static std::shared_ptr<Texture> Solid(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);
    // A PNG or JPEG of at most MAX_SIDE pixels a side: the header is read and
    // checked now, the pixels are decoded when needed. Null, with the file and
    // the reason logged, when the file is not such an image.
    static std::shared_ptr<Texture> OpenFile(const std::filesystem::path& file);
    // The same, decoded now, so an image whose data is damaged past its header
    // is refused here (what a content check wants). The pixels may still be
    // let go and decoded again later.
    static std::shared_ptr<Texture> LoadFile(const std::filesystem::path& file);
    // Writes the pixels as a PNG; false, with the file and the reason logged, when it cannot.
    bool SaveFile(const std::filesystem::path& file) const;
    // LoadFile for each file, decoding several at once on threads of their
    // own; the textures (or nulls) come in the order of the files, and the
    // errors are logged here, in that order, as LoadFile logs them.
    static std::vector<std::shared_ptr<Texture>> LoadFiles(const std::vector<std::filesystem::path>& files);

    int Width() const { return _width; }
    int Height() const { return _height; }
    Vector2 Size() const { return {static_cast<float>(_width), static_cast<float>(_height)}; }
    const std::string& Name() const { return _name; }
    // RGBA8, top row first, made now if they are not held. Empty when they
    // cannot be made (the reason is logged once, and the texture draws nothing).
    const std::vector<uint8_t>& Pixels() const;
    // Whether the pixels are held right now.
    bool HasPixels() const { return !_pixels.empty(); }
    // Whether they can be let go: there is a file or a source to make them again.
    bool CanReleasePixels() const { return !_file.empty() || static_cast<bool>(_source); }
    // Lets the pixels go when they can be made again (the back-end calls this
    // once it has its copy); true when they went.
    bool ReleasePixels() const;
    // Hands the pixels to `band` at most `rows` rows at a time (tightly packed
    // RGBA8 from row y down). Held pixels are handed from memory; a file's
    // that are not held are decoded band by band and not kept, so a large
    // picture reaches the GPU without ever being held whole. False when they
    // cannot be made (logged once).
    using BandSink = std::function<void(int y, int rows, const uint8_t* rgba)>;
    bool ForEachPixelBand(int rows, const BandSink& band) const;
    // Makes the pixels of every texture given that is read from a file and
    // lacks them, decoding several at once on threads of their own; failures
    // are logged in the order given.
    static void MakePixels(const std::vector<const Texture*>& textures);

    // Whether every pixel is fully opaque (worked out once, when the pixels are first made).
    bool Opaque() const;

    // The grey version used by grayscale materials: made once, then shared.
    // Alpha is kept; colour becomes its perceived brightness. Its pixels are
    // made from this texture's when needed, and go after its upload too.
    std::shared_ptr<Texture> GrayscaleCopy() const;

    // Textures made since start-up (any mode); the benchmark watches this.
    static uint64_t CreatedCount();
    // Times pixels were made for a texture that lacked them, since start-up
    // (file decodes and source calls, first ones and again after a release).
    static uint64_t PixelsMadeCount();

    // Back-end side.
    ITextureHandle* Handle() const { return _handle.get(); }
    void SetHandle(std::unique_ptr<ITextureHandle> handle) const { _handle = std::move(handle); }

private:
    // Takes pixels just made for this texture (on any thread); false, with
    // `error` set, when they do not have its size.
    bool Adopt(std::vector<uint8_t> rgba, std::string& error) const;
    // Logs why the pixels cannot be made, once, and gives up on them.
    void MakingFailed(const std::string& error) const;

    int _width = 0;
    int _height = 0;
    mutable std::vector<uint8_t> _pixels;
    std::string _name;
    std::filesystem::path _file;   // decoded from here when set
    PixelSource _source;           // else made by this when set
    mutable bool _failed = false;  // the pixels could not be made: not tried again
    mutable std::unique_ptr<ITextureHandle> _handle;
    mutable std::shared_ptr<Texture> _gray;
    mutable int8_t _opaque = -1;  // unknown until the pixels are first made
};

}  // namespace engine
