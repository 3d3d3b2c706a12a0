// The source folders form layers: a folder may include only its own headers
// and those of the folders below it, and inside a folder no two subfolders
// include each other (directly or round a longer loop). The engine's own
// subfolders are exempt from the second rule: they are grouped into libraries,
// whose order engine/CMakeLists.txt gives and their link checks enforce.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/TempDirectory.h"

namespace {

namespace fs = std::filesystem;

// Bottom to top.
const std::vector<std::string> LAYERS = {"engine", "samples", "core",     "utils",   "services", "ui",
                                         "game",   "screens", "autoplay", "testing", "tools",    "app"};
// Folders at the top of the tree that hold no game sources of their own.
const std::set<std::string> NOT_LAYERS = {"bench", "build", "cmake", "content", "docs", "scripts", "tests"};

struct Include {
    std::string file;      // relative to the root, "core/App.cpp"
    std::string included;  // as written, "game/GameSettings.h"
};

bool IsSource(const fs::path& path) {
    return path.extension() == ".h" || path.extension() == ".cpp";
}

std::string FirstPart(const std::string& path) {
    return path.substr(0, path.find('/'));
}

// The folder a path sits in, one level inside its layer: "services/player", or "core" for a file at its top.
std::string Group(const std::string& path) {
    size_t first = path.find('/');
    size_t second = first == std::string::npos ? std::string::npos : path.find('/', first + 1);
    return second == std::string::npos ? FirstPart(path) : path.substr(0, second);
}

std::vector<Include> IncludesUnder(const fs::path& root, const std::string& layer) {
    static const std::regex INCLUDE(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<Include> includes;
    if (!fs::is_directory(root / layer)) return includes;
    for (const auto& entry : fs::recursive_directory_iterator(root / layer)) {
        if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
        std::string file = fs::relative(entry.path(), root).generic_string();
        std::ifstream in(entry.path());
        std::string line;
        std::smatch match;
        while (std::getline(in, line))
            if (std::regex_search(line, match, INCLUDE)) includes.push_back({file, match[1].str()});
    }
    return includes;
}

// Every breach of the rules, one line each; empty when the tree is layered.
std::vector<std::string> LayerProblems(const fs::path& root) {
    std::vector<std::string> problems;
    auto rank = [](const std::string& folder) {
        return std::find(LAYERS.begin(), LAYERS.end(), folder) - LAYERS.begin();
    };
    for (const auto& entry : fs::directory_iterator(root)) {
        std::string name = entry.path().filename().string();
        if (!entry.is_directory() || name.starts_with('.') || NOT_LAYERS.count(name) ||
            rank(name) < static_cast<std::ptrdiff_t>(LAYERS.size()))
            continue;
        for (const auto& file : fs::recursive_directory_iterator(entry.path()))
            if (file.is_regular_file() && IsSource(file.path())) {
                problems.push_back(name + "/ holds sources but has no place in the layer order");
                break;
            }
    }

    for (const std::string& layer : LAYERS) {
        std::map<std::string, std::set<std::string>> groupUses;  // subfolder -> subfolders it includes
        for (const Include& include : IncludesUnder(root, layer)) {
            std::string target = FirstPart(include.included);
            if (rank(target) == static_cast<std::ptrdiff_t>(LAYERS.size())) continue;  // a system or library header
            if (rank(target) > rank(layer)) {
                problems.push_back(include.file + " includes " + include.included + ": " + layer +
                                   "/ may not depend on " + target + "/, which lies above it");
            } else if (target == layer && layer != "engine") {
                std::string from = Group(include.file);
                std::string to = Group(include.included);
                if (from != to) groupUses[from].insert(to);
            }
        }
        // A loop among the subfolders: walk from each one and see whether it comes back.
        for (const auto& [start, _] : groupUses) {
            std::vector<std::string> pending(groupUses[start].begin(), groupUses[start].end());
            std::set<std::string> seen;
            while (!pending.empty()) {
                std::string at = pending.back();
                pending.pop_back();
                if (at == start) {
                    problems.push_back(start + "/ and the folders it includes depend on each other in a loop");
                    break;
                }
                if (!seen.insert(at).second) continue;
                for (const std::string& next : groupUses[at]) pending.push_back(next);
            }
        }
    }
    return problems;
}

TEST(FolderLayersTest, TheSourceTreeIsLayered) {
    EXPECT_EQ(LayerProblems(FABULA_SOURCE_DIR), std::vector<std::string>{});
}

// The rules at work on a small tree of their own.
TEST(FolderLayersTest, UpwardIncludesLoopsAndUnplacedFoldersAreReported) {
    testsupport::TempDirectory root("fabula-layers");
    auto write = [&](const std::string& file, const std::string& text) {
        fs::create_directories((root.Path() / file).parent_path());
        std::ofstream(root.Path() / file) << text;
    };
    write("core/Settings.h", "#include \"game/GameSettings.h\"\n#include <vector>\n");
    write("game/GameSettings.h", "#include \"core/ISettings.h\"\n");
    write("services/player/Data.h", "#include \"services/audio/Sound.h\"\n");
    write("services/audio/Sound.h", "  #  include \"services/player/Data.h\"\n");
    write("services/localization/Locale.h", "#include \"services/player/Data.h\"\n");
    write("newfolder/Thing.cpp", "");
    write("docs/notes.h", "#include \"app/Launcher.h\"\n");

    std::vector<std::string> problems = LayerProblems(root.Path());
    std::sort(problems.begin(), problems.end());
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "core/Settings.h includes game/GameSettings.h: core/ may not depend on game/, which lies "
                            "above it",
                            "newfolder/ holds sources but has no place in the layer order",
                            "services/audio/ and the folders it includes depend on each other in a loop",
                            "services/player/ and the folders it includes depend on each other in a loop",
                        }));
}

}  // namespace
