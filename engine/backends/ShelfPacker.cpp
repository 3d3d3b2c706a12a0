#include "engine/backends/ShelfPacker.h"

#include <algorithm>

namespace engine::backends {

ShelfPacker::ShelfPacker(int width, int height) : _width(width > 0 ? width : 0), _height(height > 0 ? height : 0) {}

std::optional<PackedRect> ShelfPacker::AllocateIn(Shelf& shelf, int width, int height) {
    for (auto it = shelf.gaps.begin(); it != shelf.gaps.end(); ++it) {
        if (it->width < width) continue;
        PackedRect rect{it->x, shelf.y, width, height};
        it->x += width;
        it->width -= width;
        if (it->width == 0) shelf.gaps.erase(it);
        return rect;
    }
    if (_width - shelf.end < width) return std::nullopt;
    PackedRect rect{shelf.end, shelf.y, width, height};
    shelf.end += width;
    return rect;
}

std::optional<PackedRect> ShelfPacker::Allocate(int width, int height) {
    auto rect = Place(width, height);
    if (rect) {
        ++_count;
        _usedArea += static_cast<long>(width) * height;
    }
    return rect;
}

std::optional<PackedRect> ShelfPacker::Place(int width, int height) {
    if (width <= 0 || height <= 0 || width > _width || height > _height) return std::nullopt;
    const int rounded = (height + HEIGHT_STEP - 1) / HEIGHT_STEP * HEIGHT_STEP;
    // A shelf of about this height first: a short rectangle in a tall shelf wastes the rows below it.
    for (Shelf& shelf : _shelves)
        if (shelf.height >= height && shelf.height <= rounded + rounded / 2)
            if (auto rect = AllocateIn(shelf, width, height)) return rect;
    if (_top + rounded <= _height) {
        _shelves.push_back(Shelf{_top, rounded, 0, {}});
        _top += rounded;
        return AllocateIn(_shelves.back(), width, height);
    }
    // The page is full of shelves: any that is tall enough will do.
    for (Shelf& shelf : _shelves)
        if (shelf.height >= height)
            if (auto rect = AllocateIn(shelf, width, height)) return rect;
    return std::nullopt;
}

void ShelfPacker::Free(const PackedRect& rect) {
    auto it = std::find_if(_shelves.begin(), _shelves.end(), [&](const Shelf& s) { return s.y == rect.y; });
    if (it == _shelves.end() || rect.width <= 0) return;
    Shelf& shelf = *it;
    --_count;
    _usedArea -= static_cast<long>(rect.width) * rect.height;
    // Insert by x and merge with the neighbours.
    auto gap =
        std::lower_bound(shelf.gaps.begin(), shelf.gaps.end(), rect.x, [](const Span& s, int x) { return s.x < x; });
    gap = shelf.gaps.insert(gap, Span{rect.x, rect.width});
    if (gap + 1 != shelf.gaps.end() && gap->x + gap->width == (gap + 1)->x) {
        gap->width += (gap + 1)->width;
        shelf.gaps.erase(gap + 1);
    }
    if (gap != shelf.gaps.begin() && (gap - 1)->x + (gap - 1)->width == gap->x) {
        (gap - 1)->width += gap->width;
        gap = shelf.gaps.erase(gap) - 1;
    }
    // A gap reaching the free end gives its span back to it.
    if (gap->x + gap->width == shelf.end) {
        shelf.end = gap->x;
        shelf.gaps.erase(gap);
    }
    // Empty shelves at the bottom give their rows back.
    while (!_shelves.empty() && _shelves.back().end == 0) {
        _top = _shelves.back().y;
        _shelves.pop_back();
    }
}

}  // namespace engine::backends
