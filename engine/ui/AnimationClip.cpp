#include "engine/ui/AnimationClip.h"

#include <fstream>

#include "engine/base/Log.h"
#include "engine/resources/ContentError.h"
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
    std::ifstream in(*file);
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded()) {
        Log::Error("Animation clip {0}: not valid JSON", file->string());
        return nullptr;
    }
    auto clip = AnimationClip::FromJson(j, file->string());
    if (clip && clip->name.empty()) {
        auto slash = resourcePath.rfind('/');
        clip->name = std::string(slash == std::string_view::npos ? resourcePath : resourcePath.substr(slash + 1));
    }
    return clip;
}

const bool g_clipLoaderRegistered = (Resources::RegisterLoader<AnimationClip>(LoadClipResource), true);

}  // namespace

bool AnimationClip::ParseProperty(std::string_view name, AnimatedProperty& out) {
    for (const auto& [text, value] : PROPERTY_NAMES)
        if (text == name) {
            out = value;
            return true;
        }
    return false;
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const nlohmann::json& j, const std::string& sourceName) {
    if (!j.is_object() || !j.contains("curves") || !j["curves"].is_array()) {
        Log::Error("Animation clip {0}: expected an object with a \"curves\" array", sourceName);
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    clip->name = j.value("name", "");
    clip->loop = j.value("loop", false);
    float lastKey = 0;
    const auto& curves = j["curves"];
    for (size_t i = 0; i < curves.size(); ++i) {
        const auto& c = curves[i];
        std::string property = c.is_object() ? c.value("property", "") : "";
        CurveBinding binding;
        if (!AnimationClip::ParseProperty(property, binding.property)) {
            Log::Error("Animation clip {0}: curves[{1}]: unknown property \"{2}\"", sourceName, i, property);
            return nullptr;
        }
        binding.path = c.value("path", "");
        if (!c.contains("keys")) {
            Log::Error("Animation clip {0}: curves[{1}]: missing \"keys\"", sourceName, i);
            return nullptr;
        }
        ReadContext ctx(sourceName);
        ctx.field = "curves[" + std::to_string(i) + "].keys";
        if (!ReadValue(c["keys"], binding.curve, ctx)) return nullptr;  // the reader logged why
        lastKey = std::max(lastKey, binding.curve.EndTime());
        clip->curves.push_back(std::move(binding));
    }
    clip->length = j.contains("length") && j["length"].is_number() ? j["length"].get<float>() : lastKey;
    return clip;
}

}  // namespace engine::ui
