/*
 * Turns a language name into a code, the code into a resource path, and the JSON text found there
 * into id and text pairs merged into an in-memory table. Loading and merging are separate steps:
 * LoadResource and Parse only return entries, and nothing changes in a table until Apply passes
 * them to Set. A failed load therefore leaves the current texts as they were.
 */
#include "services/localization/LocaleTable.h"

#include <nlohmann/json.hpp>

#include "engine/base/ControlCharacters.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/resources/JsonDocument.h"
#include "engine/resources/Resources.h"

namespace services::localization {

const std::vector<LanguageEntry>& LanguageTable() {
    static const std::vector<LanguageEntry> table = {{"English", "EN"}, {"Russian", "RU"}};
    return table;
}

// The name must match exactly, case included: with the built-in table "Russian" gives "RU", while
// "russian" gives nullopt. If a name is listed twice, the first entry wins.
std::optional<std::string> LanguageCode(const std::vector<LanguageEntry>& languages, std::string_view name) {
    for (const LanguageEntry& entry : languages) {
        if (entry.name == name) return entry.code;
    }
    return std::nullopt;
}

std::string LocaleTable::ResourcePath(std::string_view code) {
    std::string path(RESOURCE_PREFIX);
    path += code;
    return path;
}

// Returns nullopt only when the document as a whole is unusable. A bad element costs just itself,
// so an empty array, or one whose elements are all skipped, gives an empty vector instead.
std::optional<std::vector<LocaleData>> LocaleTable::Parse(std::string_view json, std::string_view tableName,
                                                          std::vector<std::string>* notices) {
    engine::ContentError error;
    auto document = engine::JsonDocument::Parse(json, std::string(tableName), error);
    if (!document) {
        engine::Log::Error("{0}; no texts loaded", error.ToString());
        return std::nullopt;
    }
    const nlohmann::json& root = document->Root();
    if (!root.is_array()) {
        engine::Log::Error("{0}: a text table is a JSON array of {{\"id\", \"text\"}} objects; no texts loaded",
                           document->Where(&root));
        return std::nullopt;
    }
    std::vector<LocaleData> entries;
    entries.reserve(root.size());
    // Serves the repeat warning only and removes nothing. With the same id at elements 0 and 3,
    // the second emplace fails and reports element 0, yet both entries are returned; the later one
    // wins because Apply stores them in order. Skipped elements never get here, so they don't
    // count as a first use.
    std::unordered_map<std::string, size_t> firstElement;
    for (size_t i = 0; i < root.size(); ++i) {
        const nlohmann::json& element = root[i];
        std::string where = document->Where(&element);
        if (!element.is_object()) {
            engine::Log::Error("{0}: element {1} is not an object; skipped", where, i);
            continue;
        }
        auto id = element.find("id");
        if (id == element.end() || !id->is_string()) {
            engine::Log::Error("{0}: element {1} has no string \"id\"; skipped", where, i);
            continue;
        }
        const std::string& localeId = id->get_ref<const std::string&>();
        auto text = element.find("text");
        if (text != element.end() && !text->is_string()) {
            engine::Log::Error("{0}: element {1} (id \"{2}\") has a \"text\" that is not a string; skipped",
                               document->Where(&*text), i, localeId);
            continue;
        }
        if (text != element.end() && engine::OnlyControlCharacters(text->get_ref<const std::string&>())) {
            // Drawn, it would be an empty line that the font reports without a word of where it came from.
            engine::Log::Error(
                "{0}: element {1} (id \"{2}\") has a \"text\" of invisible or bidirectional control characters only, "
                "which would show nothing; skipped",
                document->Where(&*text), i, localeId);
            continue;
        }
        if (auto [first, added] = firstElement.emplace(localeId, i); !added) {
            engine::Log::Warning("{0}: element {1} repeats the id \"{2}\" of element {3}; the later text is used",
                                 where, i, localeId, first->second);
        }
        if (text == element.end()) {
            if (notices)
                notices->push_back(engine::Format("{0}: element {1} (id \"{2}\") has no \"text\"; it shows a space",
                                                  where, i, localeId));
            entries.push_back({localeId, " "});
        } else {
            entries.push_back({localeId, text->get<std::string>()});
        }
    }
    return entries;
}

std::optional<std::vector<LocaleData>> LocaleTable::LoadResource(std::string_view code,
                                                                 std::vector<std::string>* notices) {
    std::string path = ResourcePath(code);
    auto asset = engine::Resources::Load<engine::TextAsset>(path);
    // A missing resource is not logged here, unlike a table that fails to parse; the caller sees
    // nullopt for both.
    if (!asset) return std::nullopt;
    std::string name = asset->file.empty() ? path : asset->file.string();
    return Parse(asset->text, name, notices);
}

void LocaleTable::Set(LocaleData data) {
    // The lookup has to come before the moves below, which may empty data.LocaleId.
    auto found = _texts.find(std::string_view(data.LocaleId));
    if (found != _texts.end()) {
        found->second = std::move(data);
    } else {
        std::string key = data.LocaleId;
        _texts.emplace(std::move(key), std::move(data));
    }
}

void LocaleTable::Apply(std::vector<LocaleData> entries) {
    for (LocaleData& entry : entries) Set(std::move(entry));
}

// Null means the id is unknown, which differs from a stored empty text. The pointer refers to the
// table's own string, so a later Set of the same id changes what it shows.
const std::string* LocaleTable::Find(std::string_view localeId) const {
    auto found = _texts.find(localeId);
    return found == _texts.end() ? nullptr : &found->second.Text;
}

}  // namespace services::localization
