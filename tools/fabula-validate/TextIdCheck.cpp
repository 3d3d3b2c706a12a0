// The validator's check of text ids: every id a template's localized item, a
// level's bubble record, a tutorial step or the game's code asks the text table for must have a
// text in the table of every language the game offers, or the player would
// read the id itself. A missing text is a cause in the table's file, with the
// places that ask for it. A language without a table was reported already.
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Format.h"
#include "engine/base/TypeName.h"
#include "engine/platform/ads/AdTexts.h"
#include "engine/resources/JsonDocument.h"
#include "core/TutorialSettings.h"
#include "engine/resources/Resources.h"
#include "game/Level.h"
#include "screens/GameLoseDialog.h"
#include "screens/GameSettingsDialog.h"
#include "screens/GameWinDialog.h"
#include "screens/OfferButton.h"
#include "services/localization/LocaleTable.h"
#include "services/localization/LocalizedItem.h"
#include "services/player/IPlayerPrefsService.h"
#include "tools/fabula-validate/ContentValidator.h"
#include "ui/AlertView.h"
#include "ui/DialogsService.h"
#include "ui/SaveProblemAlert.h"

namespace tools {

namespace {

struct TextUse {
    std::string id;
    std::string place;
};

// The ids the code shows by itself, named by the class that shows them.
std::vector<TextUse> CodeUses() {
    const std::string dialogs = engine::TypeName<ui::DialogsService>();
    const std::string saveProblem = engine::TypeName<ui::SaveProblemAlert>();
    std::vector<TextUse> uses = {
        {ui::DialogsService::AD_NOT_READY_TITLE_ID, dialogs + ": AD_NOT_READY_TITLE_ID"},
        {ui::DialogsService::AD_NOT_READY_BODY_ID, dialogs + ": AD_NOT_READY_BODY_ID"},
        {ui::AlertView::OK_BUTTON_ID, engine::TypeName<ui::AlertView>() + ": OK_BUTTON_ID"},
        {ui::SaveProblemAlert::TITLE_ID, saveProblem + ": TITLE_ID"},
        {ui::SaveProblemAlert::BodyId(services::player::SaveProblem::ReadOnly), saveProblem + ": BodyId(ReadOnly)"},
        {ui::SaveProblemAlert::BodyId(services::player::SaveProblem::InMemory), saveProblem + ": BodyId(InMemory)"},
        {ui::SaveProblemAlert::BodyId(services::player::SaveProblem::WriteFailed),
         saveProblem + ": BodyId(WriteFailed)"},
        {screens::GameSettingsDialog::LANGUAGE_TEXT_ID,
         engine::TypeName<screens::GameSettingsDialog>() + ": LANGUAGE_TEXT_ID"},
        {screens::GameLoseDialog::NO_COINS_TEXT_ID, engine::TypeName<screens::GameLoseDialog>() + ": NO_COINS_TEXT_ID"},
        {screens::OfferButton::VIDEO_CLOSED_TEXT_ID,
         engine::TypeName<screens::OfferButton>() + ": VIDEO_CLOSED_TEXT_ID"},
        {screens::GameWinDialog::BONUS_TAKEN_TEXT_ID,
         engine::TypeName<screens::GameWinDialog>() + ": BONUS_TAKEN_TEXT_ID"},
    };
    // The words the built-in ad network draws, which the view manager gives it from the tables.
    for (engine::AdText text : engine::ALL_AD_TEXTS)
        uses.push_back({ui::DialogsService::AdTextId(text),
                        engine::Format("{0}: AdTextId({1})", dialogs, engine::AdTextName(text))});
    return uses;
}

// The ids a template's objects ask for, each at "file:line:column: Object/Path: Type.field".
class TemplateUses {
public:
    TemplateUses(const engine::JsonDocument& document, std::vector<TextUse>& uses) : _document(document), _uses(uses) {}

    void Read() {
        const nlohmann::json& root = _document.Root();
        if (IsTutorialSettings(root)) {
            Tutorial(root);
            return;
        }
        if (root.is_object() && root.contains("objects") && root["objects"].is_array())
            for (const nlohmann::json& object : root["objects"]) Object(object, "");
        else
            Object(root, "");
    }

private:
    static bool IsTutorialSettings(const nlohmann::json& root) {
        return root.is_object() && root.contains("type") && root["type"].is_string() &&
               root["type"].get<std::string>() == engine::TypeName<core::TutorialSettings>();
    }

    // The texts a tutorial step shows (its title and description are text ids).
    void Tutorial(const nlohmann::json& root) {
        if (!root.contains("tutorialInfoList") || !root["tutorialInfoList"].is_array()) return;
        const std::string type = engine::TypeName<core::TutorialSettings>();
        const nlohmann::json& steps = root["tutorialInfoList"];
        for (size_t i = 0; i < steps.size(); ++i)
            for (const char* field : {"title", "description"})
                Use(steps[i], field, engine::Format("{0}.tutorialInfoList[{1}].{2}", type, i, field));
    }

    void Object(const nlohmann::json& object, std::string path) {
        if (!object.is_object()) return;
        if (object.contains("name") && object["name"].is_string())
            path.append(path.empty() ? "" : "/").append(object["name"].get<std::string>());
        if (object.contains("components") && object["components"].is_array())
            for (const nlohmann::json& component : object["components"]) Component(component, path);
        if (object.contains("children") && object["children"].is_array())
            for (const nlohmann::json& child : object["children"]) Object(child, path);
    }

    void Component(const nlohmann::json& component, const std::string& path) {
        if (!component.is_object() || !component.contains("type") || !component["type"].is_string()) return;
        const std::string type = component["type"].get<std::string>();
        if (type == engine::TypeName<services::localization::LocalizedItem>())
            Use(component, "StringId", path + ": " + type + ".StringId");
        if (type == engine::TypeName<game::Level>() && component.contains("bubbleEvents") &&
            component["bubbleEvents"].is_array()) {
            const nlohmann::json& records = component["bubbleEvents"];
            for (size_t i = 0; i < records.size(); ++i)
                Use(records[i], "textId", engine::Format("{0}: {1}.bubbleEvents[{2}].textId", path, type, i));
        }
    }

    void Use(const nlohmann::json& record, const char* field, const std::string& element) {
        if (!record.is_object() || !record.contains(field) || !record[field].is_string()) return;
        const nlohmann::json& id = record[field];
        if (id.get<std::string>().empty()) return;
        _uses.push_back({id.get<std::string>(), _document.Where(&id) + ": " + element});
    }

    const engine::JsonDocument& _document;
    std::vector<TextUse>& _uses;
};

std::vector<TextUse> ContentUses(const std::filesystem::path& contentDir) {
    std::vector<TextUse> uses;
    for (const auto& file : JsonFilesUnder(contentDir)) {
        // Unreadable files were reported when every file was checked.
        engine::ContentError error;
        auto document = engine::JsonDocument::Load(file, error);
        if (document) TemplateUses(*document, uses).Read();
    }
    return uses;
}

// The ids a text table holds; nothing when it is not a table (reported when the tables were read).
std::optional<std::set<std::string>> TableIds(const std::filesystem::path& file) {
    engine::ContentError error;
    auto document = engine::JsonDocument::Load(file, error);
    if (!document || !document->Root().is_array()) return std::nullopt;
    std::set<std::string> ids;
    for (const nlohmann::json& entry : document->Root())
        if (entry.is_object() && entry.contains("id") && entry["id"].is_string())
            ids.insert(entry["id"].get<std::string>());
    return ids;
}

void CheckTextIds(const std::filesystem::path& contentDir, ValidationCollector& collector) {
    using services::localization::LocaleTable;
    std::vector<TextUse> uses = CodeUses();
    for (TextUse& use : ContentUses(contentDir)) uses.push_back(std::move(use));
    for (const auto& language : services::localization::LanguageTable()) {
        auto file =
            engine::Resources::FindFile(contentDir / LocaleTable::ResourcePath(language.code), {".json", ".txt"});
        if (!file) continue;
        auto ids = TableIds(*file);
        if (!ids) continue;
        for (const TextUse& use : uses)
            if (!ids->count(use.id))
                collector.ErrorAt(
                    engine::Format("{0}: no text with the id \"{1}\" ({2})", file->string(), use.id, language.name),
                    use.place);
    }
    collector.Note(engine::Format("text ids: {0} use(s) checked in every offered language", uses.size()));
}

const bool g_registered =
    (ContentValidator::RegisterCheck({"text ids", [](const std::string&, const nlohmann::json&) { return false; },
                                      [](const std::filesystem::path&, const std::string&, ValidationCollector&) {},
                                      CheckTextIds}),
     true);

}  // namespace

}  // namespace tools
