/*
 * Builds animation clips from JSON and hooks them into resource loading. A static initializer
 * registers the loader, which finds and parses a .json file and hands its root to FromJson; that
 * reads the curves, resolves their property names through one table and settles the clip's length.
 * One ReadContext follows the parse, and its field and value must be kept current for errors to
 * point at the right entry. A bad entry rejects the whole clip.
 */
#include "engine/ui/AnimationClip.h"

#include <algorithm>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/resources/ContentError.h"
#include "engine/resources/JsonDocument.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Serializer.h"

namespace engine::ui {

namespace {

constexpr std::pair<std::string_view, AnimatedProperty> PROPERTY_NAMES[] = {
    {"position.x", AnimatedProperty::PositionX},
    {"position.y", AnimatedProperty::PositionY},
    {"position.z", AnimatedProperty::PositionZ},
    {"scale.x", AnimatedProperty::ScaleX},
    {"scale.y", AnimatedProperty::ScaleY},
    {"scale.z", AnimatedProperty::ScaleZ},
    {"rotation", AnimatedProperty::Rotation},
    {"anchoredPosition.x", AnimatedProperty::AnchoredPositionX},
    {"anchoredPosition.y", AnimatedProperty::AnchoredPositionY},
    {"sizeDelta.x", AnimatedProperty::SizeDeltaX},
    {"sizeDelta.y", AnimatedProperty::SizeDeltaY},
    {"alpha", AnimatedProperty::Alpha},
    {"color.r", AnimatedProperty::ColorR},
    {"color.g", AnimatedProperty::ColorG},
    {"color.b", AnimatedProperty::ColorB},
    {"color.a", AnimatedProperty::ColorA},
};

std::shared_ptr<void> LoadClipResource(const std::filesystem::path& base, std::string_view resourcePath) {
    auto file = Resources::FindFile(base, {".json"});
    if (!file) return nullptr;
    auto document = JsonDocument::LoadOrLog(*file);
    if (!document) return nullptr;
    auto clip = AnimationClip::FromJson(document->Root(), document->File(), document);
    // A clip whose JSON gives no name takes the last part of its resource path: "animations/PopIn"
    // becomes "PopIn", and a path without a slash is used whole.
    if (clip && clip->name.empty()) {
        auto slash = resourcePath.rfind('/');
        clip->name = std::string(slash == std::string_view::npos ? resourcePath : resourcePath.substr(slash + 1));
    }
    return clip;
}

// The comma expression runs the registration for its side effect and yields true, so it happens
// during static initialization.
const bool g_clipLoaderRegistered = (Resources::RegisterLoader<AnimationClip>(LoadClipResource), true);

}  // namespace

// `out` is written only on a match, so a failed call leaves the caller's value as it was.
bool AnimationClip::ParseProperty(std::string_view name, AnimatedProperty& out) {
    for (const auto& [text, value] : PROPERTY_NAMES)
        if (text == name) {
            out = value;
            return true;
        }
    return false;
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const nlohmann::json& j, const std::string& sourceName,
                                                       std::shared_ptr<const JsonDocument> document) {
    ReadContext ctx(sourceName, std::move(document));
    ctx.value = &j;
    if (!j.is_object() || !j.contains("curves") || !j["curves"].is_array()) {
        ctx.Error("expected an object with a \"curves\" array");
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    // An optional member, read only when present; false when present and wrong.
    auto optional = [&ctx](const nlohmann::json& object, const char* key, auto& out) {
        auto it = object.find(key);
        if (it == object.end()) return true;
        ctx.field = key;
        ctx.value = &*it;
        return ReadValue(*it, out, ctx);
    };
    if (!optional(j, "name", clip->name) || !optional(j, "loop", clip->loop)) return nullptr;
    float lastKey = 0;
    const auto& curves = j["curves"];
    for (size_t i = 0; i < curves.size(); ++i) {
        const auto& c = curves[i];
        std::string at = "curves[" + std::to_string(i) + "]";
        ctx.field = at;
        ctx.value = &c;
        if (!c.is_object()) {
            ctx.Error("expected an object, got " + DescribeJson(c));
            return nullptr;
        }
        std::string property;
        CurveBinding binding;
        if (!optional(c, "property", property) || !optional(c, "path", binding.path)) return nullptr;
        if (!AnimationClip::ParseProperty(property, binding.property)) {
            // The optional reads above may have moved the field to their own key, so the full path
            // is set again. A curve with no "property" also ends here, as its name stays empty.
            ctx.field = at + ".property";
            ctx.Error("unknown property \"" + property + "\"");
            return nullptr;
        }
        if (!c.contains("keys")) {
            ctx.field = at;
            ctx.Error("missing \"keys\"");
            return nullptr;
        }
        ctx.field = at + ".keys";
        ctx.value = &c["keys"];
        if (!ReadValue(c["keys"], binding.curve, ctx)) return nullptr;  // the reader logged why
        // Must come before the move below, which takes the curve out of `binding`. Curves ending
        // at 0.3 and 0.2 give 0.3.
        lastKey = std::max(lastKey, binding.curve.EndTime());
        clip->curves.push_back(std::move(binding));
    }
    // The default is set first, so an absent "length" leaves it and a present one replaces it.
    clip->length = lastKey;
    if (!optional(j, "length", clip->length)) return nullptr;
    // The negated range also rejects NaN. The last key is checked on its own, so a "length" of 10
    // with a key at 4000 still fails, and the error reports 4000.
    if (!(clip->length >= 0 && clip->length <= MAX_SECONDS) || lastKey > MAX_SECONDS) {
        ctx.field = "length";
        ctx.value = j.contains("length") ? &j["length"] : &j;
        ctx.Error(
            Format("a clip lasts from 0 to {0} seconds, this one {1}", MAX_SECONDS, std::max(clip->length, lastKey)));
        return nullptr;
    }
    return clip;
}

}  // namespace engine::ui
