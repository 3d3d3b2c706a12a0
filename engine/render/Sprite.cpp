/*
 * Builds sprites from textures and makes them loadable by resource path. The registered loader
 * loads the texture under the same path, wraps the whole image in a sprite, then lets an optional
 * sidecar override single settings. A sidecar setting that fails its check is logged and leaves
 * the default standing, so a bad sidecar still gives a usable sprite; the load returns null only
 * when the texture does. Both Create overloads end in the longer one, which settles the name and
 * the scale.
 */
#include "engine/render/Sprite.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/resources/ContentError.h"
#include "engine/resources/JsonDocument.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {

// A sidecar's numbers are pixels or fractions of a picture at most a few thousand pixels wide.
constexpr float MAX_SIDECAR_VALUE = 100'000;

// False covers both a missing key and a malformed value, but only the malformed one is logged,
// since every sidecar field is optional. `out` is written only after the whole array has passed,
// so a caller never sees half of it.
bool ReadFloats(const JsonDocument& document, const char* key, size_t count, float* out) {
    const auto& j = document.Root();
    auto it = j.find(key);
    if (it == j.end()) return false;
    const auto& v = *it;
    // The range is tested as a double, before narrowing: a number such as 1e300 is refused here
    // and never reaches the conversion to float.
    auto inRange = [](const nlohmann::json& x) {
        return x.is_number() && std::fabs(x.get<double>()) <= MAX_SIDECAR_VALUE;
    };
    if (!v.is_array() || v.size() != count || !std::all_of(v.begin(), v.end(), inRange)) {
        Log::Error("{0}: field '{1}' must be an array of {2} numbers within +-{3}, got {4}", document.Where(&v), key,
                   count, MAX_SIDECAR_VALUE, DescribeJson(v));
        return false;
    }
    for (size_t i = 0; i < count; ++i) out[i] = v[i].get<float>();
    return true;
}

// Applies images/foo.sprite.json over the whole-texture sprite.
void ApplySidecar(Sprite& sprite, const std::filesystem::path& file) {
    ContentError error;
    auto document = JsonDocument::Load(file, error);
    // Any JSON value can be a valid document, so a root such as [1] parses and has to be turned
    // away here.
    if (!document || !document->Root().is_object()) {
        Log::Error("{0}; the whole image is used",
                   document ? document->Where(&document->Root()) + ": not a JSON object" : error.ToString());
        return;
    }
    const auto& j = document->Root();
    float r[4];
    if (ReadFloats(*document, "rect", 4, r)) {
        float tw = static_cast<float>(sprite.texture->Width()), th = static_cast<float>(sprite.texture->Height());
        // The far edges count too: on a 64 pixel wide image, x 10 with width 60 ends at 70 and is
        // refused. Only the rect is dropped then; the other fields are still read.
        if (r[0] < 0 || r[1] < 0 || r[2] <= 0 || r[3] <= 0 || r[0] + r[2] > tw || r[1] + r[3] > th)
            Log::Error(
                "{0}: field 'rect' [{1}, {2}, {3}, {4}] is outside the "
                "{5}x{6} image; the whole image is used",
                document->Where(&j["rect"]), r[0], r[1], r[2], r[3], tw, th);
        else
            sprite.rect = Rect(r[0], r[1], r[2], r[3]);
    }
    float p[2];
    // The pivot is not held to 0..1, so a sprite can turn about a point outside its region.
    if (ReadFloats(*document, "pivot", 2, p)) sprite.pivot = Vector2(p[0], p[1]);
    float b[4];
    if (ReadFloats(*document, "border", 4, b)) {
        if (std::any_of(b, b + 4, [](float x) { return x < 0; }))
            Log::Error("{0}: field 'border' must not be negative", document->Where(&j["border"]));
        else
            sprite.border = SpriteBorder{b[0], b[1], b[2], b[3]};
    }
    // WorldSize divides by this value, hence a lower limit above zero.
    if (auto it = j.find("pixelsPerUnit"); it != j.end()) {
        const auto& v = *it;
        if (v.is_number() && v.get<double>() >= 0.001 && v.get<double>() <= MAX_SIDECAR_VALUE)
            sprite.pixelsPerUnit = v.get<float>();
        else
            Log::Error("{0}: field 'pixelsPerUnit' must be a number from 0.001 to {1}, got {2}", document->Where(&v),
                       MAX_SIDECAR_VALUE, DescribeJson(v));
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

// The comma expression registers the loader while the program's statics are initialised, and
// yields true just to have a value to store.
const bool g_loaderRegistered = (Resources::RegisterLoader<Sprite>(LoadSpriteResource), true);

}  // namespace

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, float pixelsPerUnit) {
    // The size is taken before the pointer is moved into the call below. A null texture gives a
    // default Rect.
    Rect whole = texture ? Rect(0, 0, texture->Size().x, texture->Size().y) : Rect();
    return Create(std::move(texture), whole, {0.5f, 0.5f}, pixelsPerUnit);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot, float pixelsPerUnit,
                                       SpriteBorder border) {
    (void)g_loaderRegistered;
    auto sprite = std::make_shared<Sprite>();
    // The name must be copied before the next line moves the pointer away.
    sprite->name = texture ? texture->Name() : std::string();
    sprite->texture = std::move(texture);
    sprite->rect = rect;
    sprite->pivot = pivot;
    // Zero, negative and NaN all fail the comparison and fall back to the default.
    sprite->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : DEFAULT_PIXELS_PER_UNIT;
    sprite->border = border;
    return sprite;
}

// Rect and UVs both start at the top left, so dividing by the texture size is enough and nothing
// is flipped. A 32x16 region at (64, 0) of a 128x64 texture gives (0.5, 0, 0.25, 0.25). Without a
// usable texture size the full range is returned, which avoids dividing by zero.
Rect Sprite::UVRect() const {
    if (!texture || texture->Width() <= 0 || texture->Height() <= 0) return Rect(0, 0, 1, 1);
    float tw = static_cast<float>(texture->Width()), th = static_cast<float>(texture->Height());
    return Rect(rect.x / tw, rect.y / th, rect.width / tw, rect.height / th);
}

}  // namespace engine
