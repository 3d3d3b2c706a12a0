#pragma once
// Reads skeletons in the standard 2D skeletal-animation JSON export format,
// version 4.x encoding, within the subset this runtime plays (see
// docs/skeletons.md). Region images are expected one PNG per image name in an
// "images" folder beside the skeleton file; the loader only records their
// paths. Anything outside the subset is skipped and summed up in one warning
// per skeleton; malformed JSON and broken references are load errors.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/ContentError.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine::skeleton {

struct SkeletonLoadResult {
    std::shared_ptr<SkeletonData> data;  // null when there were errors
    std::vector<ContentError> errors;
    // The unsupported-features summary and missing images.
    std::vector<std::string> warnings;
};

class SkeletonLoader {
public:
    // Keys later than this are refused: an animation runs at most an hour.
    static constexpr float MAX_ANIMATION_SECONDS = 3600;

    // Reads the file, logs errors (Log::Error) and warnings (Log::Warning);
    // null on any error.
    static std::shared_ptr<SkeletonData> Load(const std::filesystem::path& file);
    // Reads the file and logs nothing: for tools that report on their own.
    // Also checks that every region's image exists.
    static SkeletonLoadResult Read(const std::filesystem::path& file);
    // Reads JSON text as if it came from `file` (which names it in messages
    // and places its images folder). Logs nothing; does not look at the disk.
    static SkeletonLoadResult Parse(std::string_view json, const std::filesystem::path& file);

    // Lets Resources::Load<SkeletonData>("skeletons/sample/sample") find
    // <content root>/skeletons/sample/sample.json.
    static void RegisterResourceLoader();
};

}  // namespace engine::skeleton
