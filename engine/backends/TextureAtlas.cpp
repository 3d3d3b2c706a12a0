#include "engine/backends/TextureAtlas.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/Texture.h"

namespace engine::backends {

struct TextureAtlas::Page {
    SDL_Texture* texture = nullptr;
    ShelfPacker packer;
    std::vector<Slot*> slots;  // what is placed in it, but the white block
};

struct TextureAtlas::Pages {
    std::vector<Page> pages;
};

// The place of one texture: given back to its page when the texture goes.
// It lives in the texture's handle, so its texture outlives it.
class TextureAtlas::Slot final : public ITextureHandle {
public:
    Slot(const std::shared_ptr<Pages>& pages, size_t page, PackedRect rect, const Texture& texture)
        : owner(pages.get()), pages(pages), page(page), rect(rect), texture(texture) {
        pages->pages[page].slots.push_back(this);
    }
    ~Slot() override {
        if (auto alive = pages.lock()) {
            Page& at = alive->pages[page];
            at.packer.Free(rect);
            at.slots.erase(std::find(at.slots.begin(), at.slots.end(), this));
        }
    }
    bool Of(const Pages* atlas) const { return owner == atlas && !pages.expired(); }

    const Pages* owner;
    std::weak_ptr<Pages> pages;
    size_t page;
    PackedRect rect;
    const Texture& texture;
};

TextureAtlas::TextureAtlas(SDL_Renderer* renderer, std::function<void()> beforeRepacking)
    : _renderer(renderer),
      _beforeRepacking(std::move(beforeRepacking)),
      _largestPage(MAX_PAGE_SIZE),
      _pages(std::make_shared<Pages>()) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
        if (info.max_texture_width > 0) _largestPage = std::min(_largestPage, info.max_texture_width);
        if (info.max_texture_height > 0) _largestPage = std::min(_largestPage, info.max_texture_height);
    }
}

TextureAtlas::~TextureAtlas() {
    for (Page& page : _pages->pages)
        if (page.texture) SDL_DestroyTexture(page.texture);
    if (_unbinder) SDL_DestroyTexture(_unbinder);
}

void TextureAtlas::LetGoOfDestroyedTextures() {
    if (!_unbinder) {
        _unbinder = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
        if (!_unbinder) return;
        const uint8_t clear[4] = {0, 0, 0, 0};
        SDL_UpdateTexture(_unbinder, nullptr, clear, 4);
        SDL_SetTextureBlendMode(_unbinder, SDL_BLENDMODE_BLEND);
    }
    // A triangle of no area, transparent: it draws nothing, but binds another texture in the last one's place.
    const SDL_Vertex point{{0, 0}, {0, 0, 0, 0}, {0, 0}};
    const SDL_Vertex nothing[3] = {point, point, point};
    SDL_RenderGeometry(_renderer, _unbinder, nothing, 3, nullptr, 0);
    SDL_RenderFlush(_renderer);
}

int TextureAtlas::PageCount() const {
    return static_cast<int>(_pages->pages.size());
}

size_t TextureAtlas::PageBytes() const {
    size_t bytes = 0;
    for (const Page& page : _pages->pages)
        if (page.texture)
            bytes += static_cast<size_t>(page.packer.Width()) * static_cast<size_t>(page.packer.Height()) * 4;
    return bytes;
}

bool TextureAtlas::CanHold(const Texture& texture) const {
    return texture.Width() > 0 && texture.Height() > 0 &&
           Fits(_largestPage, _largestPage, texture.Width(), texture.Height());
}

bool TextureAtlas::Holds(const Texture& texture) const {
    auto* slot = dynamic_cast<Slot*>(texture.Handle());
    return slot && slot->Of(_pages.get());
}

std::optional<TextureAtlas::Placement> TextureAtlas::PlacementOf(size_t page, const PackedRect& rect) const {
    const Page& at = _pages->pages[page];
    if (!at.texture) return std::nullopt;
    const float width = static_cast<float>(at.packer.Width()), height = static_cast<float>(at.packer.Height());
    return Placement{at.texture,
                     Rect(static_cast<float>(rect.x + PADDING) / width, static_cast<float>(rect.y + PADDING) / height,
                          static_cast<float>(rect.width - 2 * PADDING) / width,
                          static_cast<float>(rect.height - 2 * PADDING) / height)};
}

std::optional<TextureAtlas::Placement> TextureAtlas::Place(const Texture& texture) {
    if (auto* slot = dynamic_cast<Slot*>(texture.Handle()); slot && slot->Of(_pages.get()))
        return PlacementOf(slot->page, slot->rect);
    if (!CanHold(texture)) return std::nullopt;
    const std::vector<uint8_t>& pixels = texture.Pixels();
    if (pixels.empty()) return std::nullopt;  // they cannot be made (logged)
    auto reserved = Reserve(texture.Width(), texture.Height(), pixels.data(), texture.Name());
    if (!reserved) return std::nullopt;
    texture.SetHandle(std::make_unique<Slot>(_pages, reserved->page, reserved->rect, texture));
    // The page holds the picture now; the texture makes its pixels again if ever they are needed.
    texture.ReleasePixels();
    return PlacementOf(reserved->page, reserved->rect);
}

namespace {

std::vector<uint8_t> WhiteBlock() {
    return std::vector<uint8_t>(static_cast<size_t>(TextureAtlas::WHITE_SIZE) * TextureAtlas::WHITE_SIZE * 4, 255);
}

}  // namespace

std::optional<TextureAtlas::Placement> TextureAtlas::White() {
    if (!_white) {
        // Kept for as long as the pages: nothing ever gives it back.
        _white = Reserve(WHITE_SIZE, WHITE_SIZE, WhiteBlock().data(), "white");
        if (!_white) return std::nullopt;
    }
    auto block = PlacementOf(_white->page, _white->rect);
    if (!block) return std::nullopt;
    // Every sample of the block's middle is white, smoothed or not.
    return Placement{block->page, Rect(block->uv.x + block->uv.width / 2, block->uv.y + block->uv.height / 2, 0, 0)};
}

std::optional<PackedRect> TextureAtlas::Repack(size_t index, int width, int height) {
    Page& page = _pages->pages[index];
    if (!page.texture) return std::nullopt;
    // What the page holds (the white block included) and the newcomer, tallest first.
    struct Item {
        PackedRect* rect;  // null: the newcomer
        int width, height;
    };
    std::vector<Item> items;
    for (Slot* slot : page.slots) items.push_back({&slot->rect, slot->rect.width, slot->rect.height});
    if (_white && _white->page == index) items.push_back({&_white->rect, _white->rect.width, _white->rect.height});
    items.push_back({nullptr, width, height});
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.height != b.height ? a.height > b.height : a.width > b.width;
    });
    long area = 0;
    for (const Item& item : items) area += static_cast<long>(item.width) * item.height;
    const int pageWidth = page.packer.Width();
    int pageHeight = std::min(FIRST_PAGE_HEIGHT, _largestPage);
    while (pageHeight < _largestPage && (pageHeight < items.front().height ||
                                         area * 100 > static_cast<long>(pageWidth) * pageHeight * REPACK_FILL_PERCENT))
        pageHeight = std::min(pageHeight * 2, _largestPage);
    // The smallest height from there that takes them all.
    std::vector<PackedRect> places;
    std::optional<ShelfPacker> packer;
    while (true) {
        packer.emplace(pageWidth, pageHeight);
        places.clear();
        for (const Item& item : items) {
            auto place = packer->Allocate(item.width, item.height);
            if (!place) break;
            places.push_back(*place);
        }
        if (places.size() == items.size()) break;
        if (pageHeight >= _largestPage) return std::nullopt;
        pageHeight = std::min(pageHeight * 2, _largestPage);
    }
    if (_beforeRepacking) _beforeRepacking();
    // The old texture goes before the new one is made, so the two never take memory at once.
    SDL_DestroyTexture(page.texture);
    LetGoOfDestroyedTextures();
    page.texture =
        SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, pageWidth, pageHeight);
    if (!page.texture) {
        Log::Error("Renderer: cannot make a {0}x{1} texture page ({2}); the pictures it held are drawn on their own",
                   pageWidth, pageHeight, SDL_GetError());
        // Their places are given up: each is placed again, or drawn alone, when next drawn.
        while (!page.slots.empty()) page.slots.back()->texture.SetHandle(nullptr);
        if (_white && _white->page == index) _white.reset();
        return std::nullopt;
    }
    PackedRect newcomer;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].rect)
            *items[i].rect = places[i];
        else
            newcomer = places[i];
    }
    // Free's bookkeeping follows the new places: the newcomer's is taken by the caller.
    page.packer = std::move(*packer);
    Refill(index);
    return newcomer;
}

void TextureAtlas::Refill(size_t index) {
    Page& page = _pages->pages[index];
    // A bounded lot decoded at a time.
    std::vector<const Texture*> lot, lost;
    const std::vector<Slot*>& slots = page.slots;
    for (size_t next = 0; next < slots.size();) {
        lot.clear();
        size_t lotBytes = 0, end = next;
        for (; end < slots.size() && (lot.empty() || lotBytes < REFILL_LOT_BYTES); ++end) {
            lot.push_back(&slots[end]->texture);
            lotBytes += static_cast<size_t>(slots[end]->texture.Width()) * slots[end]->texture.Height() * 4;
        }
        Texture::MakePixels(lot);
        for (; next < end; ++next) {
            const Slot& slot = *slots[next];
            const std::vector<uint8_t>& pixels = slot.texture.Pixels();
            if (pixels.empty() || !Upload(page, slot.rect, slot.texture.Width(), slot.texture.Height(), pixels.data(),
                                          slot.texture.Name()))
                lost.push_back(&slot.texture);
            slot.texture.ReleasePixels();
        }
    }
    // A picture that cannot come back gives its place up (and is drawn on its own, if it can be).
    for (const Texture* texture : lost) texture->SetHandle(nullptr);
    if (_white && _white->page == index)
        Upload(page, _white->rect, WHITE_SIZE, WHITE_SIZE, WhiteBlock().data(), "white");
}

bool TextureAtlas::Upload(Page& page, const PackedRect& rect, int width, int height, const uint8_t* rgba,
                          const std::string& name) {
    const int w = width + 2 * PADDING, h = height + 2 * PADDING;
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    // The image with its edge pixels repeated once all round, copied in a band of rows at a time: a whole padded
    // copy of a large picture would stand beside its decoded pixels and the page.
    const int bandRows = UploadBandRows(width, height);
    std::vector<uint8_t> band(rowBytes * bandRows);
    for (int top = 0; top < h; top += bandRows) {
        const int rows = std::min(bandRows, h - top);
        for (int y = top; y < top + rows; ++y) {
            const uint8_t* source = rgba + static_cast<size_t>(std::clamp(y - PADDING, 0, height - 1)) * width * 4;
            uint8_t* row = &band[static_cast<size_t>(y - top) * rowBytes];
            for (int x = 0; x < PADDING; ++x) {
                std::copy_n(source, 4, row + static_cast<size_t>(x) * 4);
                std::copy_n(source + static_cast<size_t>(width - 1) * 4, 4,
                            row + static_cast<size_t>(PADDING + width + x) * 4);
            }
            std::copy_n(source, static_cast<size_t>(width) * 4, row + static_cast<size_t>(PADDING) * 4);
        }
        SDL_Rect target{rect.x, rect.y + top, w, rows};
        if (SDL_UpdateTexture(page.texture, &target, band.data(), w * 4) != 0) {
            Log::Warning("Renderer: cannot copy '{0}' into a texture page ({1}); it is drawn on its own", name,
                         SDL_GetError());
            return false;
        }
    }
    ++_uploads;
    return true;
}

int TextureAtlas::UploadBandRows(int width, int height) {
    const size_t rowBytes = static_cast<size_t>(width + 2 * PADDING) * 4;
    const int fit = static_cast<int>(std::max<size_t>(1, UPLOAD_BAND_BYTES / rowBytes));
    return std::min(fit, height + 2 * PADDING);
}

int TextureAtlas::NewPageHeight(int rows) const {
    int pageHeight = std::min(FIRST_PAGE_HEIGHT, _largestPage);
    while (pageHeight < rows && pageHeight < _largestPage) pageHeight = std::min(pageHeight * 2, _largestPage);
    return pageHeight;
}

void TextureAtlas::MakeFirstPage(int rows) {
    if (!_pages->pages.empty()) return;
    const int pageHeight = NewPageHeight(rows + 2 * PADDING);
    // When it cannot be made now, the first picture placed tries again and says why.
    if (SDL_Texture* created =
            SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, _largestPage, pageHeight))
        _pages->pages.push_back(Page{created, ShelfPacker(_largestPage, pageHeight), {}});
}

std::optional<TextureAtlas::Reserved> TextureAtlas::Reserve(int width, int height, const uint8_t* rgba,
                                                            const std::string& name) {
    const int w = width + 2 * PADDING, h = height + 2 * PADDING;
    std::vector<Page>& pages = _pages->pages;
    std::optional<PackedRect> rect;
    size_t index = 0;
    // Room in a page as it is, else in one packed again, else in a new page.
    for (; index < pages.size(); ++index)
        if (pages[index].texture && (rect = pages[index].packer.Allocate(w, h))) break;
    if (!rect)
        for (index = 0; index < pages.size(); ++index)
            if ((rect = Repack(index, w, h))) break;
    if (!rect) {
        const int pageWidth = _largestPage, pageHeight = NewPageHeight(h);
        SDL_Texture* created =
            SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, pageWidth, pageHeight);
        if (!created) {
            Log::Warning("Renderer: cannot make a {0}x{1} texture page ({2}); '{3}' is drawn on its own", pageWidth,
                         pageHeight, SDL_GetError(), name);
            return std::nullopt;
        }
        pages.push_back(Page{created, ShelfPacker(pageWidth, pageHeight), {}});
        index = pages.size() - 1;
        rect = pages[index].packer.Allocate(w, h);
        if (!rect) return std::nullopt;
    }
    if (!Upload(pages[index], *rect, width, height, rgba, name)) {
        pages[index].packer.Free(*rect);
        return std::nullopt;
    }
    return Reserved{index, *rect};
}

}  // namespace engine::backends
