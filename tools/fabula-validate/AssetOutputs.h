#pragma once
// Which derived assets are missing for their sources. scripts/assets turns the
// sources under content-src/ into outputs under content/ (docs/assets.md):
//   images/<kind>/<name>.svg          -> images/<kind>/<name>.png
//   images/<kind>/<name>.sprite.json  -> images/<kind>/<name>.sprite.json
//   skeletons/<name>/<part>.svg       -> skeletons/<name>/images/<part>.png
//   characters/characters.json, each key <name> -> skeletons/<name>/<name>.json
//   audio/sounds.json, each <group>.<name>      -> audio/<group>/<name>.ogg
//   music/<name>.mid                  -> music/<name>.ogg
//   levels/<Name>.json                -> Levels/<Name>.json and skeletons/<Name>/<Name>.json
// A missing output means the script was not run (or its output not committed).
#include <filesystem>
#include <string>
#include <vector>

namespace tools {

class AssetOutputs {
public:
    // One message per missing output (or unreadable source list), naming the source and the output.
    static std::vector<std::string> Missing(const std::filesystem::path& sourceDir,
                                            const std::filesystem::path& contentDir);
    // The source folder that goes with a content folder: content-src beside it.
    static std::filesystem::path SourceDirFor(const std::filesystem::path& contentDir);
};

}  // namespace tools
