#pragma once
// Shared pages that small textures are copied into when they are first
// drawn, so that quads of different images (and text lines, and plain
// colour quads, which use a white block of the first page) can go to the
// renderer in one submission. Each placed image keeps a one-pixel copy of
// its edge around it, so smooth scaling never picks up a neighbour; it goes
// in a band of rows at a time, so no padded copy of a large picture is ever
// held whole. A texture remembers its place through its back-end handle and
// gives it back when it goes. Private to the back-end.
//
// A page is as wide as the renderer allows (up to the maximum) and starts
// FIRST_PAGE_HEIGHT rows high. When a picture finds no room in it the page is
// packed again: everything it holds, tallest first, into a texture of the
// height that needs (the same, smaller when much has gone, twice as tall when
// it is full), each picture copied in again from its texture (decoded again,
// a bounded lot at a time), the old texture given up before the new one is
// made. So memory follows what is placed, holes left by a level that has gone
// are closed up, and the GPU never holds a page twice. Heights stay powers of
// two, so every place in a page is exact in texture coordinates.
#include <SDL.h>

#include <cstdint>
#include <functional>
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
    static constexpr int FIRST_PAGE_HEIGHT = 512;
    static constexpr int MAX_PAGE_SIZE = 2048;
    static constexpr int WHITE_SIZE = 4;  // the white block for colour quads
    // Pictures decoded at a time while a page is packed again.
    static constexpr size_t REFILL_LOT_BYTES = size_t{1} << 20;
    // A page is packed again at its own height only while what it would hold
    // leaves at least a quarter of it free; fuller, it doubles.
    static constexpr long REPACK_FILL_PERCENT = 75;
    // A picture goes into its page a band of rows at a time, its edges
    // repeated, through a copy of at most this many bytes (one row at the
    // least): small enough to come from the heap, not a mapping of its own.
    static constexpr size_t UPLOAD_BAND_BYTES = size_t{128} << 10;

    struct Placement {
        SDL_Texture* page = nullptr;
        Rect uv;  // the image's part of the page, 0..1
    };

    // `beforeRepacking` is called before a page's texture is replaced:
    // whatever still samples the old one must be drawn first.
    TextureAtlas(SDL_Renderer* renderer, std::function<void()> beforeRepacking = {});
    ~TextureAtlas();
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    // Whether an image goes into a page of that size: at most half as wide
    // and half as high; larger ones are drawn on their own.
    static bool Fits(int pageWidth, int pageHeight, int width, int height) {
        return width <= pageWidth / 2 && height <= pageHeight / 2;
    }
    int PageCount() const;
    // Bytes of the pages' pixels (RGBA8) on the GPU.
    size_t PageBytes() const;
    // Whether the texture goes into a page (else it is drawn on its own).
    bool CanHold(const Texture& texture) const;
    // Whether it is in one now.
    bool Holds(const Texture& texture) const;

    // Where the texture's pixels are, copying them in on the first call.
    // Nothing for an image too large, or when no page can be made.
    std::optional<Placement> Place(const Texture& texture);
    // The white block, for quads of colour alone.
    std::optional<Placement> White();
    // Makes the first page now, tall enough for pictures of `rows` rows, when
    // there is none yet: making a texture takes a GL driver a while, which the
    // back-end spends decoding the pictures that go in.
    void MakeFirstPage(int rows);
    // Rows of a width x height picture (padding included) copied into a page at a time.
    static int UploadBandRows(int width, int height);
    // Pixel copies into pages so far.
    uint64_t Uploads() const { return _uploads; }

private:
    struct Page;
    struct Pages;
    class Slot;
    struct Reserved {
        size_t page;
        PackedRect rect;  // padding included
    };

    // Room in a page (growing one, or a new one, if need be) for a width x
    // height image, with `rgba` copied in, edges repeated; nothing on
    // failure (logged).
    std::optional<Reserved> Reserve(int width, int height, const uint8_t* rgba, const std::string& name);
    // The height of a new page for something `rows` rows tall (padding included).
    int NewPageHeight(int rows) const;
    // Packs the page again with room for one more width x height picture;
    // its place, or nothing when the page cannot hold it (then nothing moved).
    std::optional<PackedRect> Repack(size_t page, int width, int height);
    // Copies every picture of the page into its (new) texture at its place.
    void Refill(size_t page);
    // A GL driver keeps a destroyed texture's memory while the texture is
    // still bound from the last draw; drawing nothing with another one lets it go.
    void LetGoOfDestroyedTextures();
    // Copies a width x height image into the page at `rect` (padding
    // included), its edges repeated; false (logged) when it cannot.
    bool Upload(Page& page, const PackedRect& rect, int width, int height, const uint8_t* rgba,
                const std::string& name);
    // Where a rectangle of a page is now, in the page's texture coordinates.
    std::optional<Placement> PlacementOf(size_t page, const PackedRect& rect) const;

    SDL_Renderer* _renderer;
    std::function<void()> _beforeRepacking;
    int _largestPage;
    std::shared_ptr<Pages> _pages;  // slots of placed textures point here, weakly
    std::optional<Reserved> _white;
    SDL_Texture* _unbinder = nullptr;  // 1x1, for LetGoOfDestroyedTextures
    uint64_t _uploads = 0;
};

}  // namespace engine::backends
