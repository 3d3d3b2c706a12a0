// The validator's check for skeleton files: they must load, and every region
// image they name must exist. The note lists each animation with its length
// and events, which is what level authors look up when naming them.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/skeleton/SkeletonLoader.h"
#include "tools/fabula-validate/ContentValidator.h"

namespace tools {

namespace {

bool LooksLikeSkeleton(const nlohmann::json& j) {
    return j.is_object() && j.contains("skeleton") && j.contains("bones");
}

std::string Seconds(double value) {
    return engine::FloatToString(value) + "s";
}

void CheckSkeleton(const std::filesystem::path& file, const std::string& resourcePath,
                   std::vector<std::string>& notes) {
    engine::skeleton::SkeletonLoadResult result = engine::skeleton::SkeletonLoader::Read(file);
    for (const auto& e : result.errors) engine::Log::Error(e.ToString());
    if (!result.data) return;

    // The loader only warns about a missing image; shipped content must have them all.
    std::vector<std::string> missing;
    int regions = 0;
    for (const auto& skin : result.data->skins)
        skin->ForEach([&](int slotIndex, const engine::skeleton::RegionAttachment& region) {
            ++regions;
            std::error_code ec;
            if (std::filesystem::exists(region.imagePath, ec)) return;
            if (std::find(missing.begin(), missing.end(), region.imagePath) != missing.end()) return;
            missing.push_back(region.imagePath);
            engine::Log::Error("{0}: skins/{1}/{2}/{3}: no image at {4}", file.generic_string(), skin->Name(),
                               result.data->slots[static_cast<size_t>(slotIndex)].name, region.name, region.imagePath);
        });
    for (const auto& w : result.warnings)
        if (w.find("has no image at") == std::string::npos) engine::Log::Warning(w);
    // The command prints notes as "ok" lines; a skeleton with errors gets none.
    if (!missing.empty()) return;

    std::string note = engine::Format("{0}: skeleton, {1} bone(s), {2} slot(s), {3} region(s)", resourcePath,
                                      result.data->bones.size(), result.data->slots.size(), regions);
    for (const auto& animation : result.data->animations) {
        note += engine::Format("; {0} {1}", animation->Name(), Seconds(animation->Duration()));
        std::string events;
        for (const auto& e : animation->Events())
            events += (events.empty() ? "" : ", ") + e.Name() + "@" + Seconds(e.time);
        if (!events.empty()) note += " [" + events + "]";
    }
    notes.push_back(note);
}

const bool g_registered = (ContentValidator::RegisterCheck({"skeleton", LooksLikeSkeleton, CheckSkeleton}), true);

}  // namespace

}  // namespace tools
