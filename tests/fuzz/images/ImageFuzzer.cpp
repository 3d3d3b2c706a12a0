// Images: the header check and the decoder, then the texture the game makes
// of the pixels (and its grey copy, for small ones).
#include "engine/backends/ImageCodec.h"
#include "engine/render/Texture.h"
#include "tests/fuzz/support/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    std::string error;
    auto image = engine::backends::DecodeImage({data, size}, engine::Texture::MAX_SIDE, error);
    if (!image) return 0;
    bool small = image->width * image->height <= 1 << 20;
    auto texture = engine::Texture::FromPixels(image->width, image->height, std::move(image->rgba), "fuzz");
    if (!texture) __builtin_trap();  // a decoded image must make a texture
    if (small) texture->GrayscaleCopy()->Pixels();
    return 0;
}
