#include "engine/render/Sprite.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {

bool ReadFloats(const nlohmann::json& j, const char* key, size_t count, float* out, const std::string& file) {
    if (!j.contains(key)) return false;
    const auto& v = j[key];
    if (!v.is_array() || v.size() != count ||
        !std::all_of(v.begin(), v.end(), [](const nlohmann::json& x) { return x.is_number(); })) {
        Log::Error("{0}: field '{1}' must be an array of {2} numbers, got {3}", file, key, count, v.dump());
        return false;
    }
    for (size_t i = 0; i < count; ++i) out[i] = v[i].get<float>();
    return true;
}

// Applies images/foo.sprite.json over the whole-texture sprite.
void ApplySidecar(Sprite& sprite, const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    std::string name = file.string();
    if (j.is_discarded() || !j.is_object()) {
        Log::Error("{0}: not a JSON object; the whole image is used", name);
        return;
    }
    float r[4];
    if (ReadFloats(j, "rect", 4, r, name)) {
        float tw = static_cast<float>(sprite.texture->Width()), th = static_cast<float>(sprite.texture->Height());
        if (r[0] < 0 || r[1] < 0 || r[2] <= 0 || r[3] <= 0 || r[0] + r[2] > tw || r[1] + r[3] > th)
            Log::Error(
                "{0}: field 'rect' [{1}, {2}, {3}, {4}] is outside the "
                "{5}x{6} image; the whole image is used",
                name, r[0], r[1], r[2], r[3], tw, th);
        else
            sprite.rect = Rect(r[0], r[1], r[2], r[3]);
    }
    float p[2];
    if (ReadFloats(j, "pivot", 2, p, name)) sprite.pivot = Vector2(p[0], p[1]);
    float b[4];
    if (ReadFloats(j, "border", 4, b, name)) sprite.border = SpriteBorder{b[0], b[1], b[2], b[3]};
    if (j.contains("pixelsPerUnit")) {
        const auto& v = j["pixelsPerUnit"];
        if (v.is_number() && v.get<float>() > 0)
            sprite.pixelsPerUnit = v.get<float>();
        else
            Log::Error("{0}: field 'pixelsPerUnit' must be a positive number, got {1}", name, v.dump());
    }
}

std::shared_ptr<void> LoadSpriteResource(const std::filesystem::path& base, std::string_view resourcePath) {
    auto texture = Resources::Load<Texture>(resourcePath);
    if (!texture) return nullptr;
    auto sprite = Sprite::Create(texture);
    sprite->name = std::string(resourcePath);
    if (auto sidecar = Resources::FindFile(base, {".sprite.json"})) ApplySidecar(*sprite, *sidecar);
    return sprite;
}

const bool g_loaderRegistered = (Resources::RegisterLoader<Sprite>(LoadSpriteResource), true);

}  // namespace

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, float pixelsPerUnit) {
    Rect whole = texture ? Rect(0, 0, texture->Size().x, texture->Size().y) : Rect();
    return Create(std::move(texture), whole, {0.5f, 0.5f}, pixelsPerUnit);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot, float pixelsPerUnit,
                                       SpriteBorder border) {
    (void)g_loaderRegistered;
    auto sprite = std::make_shared<Sprite>();
    sprite->name = texture ? texture->Name() : std::string();
    sprite->texture = std::move(texture);
    sprite->rect = rect;
    sprite->pivot = pivot;
    sprite->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : DEFAULT_PIXELS_PER_UNIT;
    sprite->border = border;
    return sprite;
}

Rect Sprite::UVRect() const {
    if (!texture || texture->Width() <= 0 || texture->Height() <= 0) return Rect(0, 0, 1, 1);
    float tw = static_cast<float>(texture->Width()), th = static_cast<float>(texture->Height());
    return Rect(rect.x / tw, rect.y / th, rect.width / tw, rect.height / th);
}

}  // namespace engine
