/*
 * Runs the content folder through the engine's own loaders and turns the logged lines and content
 * errors that result into a report and an exit code. Validate attaches a log sink and a
 * content-error observer to one ValidationCollector, then lets FolderCheck work inside a headless
 * engine. FolderCheck takes the build list and the text tables first and marks their paths in
 * _done, so the later walk over the JSON files leaves them alone and sorts the rest by content.
 * Recorded asset references are judged last, because a later load could still reach an asset.
 */
#include "tools/fabula-validate/ContentValidator.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "engine/base/ControlCharacters.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/resources/ContentError.h"
#include "engine/resources/JsonDocument.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/SceneManager.h"
#include "engine/scene/GameObject.h"
#include "services/localization/LocaleTable.h"
#include "tools/fabula-validate/AssetOutputs.h"
#include "tools/fabula-validate/AssetReferences.h"

namespace tools {

namespace {

// The list is a function-local static because checks register from initialisers of globals in
// other source files, whose order is not fixed; the first call constructs it, whichever file comes
// first.
std::vector<ContentValidator::Check>& Checks() {
    static std::vector<ContentValidator::Check> checks;
    return checks;
}

// One of the keys is enough, so an object holding nothing but "transform" counts as a template.
bool LooksLikeTemplate(const nlohmann::json& j) {
    if (!j.is_object()) return false;
    if (j.contains("objects")) return true;
    for (const char* key : {"components", "children", "template", "transform"})
        if (j.contains(key)) return true;
    return false;
}

// The game reads every settings asset by the record type its "type" names.
constexpr std::string_view SETTINGS_FOLDER = "settings/";

bool NamesARecordType(const nlohmann::json& j) {
    return j.is_object() && j.contains("type") && j["type"].is_string();
}

// Gives the form that _done and the loaders use: root "content" and file
// "content/settings/game.json" give "settings/game". Only the last extension goes, so "a.b.json"
// becomes "a.b", and the generic form keeps forward slashes, which the folder prefix tests rely
// on.
std::string ResourcePathOf(const std::filesystem::path& root, const std::filesystem::path& file) {
    auto rel = std::filesystem::relative(file, root);
    rel.replace_extension();
    return rel.generic_string();
}

// A linear search rather than a set, so that entries stay in the order they were first reported.
template <class T>
void AddOnce(std::vector<T>& list, T value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(std::move(value));
}

// Hands the engine's error and warning lines to the collector; info lines stay on standard error only.
class CollectingSink final : public engine::LogSink {
public:
    // Holds the collector by reference, so the sink must be removed from the log before the
    // collector goes out of scope.
    explicit CollectingSink(ValidationCollector& collector) : _collector(collector) {}
    void Write(engine::LogLevel level, std::string_view message) override {
        if (level == engine::LogLevel::Error) _collector.LoggedError(std::string(message));
        if (level == engine::LogLevel::Warning) _collector.Warning(std::string(message));
    }

private:
    ValidationCollector& _collector;
};

// One pass over a content folder, in the order the game meets it.
class FolderCheck {
public:
    FolderCheck(std::filesystem::path root, ValidationCollector& collector)
        : _root(std::move(root)), _collector(collector), _references(_root) {}

    // The order matters: the finish hooks and the output check come after every file has been
    // seen, and decoding and the unused-asset report need the complete record of loads.
    ValidationReport Run() {
        CheckBuildList();
        CheckTextTables();
        CheckEveryFile();
        for (auto& check : Checks())
            if (check.finish) check.finish(_root, _collector);
        CheckAssetOutputs();
        _references.DecodeMedia();
        _references.Report(_collector);
        return _counts;
    }

private:
    void CheckBuildList() {
        // The list itself is JSON but neither a template nor a settings asset, so it is marked as
        // handled before the walk can meet it.
        _done.insert(engine::SceneManager::BUILD_LIST);
        for (const std::string& path : engine::SceneManager::ReadBuildList()) {
            // A missing or unusable entry was reported with the list.
            if (path.empty() || !engine::Resources::FindFile(_root / path, {".json"})) continue;
            // A scene listed twice is checked and counted once, since the second insert reports
            // false.
            if (_done.insert(path).second) CheckTemplate(path, true);
        }
    }

    void CheckTextTables() {
        using services::localization::LocaleTable;
        for (const auto& language : services::localization::LanguageTable()) {
            std::string path = LocaleTable::ResourcePath(language.code);
            // Marked even when the table turns out to be missing, so the walk never takes the path
            // of an offered language for one the game does not offer.
            _done.insert(path);
            if (!engine::Resources::FindFile(_root / path, {".json", ".txt"})) {
                _collector.Warning(path + ": no text table for " + language.name + "; its texts would show their ids");
                continue;
            }
            // Counted once the file is found, before it is read: a table that fails to load still
            // counts but gets no note.
            ++_counts.textTables;
            std::vector<std::string> notices;
            auto entries = LocaleTable::LoadResource(language.code, &notices);
            for (const std::string& notice : notices) _collector.Warning(notice);
            if (entries) _collector.Note(path + ": text table, " + std::to_string(entries->size()) + " text(s)");
        }
    }

    // `scene` is true for build list entries, which count as scenes whatever they hold; for other
    // files the template's own IsScene decides.
    void CheckTemplate(const std::string& resourcePath, bool scene) {
        auto tmpl = engine::Resources::Load<engine::Template>(resourcePath);
        if (!tmpl) return;  // the loader logged why
        // The condition groups as (scene || IsScene()) ? ... : ..., so exactly one counter goes
        // up.
        scene || tmpl->IsScene() ? ++_counts.scenes : ++_counts.templates;
        auto result = engine::InstantiateWithReport(*tmpl);
        _collector.Note(resourcePath + ": " + (scene || tmpl->IsScene() ? "scene, " : "template, ") +
                        std::to_string(result.roots.size()) + " root object(s)");
        // The roots are destroyed at once because one engine serves the whole run and the
        // instances would otherwise pile up from file to file.
        for (auto* root : result.roots) engine::DestroyImmediate(root);
    }

    void CheckEveryFile() {
        for (const auto& file : JsonFilesUnder(_root)) {
            std::string resourcePath = ResourcePathOf(_root, file);
            if (_done.count(resourcePath)) continue;
            CheckFile(file, resourcePath);
        }
    }

    // The tests run from specific to general, and the first that fits decides. A file with a
    // string "type" is a settings asset even outside the settings folder, unless it also has a
    // template key: {"type": "X", "components": []} goes to CheckTemplate.
    void CheckFile(const std::filesystem::path& file, const std::string& resourcePath) {
        if (!engine::Resources::FindFile(file, {""})) return;  // a link out of the folder: refused, and said so
        auto document = engine::JsonDocument::LoadOrLog(file);
        if (!document) return;
        const nlohmann::json& json = document->Root();
        if (resourcePath.starts_with(SETTINGS_FOLDER) && !NamesARecordType(json)) {
            ReportUntypedSettingsAsset(*document);
            return;
        }
        if (NamesARecordType(json) && !LooksLikeTemplate(json)) {
            CheckSettingsAsset(file, *document, resourcePath);
            return;
        }
        if (LooksLikeTemplate(json)) {
            CheckTemplate(resourcePath, false);
            return;
        }
        // Only the first matching check runs here, so registration order decides between two that
        // both match.
        for (auto& check : Checks()) {
            if (!check.matches(resourcePath, json)) continue;
            // Without this guard, an asset that a check loads merely to inspect it would count as
            // used and never be reported as unreferenced.
            AssetReferences::OwnLook ownLook(_references);
            check.check(file, resourcePath, _collector);
            ++_counts.other;
            return;
        }
        // Tables of offered languages are already in _done, so a file under the prefix that gets
        // this far belongs to none of them.
        if (resourcePath.rfind(services::localization::LocaleTable::RESOURCE_PREFIX, 0) == 0)
            _collector.Warning(document->File() + ": a text table of a language the game does not offer; not read");
    }

    // What the game's loader says of such a file, but by the value's kind alone: the file may hold a key, and
    // without its type nobody can tell.
    static void ReportUntypedSettingsAsset(const engine::JsonDocument& document) {
        const nlohmann::json& json = document.Root();
        if (!json.is_object()) {
            engine::Log::Error("{0}: a settings asset must be a JSON object, got {1}", document.Where(&json),
                               engine::DescribeJsonKind(json));
            return;
        }
        // The caller has ruled out a string here, so "type" is either absent, and the error points
        // at the whole object, or present with another kind, and the error points at that value.
        const auto type = json.find("type");
        engine::Log::Error("{0}: type: a settings asset names its record type in a string \"type\", found {1}",
                           type == json.end() ? document.Where(&json) : document.Where(&*type),
                           type == json.end() ? std::string("no \"type\"") : engine::DescribeJsonKind(*type));
    }

    void CheckSettingsAsset(const std::filesystem::path& file, const engine::JsonDocument& document,
                            const std::string& resourcePath) {
        const nlohmann::json& type = document.Root()["type"];
        std::string typeName = type.get<std::string>();
        const engine::TypeInfo* info = engine::TypeRegistry::Instance().FindByName(typeName);
        // A component type has a registered name too but cannot stand as an asset, and a type
        // without createRecord cannot be built from a file.
        if (!info || info->isComponent || !info->createRecord) {
            engine::Log::Error("{0}: type: unknown settings record type '{1}'", document.Where(&type), typeName);
            return;
        }
        ++_counts.settings;
        // A failed load ends the check here, so the matching checks below can count on an asset
        // that loads.
        if (!engine::Resources::LoadUntyped(info->id, info->name, resourcePath)) return;
        _collector.Note(resourcePath + ": settings " + info->name);
        // Unlike the loop in CheckFile, every matching check runs, and without an OwnLook: what
        // these checks load, such as the catalogue's levels and their pictures, counts as a
        // reference.
        for (auto& check : Checks())
            if (check.matches(resourcePath, document.Root())) check.check(file, resourcePath, _collector);
    }

    // Beside a source folder, every source must have its derived output.
    void CheckAssetOutputs() {
        // A content folder without a source folder beside it is normal and passes silently; the
        // error_code overload returns false instead of throwing.
        const std::filesystem::path sources = AssetOutputs::SourceDirFor(_root);
        std::error_code ec;
        if (!std::filesystem::is_directory(sources, ec)) return;
        auto missing = AssetOutputs::Missing(sources, _root);
        for (const auto& message : missing) engine::Log::Error(message);
        if (missing.empty()) _collector.Note("content-src: every source has its output");
    }

    // Must stay declared before _references, which is constructed from it; members are initialised
    // in declaration order, not in the order of the initialiser list.
    std::filesystem::path _root;
    ValidationCollector& _collector;
    ValidationReport _counts;
    std::set<std::string> _done;
    AssetReferences _references;
};

}  // namespace

// The map holds indices, not pointers, because _problems reallocates as it grows. For the same
// reason the returned reference is good only until the next problem is added.
ValidationProblem& ValidationCollector::ProblemFor(const std::string& cause) {
    auto [it, added] = _byCause.emplace(cause, _problems.size());
    if (added) _problems.push_back({cause, {}});
    return _problems[it->second];
}

// The counter rises on each call, while problems and places are kept once: one cause reported from
// three places adds 3 to _errorsSeen but gives one problem with three places.
void ValidationCollector::ErrorAt(const std::string& cause, const std::string& place) {
    ++_errorsSeen;
    AddOnce(ProblemFor(cause).places, place);
}

// Superseded parts match as plain substrings, anywhere in the warning.
void ValidationCollector::Warning(const std::string& warning) {
    for (const auto& part : _superseded)
        if (warning.find(part) != std::string::npos) return;
    AddOnce(_warnings, warning);
}

// Works in both directions: warnings already stored are erased here, and later ones are stopped in
// Warning. `part` must not be empty, since an empty string is found in every warning.
void ValidationCollector::Supersede(const std::string& part) {
    AddOnce(_superseded, part);
    std::erase_if(_warnings, [&part](const std::string& w) { return w.find(part) != std::string::npos; });
}

// The comparison is exact and sees only lines registered so far, so ReferenceError must have run
// before the same line arrives from the log. A line that passes becomes a problem without places.
void ValidationCollector::LoggedError(const std::string& line) {
    // A reference to a broken or missing asset is a place of its cause, not an error of its own.
    if (std::find(_referenceLines.begin(), _referenceLines.end(), line) != _referenceLines.end()) return;
    ++_errorsSeen;
    ProblemFor(line);
}

// Registers the log line first, then files the place under its cause, so the same failure arriving
// through the sink does not become a second error.
void ValidationCollector::ReferenceError(const std::string& cause, const std::string& place,
                                         const std::string& logLine) {
    AddOnce(_referenceLines, logLine);
    ErrorAt(cause, place);
}

// Has to be the last call on a collector: the lists are moved out, while _byCause still holds
// indices into the old one.
ValidationReport ValidationCollector::Finish(ValidationReport counts) {
    counts.errors = std::move(_problems);
    counts.warnings = std::move(_warnings);
    counts.notes = std::move(_notes);
    return counts;
}

void ContentValidator::RegisterCheck(Check check) {
    Checks().push_back(std::move(check));
}

std::vector<std::filesystem::path> JsonFilesUnder(const std::filesystem::path& root) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // A root that cannot be opened yields the end iterator and so an empty list. The extension
    // test is case-sensitive: "a.JSON" is skipped.
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (!ec && it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
    // Directory iteration has no defined order; sorting keeps reports the same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

ValidationReport ContentValidator::Validate(const std::filesystem::path& contentDir) {
    ValidationCollector collector;
    std::error_code ec;
    if (!std::filesystem::is_directory(contentDir, ec)) {
        // The sink is not attached yet, so the error goes straight to the collector and shows only
        // in the summary.
        collector.LoggedError(contentDir.string() + ": not a content folder");
        return collector.Finish({});
    }
    auto sink = std::make_shared<CollectingSink>(collector);
    engine::Log::AddSink(sink);
    // Errors without a cause are left alone and count as ordinary log lines. The text is escaped
    // because it has to equal, character for character, the line the sink receives.
    engine::ReadContext::SetObserver([&collector](const engine::ContentError& e) {
        if (!e.cause.empty())
            collector.ReferenceError(e.cause, e.Place(), engine::EscapeControlCharacters(e.ToString()));
    });
    ValidationReport counts;
    {
        // The engine lives only in this block, so whatever it logs while shutting down still
        // reaches the collector.
        engine::Engine engine(std::make_unique<engine::ManualClock>());
        engine.Extension<engine::Renderer>().Open(engine::RenderMode::Headless);
        engine::Resources::SetRoot(contentDir);
        // FolderCheck is a temporary: its recording of loads ends with this statement, before the
        // cache is cleared.
        counts = FolderCheck(contentDir, collector).Run();
        engine::Resources::ClearCache();
    }
    // Observer and sink both refer to the local collector, so they are detached before it goes
    // away.
    engine::ReadContext::SetObserver({});
    engine::Log::RemoveSink(sink);
    return collector.Finish(counts);
}

// Returns 0 when there are no errors, even with warnings, 1 when there are errors and 2 for wrong
// usage.
int RunValidateCommand(int argc, const char* const* argv) {
    std::filesystem::path dir = argc > 1 ? argv[1] : "content";
    // There are no options, so an argument starting with "--" gets the usage line instead of being
    // taken for a folder.
    if (argc > 2 || (argc > 1 && std::string(argv[1]).rfind("--", 0) == 0)) {
        std::fprintf(stderr, "usage: fabula-validate [CONTENT_DIR]\n");
        return 2;
    }
    // The engine log already printed each line as it was found; finish with a summary by cause.
    ValidationReport report = ContentValidator::Validate(dir);
    // Content names reach the terminal here without the log: escape them the same way.
    auto shown = [](const std::string& text) { return engine::EscapeControlCharacters(text); };
    for (const auto& note : report.notes) std::printf("ok    %s\n", shown(note).c_str());
    std::printf(
        "%d template(s), %d scene(s), %d settings asset(s), %d text table(s), %d other file(s) checked; "
        "%zu error(s), %zu warning(s)\n",
        report.templates, report.scenes, report.settings, report.textTables, report.other, report.errors.size(),
        report.warnings.size());
    for (const auto& problem : report.errors) {
        std::printf("error %s\n", shown(problem.cause).c_str());
        // Errors that came only as log lines have no places, so their cause stands alone.
        if (problem.places.empty()) continue;
        std::printf("      used at %zu place(s):\n", problem.places.size());
        for (const auto& place : problem.places) std::printf("        %s\n", shown(place).c_str());
    }
    for (const auto& warning : report.warnings) std::printf("warning %s\n", shown(warning).c_str());
    return report.Ok() ? 0 : 1;
}

}  // namespace tools
