#pragma once
// Loads every template and settings asset under a content folder, builds each
// template in a headless engine, and collects every error with its file and
// object path. Other kinds of content (skeletons, text tables, clips) add
// their own checks through RegisterCheck.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tools {

struct ValidationReport {
    std::vector<std::string> errors;
    std::vector<std::string> warnings;  // probably unintended, but harmless: they do not fail the check
    std::vector<std::string> notes;     // what was checked, one line a file
    int templates = 0;
    int scenes = 0;
    int settings = 0;
    int other = 0;

    bool Ok() const { return errors.empty(); }
};

class ContentValidator {
public:
    // A check for JSON files of one kind: `matches` says whether it is that kind;
    // `check` validates it, reporting through the engine log (errors count) and notes.
    // Settings assets are loaded and noted first, then handed to the checks that
    // match them. `finish` (optional) runs once after every file, for rules
    // about the content folder as a whole.
    struct Check {
        std::string kind;
        std::function<bool(const nlohmann::json&)> matches;
        std::function<void(const std::filesystem::path& file, const std::string& resourcePath,
                           std::vector<std::string>& notes)>
            check;
        std::function<void(const std::filesystem::path& contentDir, std::vector<std::string>& notes)> finish{};
    };
    static void RegisterCheck(Check check);

    static ValidationReport Validate(const std::filesystem::path& contentDir);
};

// The command line: `fabula-validate [DIR]`; prints the report, returns the exit code.
int RunValidateCommand(int argc, const char* const* argv);

}  // namespace tools
