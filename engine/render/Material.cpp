/*
 * Loads a material from its JSON file, falling back to two built-in looks when no file is found.
 * The loader registered at start-up looks for a file first, so a materials/Default.json on disk
 * takes precedence over the built-in of that name. A bad file or field is logged and leaves
 * defaults in place, so a caller gets null only when there is neither a file nor a built-in.
 */
#include "engine/render/Material.h"

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/resources/JsonDocument.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TypeRegistry.h"

FABULA_ENUM(engine::BlendMode, {{"Normal", engine::BlendMode::Normal}, {"Additive", engine::BlendMode::Additive}});

namespace engine {

namespace {

std::shared_ptr<void> LoadMaterialResource(const std::filesystem::path& base, std::string_view resourcePath) {
    auto file = Resources::FindFile(base, {".json"});
    if (!file) {
        if (resourcePath == "materials/Default") return Material::Default();
        if (resourcePath == "materials/Grayscale") return Material::Grayscale();
        return nullptr;
    }
    ContentError error;
    auto document = JsonDocument::Load(*file, error);
    auto material = std::make_shared<Material>();
    material->name = std::string(resourcePath);
    if (!document || !document->Root().is_object()) {
        Log::Error(document ? document->Where(&document->Root()) + ": a material must be a JSON object"
                            : error.ToString());
        // A file that exists but cannot be used still yields a plain material carrying the
        // requested name, not null.
        return material;
    }
    const nlohmann::json& j = document->Root();
    if (j.contains("grayscale")) {
        if (j["grayscale"].is_boolean())
            material->grayscale = j["grayscale"].get<bool>();
        else
            Log::Error("{0}: field 'grayscale' must be true or false, got {1}", document->Where(&j["grayscale"]),
                       DescribeJson(j["grayscale"]));
    }
    if (j.contains("blend")) {
        const auto& b = j["blend"];
        // Comparing JSON with a string is simply false for a number or object, so a wrong type
        // lands in the error branch and blend stays Normal.
        if (b == "Normal")
            material->blend = BlendMode::Normal;
        else if (b == "Additive")
            material->blend = BlendMode::Additive;
        else
            Log::Error("{0}: field 'blend' must be \"Normal\" or \"Additive\", got {1}", document->Where(&b),
                       DescribeJson(b));
    }
    return material;
}

const bool g_loaderRegistered = (Resources::RegisterLoader<Material>(LoadMaterialResource), true);

}  // namespace

std::shared_ptr<Material> Material::Default() {
    (void)g_loaderRegistered;
    // Built once on first use and shared, so a change made through one pointer shows for every
    // holder.
    static const auto material = std::make_shared<Material>(Material{"materials/Default", false, BlendMode::Normal});
    return material;
}

std::shared_ptr<Material> Material::Grayscale() {
    static const auto material = std::make_shared<Material>(Material{"materials/Grayscale", true, BlendMode::Normal});
    return material;
}

}  // namespace engine
