#include "tools/fabula-validate/ContentValidator.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/resources/ContentError.h"
#include "engine/resources/JsonDocument.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"

namespace tools {

namespace {

std::vector<ContentValidator::Check>& Checks() {
    static std::vector<ContentValidator::Check> checks;
    return checks;
}

bool LooksLikeTemplate(const nlohmann::json& j) {
    if (!j.is_object()) return false;
    if (j.contains("objects")) return true;
    for (const char* key : {"components", "children", "template", "transform"})
        if (j.contains(key)) return true;
    return false;
}

std::string ResourcePathOf(const std::filesystem::path& root, const std::filesystem::path& file) {
    auto rel = std::filesystem::relative(file, root);
    rel.replace_extension();
    return rel.generic_string();
}

// Sink that keeps error lines for the report while staying quiet otherwise.
class ErrorCollector final : public engine::LogSink {
public:
    void Write(engine::LogLevel level, std::string_view message) override {
        if (level == engine::LogLevel::Error) errors.emplace_back(message);
    }
    std::vector<std::string> errors;
};

}  // namespace

void ContentValidator::RegisterCheck(Check check) {
    Checks().push_back(std::move(check));
}

ValidationReport ContentValidator::Validate(const std::filesystem::path& contentDir) {
    ValidationReport report;
    std::error_code ec;
    if (!std::filesystem::is_directory(contentDir, ec)) {
        report.errors.push_back(contentDir.string() + ": not a content folder");
        return report;
    }
    auto collector = std::make_shared<ErrorCollector>();
    engine::Log::AddSink(collector);
    {
        engine::Engine engine(std::make_unique<engine::ManualClock>());
        engine::Resources::SetRoot(contentDir);

        std::vector<std::filesystem::path> files;
        for (auto it = std::filesystem::recursive_directory_iterator(contentDir, ec);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (!ec && it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
        std::sort(files.begin(), files.end());

        for (const auto& file : files) {
            engine::ContentError error;
            auto document = engine::JsonDocument::Load(file, error);
            if (!document) {
                engine::Log::Error(error.ToString());
                continue;
            }
            const nlohmann::json& json = document->Root();
            std::string resourcePath = ResourcePathOf(contentDir, file);

            if (json.is_object() && json.contains("type") && json["type"].is_string() && !LooksLikeTemplate(json)) {
                std::string typeName = json["type"].get<std::string>();
                const engine::TypeInfo* info = engine::TypeRegistry::Instance().FindByName(typeName);
                if (!info || info->isComponent || !info->createRecord) {
                    engine::Log::Error("{0}: type: unknown settings record type '{1}'", file.string(), typeName);
                    continue;
                }
                ++report.settings;
                if (engine::Resources::LoadUntyped(info->id, info->name, resourcePath))
                    report.notes.push_back(resourcePath + ": settings " + info->name);
                continue;
            }
            if (LooksLikeTemplate(json)) {
                auto tmpl = engine::Resources::Load<engine::Template>(resourcePath);
                if (!tmpl) continue;
                tmpl->IsScene() ? ++report.scenes : ++report.templates;
                auto result = engine::InstantiateWithReport(*tmpl);
                report.notes.push_back(resourcePath + ": " + (tmpl->IsScene() ? "scene, " : "template, ") +
                                       std::to_string(result.roots.size()) + " root object(s)");
                for (auto* root : result.roots) engine::DestroyImmediate(root);
                continue;
            }
            bool checked = false;
            for (auto& check : Checks()) {
                if (!check.matches(json)) continue;
                check.check(file, resourcePath, report.notes);
                checked = true;
                break;
            }
            if (checked) ++report.other;
        }
    }
    engine::Log::RemoveSink(collector);
    report.errors = collector->errors;
    return report;
}

int RunValidateCommand(int argc, const char* const* argv) {
    std::filesystem::path dir = argc > 1 ? argv[1] : "content";
    if (argc > 2 || (argc > 1 && std::string(argv[1]).rfind("--", 0) == 0)) {
        std::fprintf(stderr, "usage: fabula-validate [CONTENT_DIR]\n");
        return 2;
    }
    // The engine log already printed each error as it was found; finish with a summary.
    ValidationReport report = ContentValidator::Validate(dir);
    for (const auto& note : report.notes) std::printf("ok    %s\n", note.c_str());
    std::printf("%d template(s), %d scene(s), %d settings asset(s), %d other file(s) checked; %zu error(s)\n",
                report.templates, report.scenes, report.settings, report.other, report.errors.size());
    for (const auto& error : report.errors) std::printf("error %s\n", error.c_str());
    return report.Ok() ? 0 : 1;
}

}  // namespace tools
