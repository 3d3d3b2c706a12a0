#pragma once
// Loads a content folder the way the game does and reports what the game
// would log: the scene build list and every scene in it, the text table of
// every offered language, every template and settings asset (every file of
// the settings folder is one, so a file there that is no object or names no
// record type in a string "type" is an error), and the other
// kinds of content through checks registered with RegisterCheck (skeletons
// with their images, input scripts, clips, materials, sprite sidecars, the
// view templates, the game settings and every level of the catalogue). Each
// template is built in a headless engine. Beside a content-src folder, every
// source must have its derived output. An asset file that nothing the game
// loads refers to is a warning (AssetReferences).
//
// Errors are reported by root cause, once each, with the places that depend
// on it: a broken image used by twelve objects is one error listing twelve
// places, and a missing file is the cause behind every unresolved reference
// to it.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tools {

struct ValidationProblem {
    std::string cause;                // "file:line:column: what is wrong", once
    std::vector<std::string> places;  // every place that depends on it, once each
};

struct ValidationReport {
    std::vector<ValidationProblem> errors;
    std::vector<std::string> warnings;  // each once; they do not fail the run
    std::vector<std::string> notes;     // what was checked, one line a file
    int templates = 0;
    int scenes = 0;
    int settings = 0;
    int textTables = 0;
    int other = 0;

    bool Ok() const { return errors.empty(); }
};

// Gathers problems while a folder is checked: everything the engine logs,
// and what checks add themselves.
class ValidationCollector {
public:
    void Note(std::string note) { _notes.push_back(std::move(note)); }
    // Errors and places reported so far, repeats included: a check that adds
    // none may note what it checked.
    size_t ErrorsSeen() const { return _errorsSeen; }
    // An error whose cause has places (the same cause from several places is one error).
    void ErrorAt(const std::string& cause, const std::string& place);
    void Warning(const std::string& warning);
    // Drops warnings holding `part` (already reported as an error), now and later.
    void Supersede(const std::string& part);

    // The engine's log and content errors feed these.
    void LoggedError(const std::string& line);
    void ReferenceError(const std::string& cause, const std::string& place, const std::string& logLine);

    ValidationReport Finish(ValidationReport counts);

private:
    ValidationProblem& ProblemFor(const std::string& cause);

    std::vector<ValidationProblem> _problems;
    std::map<std::string, size_t> _byCause;
    std::vector<std::string> _referenceLines;
    std::vector<std::string> _warnings;
    std::vector<std::string> _superseded;
    std::vector<std::string> _notes;
    size_t _errorsSeen = 0;
};

class ContentValidator {
public:
    // A check for JSON files of one kind: `matches` says whether it is that
    // kind (from the file's resource path and content); `check` validates it,
    // reporting through the engine log (errors count) or the collector.
    // Settings assets are loaded and noted first, then handed to the checks
    // that match them. `finish` (optional) runs once after every file, for
    // rules about the content folder as a whole.
    struct Check {
        std::string kind;
        std::function<bool(const std::string& resourcePath, const nlohmann::json&)> matches;
        std::function<void(const std::filesystem::path& file, const std::string& resourcePath,
                           ValidationCollector& collector)>
            check;
        std::function<void(const std::filesystem::path& contentDir, ValidationCollector& collector)> finish{};
    };
    static void RegisterCheck(Check check);

    static ValidationReport Validate(const std::filesystem::path& contentDir);
};

// Every JSON file below `root`, sorted by path.
std::vector<std::filesystem::path> JsonFilesUnder(const std::filesystem::path& root);

// The command line: `fabula-validate [DIR]`; prints the report, returns the exit code.
int RunValidateCommand(int argc, const char* const* argv);

}  // namespace tools
