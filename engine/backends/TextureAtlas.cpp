#include "engine/backends/TextureAtlas.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/Texture.h"

namespace engine::backends {

struct TextureAtlas::Page {
    SDL_Texture* texture = nullptr;
    ShelfPacker packer;
};

struct TextureAtlas::Pages {
    std::vector<Page> pages;
};

// The place of one texture: given back to its page when the texture goes.
class TextureAtlas::Slot final : public ITextureHandle {
public:
    Slot(const std::shared_ptr<Pages>& pages, size_t page, PackedRect rect, Placement placement)
        : owner(pages.get()), pages(pages), page(page), rect(rect), placement(placement) {}
    ~Slot() override {
        if (auto alive = pages.lock()) alive->pages[page].packer.Free(rect);
    }
    bool Of(const Pages* atlas) const { return owner == atlas && !pages.expired(); }

    const Pages* owner;
    std::weak_ptr<Pages> pages;
    size_t page;
    PackedRect rect;
    Placement placement;
};

TextureAtlas::TextureAtlas(SDL_Renderer* renderer)
    : _renderer(renderer), _largestPage(MAX_PAGE_SIZE), _pages(std::make_shared<Pages>()) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
        if (info.max_texture_width > 0) _largestPage = std::min(_largestPage, info.max_texture_width);
        if (info.max_texture_height > 0) _largestPage = std::min(_largestPage, info.max_texture_height);
    }
}

TextureAtlas::~TextureAtlas() {
    for (Page& page : _pages->pages)
        if (page.texture) SDL_DestroyTexture(page.texture);
}

int TextureAtlas::PageCount() const {
    return static_cast<int>(_pages->pages.size());
}

bool TextureAtlas::CanHold(const Texture& texture) const {
    return texture.Width() > 0 && texture.Height() > 0 &&
           Fits(_largestPage, _largestPage, texture.Width(), texture.Height());
}

std::optional<TextureAtlas::Placement> TextureAtlas::Place(const Texture& texture) {
    if (auto* slot = dynamic_cast<Slot*>(texture.Handle()); slot && slot->Of(_pages.get())) return slot->placement;
    if (!CanHold(texture)) return std::nullopt;
    const std::vector<uint8_t>& pixels = texture.Pixels();
    if (pixels.empty()) return std::nullopt;  // they cannot be made (logged)
    auto reserved = Reserve(texture.Width(), texture.Height(), pixels.data(), texture.Name());
    if (!reserved) return std::nullopt;
    texture.SetHandle(std::make_unique<Slot>(_pages, reserved->page, reserved->rect, reserved->placement));
    // The page holds the picture now; the texture makes its pixels again if ever they are needed.
    texture.ReleasePixels();
    return reserved->placement;
}

std::optional<TextureAtlas::Placement> TextureAtlas::White() {
    if (_white) return _white;
    const std::vector<uint8_t> white(static_cast<size_t>(WHITE_SIZE) * WHITE_SIZE * 4, 255);
    // Kept for as long as the pages: nothing ever gives it back.
    if (auto reserved = Reserve(WHITE_SIZE, WHITE_SIZE, white.data(), "white")) {
        // Every sample of the block's middle is white, smoothed or not.
        const Rect& uv = reserved->placement.uv;
        _white = Placement{reserved->placement.page, Rect(uv.x + uv.width / 2, uv.y + uv.height / 2, 0, 0)};
    }
    return _white;
}

std::optional<TextureAtlas::Reserved> TextureAtlas::Reserve(int width, int height, const uint8_t* rgba,
                                                            const std::string& name) {
    const int w = width + 2 * PADDING, h = height + 2 * PADDING;
    std::vector<Page>& pages = _pages->pages;
    std::optional<PackedRect> rect;
    size_t index = 0;
    for (; index < pages.size(); ++index) {
        const ShelfPacker& packer = pages[index].packer;
        if (Fits(packer.Width(), packer.Height(), width, height) && (rect = pages[index].packer.Allocate(w, h))) break;
    }
    if (!rect) {
        int pageWidth = _largestPage, pageHeight = _largestPage;
        if (pages.empty()) {
            const int bandWidth = std::min(FIRST_PAGE_WIDTH, _largestPage);
            const int bandHeight = std::min(FIRST_PAGE_HEIGHT, _largestPage);
            if (Fits(bandWidth, bandHeight, width, height)) {
                pageWidth = bandWidth;
                pageHeight = bandHeight;
            }
        }
        SDL_Texture* created =
            SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, pageWidth, pageHeight);
        if (!created) {
            Log::Warning("Renderer: cannot make a {0}x{1} texture page ({2}); '{3}' is drawn on its own", pageWidth,
                         pageHeight, SDL_GetError(), name);
            return std::nullopt;
        }
        pages.push_back(Page{created, ShelfPacker(pageWidth, pageHeight)});
        index = pages.size() - 1;
        rect = pages[index].packer.Allocate(w, h);
        if (!rect) return std::nullopt;
    }
    Page& page = pages[index];
    // The image with its edge pixels repeated once all round.
    std::vector<uint8_t> padded(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const int sy = std::clamp(y - PADDING, 0, height - 1);
        for (int x = 0; x < w; ++x) {
            const int sx = std::clamp(x - PADDING, 0, width - 1);
            std::copy_n(rgba + (static_cast<size_t>(sy) * width + sx) * 4, 4,
                        &padded[(static_cast<size_t>(y) * w + x) * 4]);
        }
    }
    SDL_Rect target{rect->x, rect->y, w, h};
    if (SDL_UpdateTexture(page.texture, &target, padded.data(), w * 4) != 0) {
        Log::Warning("Renderer: cannot copy '{0}' into a texture page ({1}); it is drawn on its own", name,
                     SDL_GetError());
        page.packer.Free(*rect);
        return std::nullopt;
    }
    ++_uploads;
    const float pageWidth = static_cast<float>(page.packer.Width()),
                pageHeight = static_cast<float>(page.packer.Height());
    Placement placement{
        page.texture,
        Rect(static_cast<float>(rect->x + PADDING) / pageWidth, static_cast<float>(rect->y + PADDING) / pageHeight,
             static_cast<float>(width) / pageWidth, static_cast<float>(height) / pageHeight)};
    return Reserved{index, *rect, placement};
}

}  // namespace engine::backends
