// The validator's checks for assets the game loads by resource path when a
// template names them: animation clips, materials, and the sidecars that cut
// a sprite from its image. Each is loaded through Resources, as the game
// does, whether or not a template uses it yet.
#include <string>

#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"
#include "engine/ui/AnimationClip.h"
#include "tools/fabula-validate/ContentValidator.h"

namespace tools {

namespace {

constexpr std::string_view SIDECAR = ".sprite";

bool IsSidecar(const std::string& resourcePath, const nlohmann::json&) {
    return resourcePath.ends_with(SIDECAR);
}

void CheckSidecar(const std::filesystem::path&, const std::string& resourcePath, ValidationCollector& collector) {
    std::string image = resourcePath.substr(0, resourcePath.size() - SIDECAR.size());
    if (engine::Resources::Load<engine::Sprite>(image)) collector.Note(image + ": sprite with a sidecar");
}

bool IsClip(const std::string&, const nlohmann::json& j) {
    return j.is_object() && j.contains("curves");
}

void CheckClip(const std::filesystem::path&, const std::string& resourcePath, ValidationCollector& collector) {
    if (engine::Resources::Load<engine::ui::AnimationClip>(resourcePath))
        collector.Note(resourcePath + ": animation clip");
}

bool IsMaterial(const std::string& resourcePath, const nlohmann::json&) {
    return resourcePath.starts_with("materials/");
}

void CheckMaterial(const std::filesystem::path&, const std::string& resourcePath, ValidationCollector& collector) {
    if (engine::Resources::Load<engine::Material>(resourcePath)) collector.Note(resourcePath + ": material");
}

const bool g_registered = (ContentValidator::RegisterCheck({"sprite sidecar", IsSidecar, CheckSidecar}),
                           ContentValidator::RegisterCheck({"animation clip", IsClip, CheckClip}),
                           ContentValidator::RegisterCheck({"material", IsMaterial, CheckMaterial}), true);

}  // namespace

}  // namespace tools
