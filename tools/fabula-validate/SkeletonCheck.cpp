// The validator's check for skeleton files: they load as the game loads them,
// and every region image they name exists and decodes. The note lists each
// animation with its length and events, which is what level authors look up
// when naming them.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonLoader.h"
#include "tools/fabula-validate/ContentValidator.h"

namespace tools {

namespace {

bool LooksLikeSkeleton(const std::string&, const nlohmann::json& j) {
    return j.is_object() && j.contains("skeleton") && j.contains("bones");
}

std::string Seconds(double value) {
    return engine::FloatToString(value) + "s";
}

// Why a region image cannot be drawn, or empty when it can: the same load the skeleton's component makes.
std::string ImageProblem(const std::string& imagePath) {
    std::error_code ec;
    if (!std::filesystem::exists(imagePath, ec)) return imagePath + ": no such image file";
    engine::ScopedLogCapture log;
    if (engine::Texture::LoadFile(imagePath)) return "";
    auto errors = log->Messages(engine::LogLevel::Error);
    return errors.empty() ? imagePath + ": cannot be read" : errors.front();
}

void CheckSkeleton(const std::filesystem::path& file, const std::string& resourcePath, ValidationCollector& collector) {
    // Errors (each once: a failed load is remembered) were logged by the loader.
    auto data = engine::Resources::Load<engine::skeleton::SkeletonData>(resourcePath);
    if (!data) return;

    std::map<std::string, std::string> problems;  // image path -> why it cannot be drawn
    int regions = 0;
    for (const auto& skin : data->skins)
        skin->ForEach([&](int slotIndex, const engine::skeleton::RegionAttachment& region) {
            ++regions;
            auto [it, added] = problems.emplace(region.imagePath, "");
            if (added) it->second = ImageProblem(region.imagePath);
            if (it->second.empty()) return;
            collector.ErrorAt(it->second,
                              engine::Format("{0}: skins/{1}/{2}/{3}", file.generic_string(), skin->Name(),
                                             data->slots[static_cast<size_t>(slotIndex)].name, region.name));
            // The loader's warning about the missing file says the same.
            collector.Supersede("has no image at " + region.imagePath);
        });
    for (const auto& [path, problem] : problems)
        if (!problem.empty()) return;  // the command prints notes as "ok" lines

    std::string note = engine::Format("{0}: skeleton, {1} bone(s), {2} slot(s), {3} region(s)", resourcePath,
                                      data->bones.size(), data->slots.size(), regions);
    for (const auto& animation : data->animations) {
        note += engine::Format("; {0} {1}", animation->Name(), Seconds(animation->Duration()));
        std::string events;
        for (const auto& e : animation->Events())
            events += (events.empty() ? "" : ", ") + e.Name() + "@" + Seconds(e.time);
        if (!events.empty()) note += " [" + events + "]";
    }
    collector.Note(note);
}

const bool g_registered = (ContentValidator::RegisterCheck({"skeleton", LooksLikeSkeleton, CheckSkeleton}), true);

}  // namespace

}  // namespace tools
