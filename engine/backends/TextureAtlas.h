#pragma once
// Shared pages that small textures are copied into when they are first
// drawn, so that quads of different images (and text lines, and plain
// colour quads, which use a white block of the first page) can go to the
// renderer in one submission. Each placed image keeps a one-pixel copy of
// its edge around it, so smooth scaling never picks up a neighbour. A
// texture remembers its place through its back-end handle and gives it back
// when it goes. Private to the back-end.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/backends/ShelfPacker.h"
#include "engine/math/Rect.h"

namespace engine {
class Texture;
}

namespace engine::backends {

class TextureAtlas {
public:
    static constexpr int PADDING = 1;  // copied edge pixels on each side
    // The first page is a band, wide enough for long lines of text and a
    // screen's worth of interface images at a quarter of a square page's
    // memory; the pages after it are square, as large as the renderer allows
    // up to the maximum.
    static constexpr int FIRST_PAGE_WIDTH = 2048;
    static constexpr int FIRST_PAGE_HEIGHT = 512;
    static constexpr int MAX_PAGE_SIZE = 2048;
    static constexpr int WHITE_SIZE = 4;  // the white block for colour quads

    struct Placement {
        SDL_Texture* page = nullptr;
        Rect uv;  // the image's part of the page, 0..1
    };

    explicit TextureAtlas(SDL_Renderer* renderer);
    ~TextureAtlas();
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    // Whether an image goes into a page of that size: at most half as wide
    // and half as high; larger ones are drawn on their own.
    static bool Fits(int pageWidth, int pageHeight, int width, int height) {
        return width <= pageWidth / 2 && height <= pageHeight / 2;
    }
    int PageCount() const;
    // Whether the texture goes into a page (else it is drawn on its own).
    bool CanHold(const Texture& texture) const;

    // Where the texture's pixels are, copying them in on the first call.
    // Nothing for an image too large, or when no page can be made.
    std::optional<Placement> Place(const Texture& texture);
    // The white block, for quads of colour alone.
    std::optional<Placement> White();
    // Pixel copies into pages so far.
    uint64_t Uploads() const { return _uploads; }

private:
    struct Page;
    struct Pages;
    class Slot;
    struct Reserved {
        size_t page;
        PackedRect rect;  // padding included
        Placement placement;
    };

    // Room in a page (a new one if need be) for a width x height image,
    // with `rgba` copied in, edges repeated; nothing on failure (logged).
    std::optional<Reserved> Reserve(int width, int height, const uint8_t* rgba, const std::string& name);

    SDL_Renderer* _renderer;
    int _largestPage;
    std::shared_ptr<Pages> _pages;  // slots of placed textures point here, weakly
    std::optional<Placement> _white;
    uint64_t _uploads = 0;
};

}  // namespace engine::backends
