#pragma once
// An image the renderer can draw: its size, a name for messages, and the
// decoded RGBA pixels. The GPU copy is made by the active back-end the first
// time the texture is drawn and stays hidden behind an opaque handle, so the
// same Texture works in every mode (headless keeps only the pixels).
//
// Loading: Resources::Load<Texture>("images/foo") reads images/foo.png.
#include <cstdint>
#include <filesystem>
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

class Texture {
public:
    // Image files larger than this on a side are refused before decoding.
    static constexpr int MAX_SIDE = 8192;

    struct PrivateTag {};
    Texture(PrivateTag, int width, int height, std::vector<uint8_t> rgba, std::string name);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // A texture from tightly packed RGBA8 rows, top row first (w * h * 4 bytes).
    // Null, with an error logged, when the sizes do not match.
    static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<uint8_t> rgba,
                                               std::string name = "pixels");
    // A one-colour texture, handy for tests and plain panels.
    static std::shared_ptr<Texture> Solid(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);
    // Decodes a PNG or JPEG of at most MAX_SIDE pixels a side. Null, with the
    // file and the reason logged, when it cannot be read.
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
    // RGBA8, top row first.
    const std::vector<uint8_t>& Pixels() const { return _pixels; }

    // Whether every pixel is fully opaque (worked out once, on first asking).
    bool Opaque() const;

    // The grey version used by grayscale materials: made once, then shared.
    // Alpha is kept; colour becomes its perceived brightness.
    std::shared_ptr<Texture> GrayscaleCopy() const;

    // Textures made since start-up (any mode); the benchmark watches this.
    static uint64_t CreatedCount();

    // Back-end side.
    ITextureHandle* Handle() const { return _handle.get(); }
    void SetHandle(std::unique_ptr<ITextureHandle> handle) const { _handle = std::move(handle); }

private:
    int _width = 0;
    int _height = 0;
    std::vector<uint8_t> _pixels;
    std::string _name;
    mutable std::unique_ptr<ITextureHandle> _handle;
    mutable std::shared_ptr<Texture> _gray;
    mutable int8_t _opaque = -1;  // unknown until asked
};

}  // namespace engine
