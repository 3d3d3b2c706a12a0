/*
 * Checks by file name alone whether each asset source has its outputs; neither age nor content is
 * compared. Missing gives a Finder references to the two folders and the message list, then runs
 * one pass per asset kind. The passes share that list and nothing else, so messages come grouped
 * by kind. A source folder or list file that does not exist adds no message.
 */
#include "tools/fabula-validate/AssetOutputs.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/resources/ContentError.h"
#include "engine/resources/JsonDocument.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

// Holds references only, so it must not outlive the paths and the list it was built from. Its
// const methods can still append, because const does not reach through a reference member.
struct Finder {
    const fs::path& src;
    const fs::path& out;
    std::vector<std::string>& missing;

    void Expect(const fs::path& source, const fs::path& output) const {
        std::error_code ec;
        // With an error code, exists returns false on failure instead of throwing, so an output
        // that cannot be examined is also reported as missing.
        if (fs::exists(output, ec)) return;
        missing.push_back(output.generic_string() + ": missing; made from " + source.generic_string() +
                          " by scripts/assets");
    }

    // Files of `folder` (sorted, so messages come in a stable order) whose name ends with `suffix`.
    static std::vector<fs::path> FilesEndingWith(const fs::path& folder, const std::string& suffix) {
        std::vector<fs::path> files;
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) return files;
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            const std::string name = entry.path().filename().string();
            // The name must be strictly longer than the suffix: a file called just ".svg" has no
            // stem to build an output name from, and the subtraction below cannot wrap.
            if (entry.is_regular_file() && name.size() > suffix.size() &&
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    static std::vector<fs::path> Folders(const fs::path& folder) {
        std::vector<fs::path> folders;
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) return folders;
        for (const auto& entry : fs::directory_iterator(folder, ec))
            if (entry.is_directory()) folders.push_back(entry.path());
        std::sort(folders.begin(), folders.end());
        return folders;
    }

    // The file must end with the suffix, as those from FilesEndingWith do; with a shorter name the
    // unsigned length would wrap.
    static std::string Stem(const fs::path& file, const std::string& suffix) {
        std::string name = file.filename().string();
        return name.substr(0, name.size() - suffix.size());
    }

    // A JSON object read from a source list; null (and a message) when it cannot be read.
    nlohmann::json ReadObject(const fs::path& file) const {
        engine::ContentError error;
        auto document = engine::JsonDocument::Load(file, error);
        if (!document) {
            missing.push_back(error.ToString());
            return nullptr;
        }
        // An empty object passes and simply expects nothing. Null is kept as the failure mark, so
        // callers stop on it without adding a second message.
        if (document->Root().is_object()) return document->Root();
        missing.push_back(document->Where(&document->Root()) + ": expected a JSON object");
        return nullptr;
    }

    // Only files directly inside a kind folder are seen: images/ui/a.svg expects images/ui/a.png,
    // while images/a.svg is ignored.
    void Images() const {
        for (const auto& kind : Folders(src / "images")) {
            const fs::path target = out / "images" / kind.filename();
            for (const auto& svg : FilesEndingWith(kind, ".svg")) Expect(svg, target / (Stem(svg, ".svg") + ".png"));
            for (const auto& sidecar : FilesEndingWith(kind, ".sprite.json"))
                Expect(sidecar, target / sidecar.filename());
        }
    }

    void Skeletons() const {
        for (const auto& skeleton : Folders(src / "skeletons"))
            for (const auto& svg : FilesEndingWith(skeleton, ".svg"))
                Expect(svg, out / "skeletons" / skeleton.filename() / "images" / (Stem(svg, ".svg") + ".png"));
        const fs::path characters = src / "characters" / "characters.json";
        std::error_code ec;
        if (!fs::exists(characters, ec)) return;
        nlohmann::json list = ReadObject(characters);
        if (list.is_null()) return;
        // Only the keys matter here, and each message names the list itself as the source.
        for (const auto& [name, _] : list.items()) Expect(characters, out / "skeletons" / name / (name + ".json"));
    }

    void Sounds() const {
        const fs::path sounds = src / "audio" / "sounds.json";
        std::error_code ec;
        if (!fs::exists(sounds, ec)) return;
        nlohmann::json groups = ReadObject(sounds);
        if (groups.is_null()) return;
        for (const auto& [group, entries] : groups.items()) {
            if (!entries.is_object()) continue;  // a note beside the groups
            // For example, {"ui": {"tap": {}}} expects audio/ui/tap.ogg.
            for (const auto& [name, _] : entries.items()) Expect(sounds, out / "audio" / group / (name + ".ogg"));
        }
    }

    void Music() const {
        for (const auto& midi : FilesEndingWith(src / "music", ".mid"))
            Expect(midi, out / "music" / (Stem(midi, ".mid") + ".ogg"));
    }

    // Each level source needs three outputs, the thumbnail among them, so a level that was never
    // built gives three messages.
    void Levels() const {
        for (const auto& level : FilesEndingWith(src / "levels", ".json")) {
            const std::string name = Stem(level, ".json");
            Expect(level, out / "Levels" / (name + ".json"));
            Expect(level, out / "skeletons" / name / (name + ".json"));
            Expect(level, out / "images" / "thumbnails" / (name + ".png"));
        }
    }
};

}  // namespace

std::vector<std::string> AssetOutputs::Missing(const fs::path& sourceDir, const fs::path& contentDir) {
    std::vector<std::string> missing;
    Finder finder{sourceDir, contentDir, missing};
    finder.Images();
    finder.Skeletons();
    finder.Sounds();
    finder.Music();
    finder.Levels();
    return missing;
}

fs::path AssetOutputs::SourceDirFor(const fs::path& contentDir) {
    // Made absolute first so that a bare "content" has a parent: run from /repo it becomes
    // /repo/content and yields /repo/content-src. With a trailing slash the filename is empty, and
    // without the next step the result would be /repo/content/content-src.
    fs::path dir = fs::absolute(contentDir).lexically_normal();
    if (dir.filename().empty()) dir = dir.parent_path();  // "content/" names the folder too
    return dir.parent_path() / "content-src";
}

}  // namespace tools
