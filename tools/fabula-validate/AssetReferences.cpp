/*
 * Finds asset files that no load asked for. While an AssetReferences object lives, its observer on
 * engine::Resources passes each load to Loaded, which records the path, with separate sets for
 * skeletons, pictures and sounds. Unreferenced joins those paths with skeleton region images and
 * the paths the code uses itself, then walks the asset folders for files outside that set. The
 * content must therefore be loaded before Report is called, or used files are listed too.
 */
#include "tools/fabula-validate/AssetReferences.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/platform/ads/BuiltInAdViews.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "engine/skeleton/SkeletonData.h"
#include "tools/fabula-validate/ContentValidator.h"

namespace tools {

namespace {

// The resource paths the code loads by itself, whatever the content says.
std::vector<std::string> CodeUses() {
    using engine::BuiltInAdViews;
    return {BuiltInAdViews::KIT_FONT, BuiltInAdViews::KIT_BACKDROP, BuiltInAdViews::KIT_LOGO, BuiltInAdViews::KIT_CLOSE,
            BuiltInAdViews::KIT_CLOSE_ICON};
}

// Text files and sprite sidecars are never reported as unused.
bool IsAssetFile(const std::filesystem::path& relative) {
    const std::string name = relative.filename().string();
    return relative.extension() != ".txt" && !name.ends_with(".sprite.json");
}

// Drops only the last extension: "images/a.b.png" becomes "images/a.b".
std::string WithoutExtension(std::filesystem::path path) {
    path.replace_extension();
    return path.generic_string();
}

}  // namespace

// Folders under the content folder that are searched; a file anywhere else, such as under
// materials, is never reported.
const std::vector<std::string> AssetReferences::ASSET_FOLDERS = {"images", "audio",     "music",
                                                                 "fonts",  "skeletons", "animations"};

AssetReferences::AssetReferences(std::filesystem::path contentDir) : _contentDir(std::move(contentDir)) {
    // The observer captures this, so the object must stay at its address until the destructor
    // replaces the observer with an empty one.
    engine::Resources::SetLoadObserver(
        [this](engine::TypeId type, std::string_view resourcePath) { Loaded(type, resourcePath); });
}

AssetReferences::~AssetReferences() {
    engine::Resources::SetLoadObserver({});
}

void AssetReferences::Loaded(engine::TypeId type, std::string_view resourcePath) {
    // Loads made while this count is above zero are not recorded, so they do not count as use.
    if (_ownLooks > 0) return;
    _resources.emplace(resourcePath);
    if (type == engine::TypeId::Of<engine::skeleton::SkeletonData>()) _skeletons.emplace(resourcePath);
    if (type == engine::TypeId::Of<engine::Texture>()) _pictures.emplace(resourcePath);
    if (type == engine::TypeId::Of<engine::AudioClip>()) _sounds.emplace(resourcePath);
}

// Asks every recorded texture for its pixels and every clip for its samples, discarding the
// results. A path that does not load is passed over.
void AssetReferences::DecodeMedia() {
    OwnLook ownLook(*this);
    for (const std::string& path : _pictures)
        if (auto texture = engine::Resources::Load<engine::Texture>(path)) texture->Pixels();
    for (const std::string& path : _sounds)
        if (auto clip = engine::Resources::Load<engine::AudioClip>(path)) clip->Samples();
}

// The game draws a skeleton's regions from the image files its loader resolved.
std::set<std::string> AssetReferences::RegionImages() const {
    std::set<std::string> images;
    std::error_code ec;
    for (const std::string& path : _skeletons) {
        auto data = engine::Resources::Load<engine::skeleton::SkeletonData>(path);
        if (!data) continue;
        for (const auto& skin : data->skins)
            skin->ForEach([&](int, const engine::skeleton::RegionAttachment& region) {
                // Region paths are made relative to the content folder and keep their extension,
                // as in "skeletons/hero/images/arm.png", to match the full form tested in
                // Unreferenced.
                auto relative = std::filesystem::relative(region.imagePath, _contentDir, ec);
                if (!ec) images.insert(relative.generic_string());
            });
    }
    return images;
}

std::vector<std::string> AssetReferences::Unreferenced() const {
    std::set<std::string> used = RegionImages();
    for (const std::string& path : CodeUses()) used.insert(path);
    used.insert(_resources.begin(), _resources.end());

    std::vector<std::string> unused;
    std::error_code ec;
    for (const std::string& folder : ASSET_FOLDERS) {
        // If the folder cannot be opened, the iterator equals the end iterator and the folder is
        // skipped without an exception.
        for (auto it = std::filesystem::recursive_directory_iterator(_contentDir / folder, ec);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (ec || !it->is_regular_file()) continue;
            auto relative = std::filesystem::relative(it->path(), _contentDir, ec);
            if (ec || !IsAssetFile(relative)) continue;
            // Content names most assets without their extension, a few (a face, a region image) with it.
            if (used.count(relative.generic_string()) || used.count(WithoutExtension(relative))) continue;
            unused.push_back(relative.generic_string());
        }
    }
    std::sort(unused.begin(), unused.end());
    return unused;
}

void AssetReferences::Report(ValidationCollector& collector) const {
    auto unused = Unreferenced();
    for (const std::string& file : unused)
        collector.Warning((_contentDir / file).generic_string() + ": not used by anything the game loads");
    if (unused.empty()) collector.Note("assets: every one is used by something the game loads");
}

}  // namespace tools
