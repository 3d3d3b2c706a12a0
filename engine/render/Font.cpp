#include "engine/render/Font.h"

#include <algorithm>
#include <atomic>

#include "engine/backends/TtfFace.h"
#include "engine/base/Log.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {

std::atomic<uint64_t> g_rasterized{0};

constexpr const char* SYSTEM_FONT_DIR = "/usr/share/fonts/truetype/dejavu/";

std::shared_ptr<void> LoadFontResource(const std::filesystem::path& base, std::string_view resourcePath) {
    if (auto file = Resources::FindFile(base, {".ttf", ".otf"})) return Font::LoadFile(*file);
    std::error_code ec;
    if (std::filesystem::is_regular_file(base, ec)) return Font::LoadFile(base);  // "fonts/Face.ttf"
    std::string name = std::filesystem::path(std::string(resourcePath)).filename().string();
    if (name == "Default") return Font::Default();
    std::filesystem::path system = std::filesystem::path(SYSTEM_FONT_DIR) / (name + ".ttf");
    if (std::filesystem::is_regular_file(system, ec)) return Font::LoadFile(system);
    return nullptr;
}

const bool g_loaderRegistered = (Resources::RegisterLoader<Font>(LoadFontResource), true);

}  // namespace

Font::Font(PrivateTag, std::unique_ptr<backends::TtfFace> face, std::string name)
    : _face(std::move(face)), _name(std::move(name)) {
    (void)g_loaderRegistered;
}

Font::~Font() = default;

std::shared_ptr<Font> Font::LoadFile(const std::filesystem::path& file) {
    std::string error;
    auto face = backends::TtfFace::Open(file, error);
    if (!face) {
        Log::Error("Font: cannot read font '{0}': {1}", file.string(), error);
        return nullptr;
    }
    return std::make_shared<Font>(PrivateTag{}, std::move(face), file.stem().string());
}

std::shared_ptr<Font> Font::Default() {
    static const std::shared_ptr<Font> font = LoadFile(DEFAULT_FONT_FILE);
    return font;
}

namespace {
int HeldSize(int pixelSize) {
    return std::clamp(pixelSize, 1, Font::MAX_PIXEL_SIZE);
}
}  // namespace

Vector2 Font::Measure(std::string_view text, int pixelSize) const {
    return _face->Measure(text, HeldSize(pixelSize));
}

float Font::LineHeight(int pixelSize) const {
    return _face->LineSkip(HeldSize(pixelSize));
}

float Font::Ascent(int pixelSize) const {
    return _face->Ascent(HeldSize(pixelSize));
}

std::vector<std::string> Font::WrapLines(std::string_view text, int pixelSize, float maxWidth) const {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        std::string_view paragraph =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (maxWidth <= 0) {
            lines.emplace_back(paragraph);
        } else {
            std::string line;
            bool any = false;
            size_t pos = 0;
            while (pos <= paragraph.size()) {
                size_t space = paragraph.find(' ', pos);
                if (space == std::string_view::npos) space = paragraph.size();
                std::string_view word = paragraph.substr(pos, space - pos);
                pos = space + 1;
                if (word.empty()) continue;  // runs of spaces collapse at a break
                std::string candidate = any ? line + " " + std::string(word) : std::string(word);
                if (!any || Measure(candidate, pixelSize).x <= maxWidth) {
                    line = std::move(candidate);
                } else {
                    lines.push_back(std::move(line));
                    line = std::string(word);
                }
                any = true;
            }
            lines.push_back(std::move(line));
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

std::shared_ptr<Texture> Font::RenderText(std::string_view text, int pixelSize) {
    if (text.empty()) return nullptr;
    pixelSize = HeldSize(pixelSize);
    auto key = std::make_pair(pixelSize, std::string(text));
    if (auto it = _cache.find(key); it != _cache.end()) return it->second;

    std::string error;
    auto image = _face->Rasterize(text, pixelSize, error);
    if (!image) {
        Log::Error("Font '{0}': cannot render \"{1}\" at {2} px: {3}", _name, text, pixelSize, error);
        return nullptr;
    }
    ++g_rasterized;
    auto texture = Texture::FromPixels(image->width, image->height, std::move(image->rgba), "text:" + key.second);
    if (_cache.size() >= CACHE_LIMIT) {
        // Lines nobody shows any more go first; shown ones stay cached.
        for (auto it = _cache.begin(); it != _cache.end();)
            it = it->second.use_count() == 1 ? _cache.erase(it) : std::next(it);
    }
    _cache.emplace(std::move(key), texture);
    return texture;
}

uint64_t Font::RasterizedCount() {
    return g_rasterized.load();
}

}  // namespace engine
