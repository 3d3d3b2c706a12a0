#pragma once
// Places rectangles in a page of fixed size, in shelves: rows as tall as
// the first rectangle put in them (rounded up a little so similar heights
// share), filled left to right. A freed rectangle leaves a gap in its shelf
// that later rectangles of that shelf's height reuse, and an emptied shelf
// at the bottom gives its rows back, so a stream of text lines coming and
// going keeps finding room instead of filling the page.
#include <optional>
#include <vector>

namespace engine::backends {

struct PackedRect {
    int x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const PackedRect&) const = default;
};

class ShelfPacker {
public:
    static constexpr int HEIGHT_STEP = 4;  // shelf heights are multiples of this

    ShelfPacker(int width, int height);

    // Room for a width x height rectangle, or nothing when the page is full.
    std::optional<PackedRect> Allocate(int width, int height);
    // Gives back a rectangle Allocate returned.
    void Free(const PackedRect& rect);

    int Width() const { return _width; }
    int Height() const { return _height; }
    // Rows used by shelves, from the top.
    int UsedHeight() const { return _top; }
    // Rectangles allocated and not freed.
    int Count() const { return _count; }
    // Their pixels.
    long UsedArea() const { return _usedArea; }

private:
    struct Span {
        int x, width;
    };
    struct Shelf {
        int y, height;
        int end = 0;             // everything right of this is free
        std::vector<Span> gaps;  // freed spans left of `end`, by x
    };

    std::optional<PackedRect> Place(int width, int height);
    std::optional<PackedRect> AllocateIn(Shelf& shelf, int width, int height);

    int _width, _height;
    int _top = 0;
    int _count = 0;
    long _usedArea = 0;
    std::vector<Shelf> _shelves;  // by y
};

}  // namespace engine::backends
