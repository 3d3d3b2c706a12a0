#include "services/localization/LocaleTable.h"

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/resources/Resources.h"

namespace services::localization {

const std::vector<LanguageEntry>& LanguageTable() {
    static const std::vector<LanguageEntry> table = {{"English", "EN"}, {"Russian", "RU"}};
    return table;
}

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

std::optional<std::vector<LocaleData>> LocaleTable::Parse(std::string_view json, std::string_view tableName) {
    nlohmann::json root = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded() || !root.is_array()) {
        engine::Log::Error("Text table {0} is not a JSON array of {{\"id\", \"text\"}} objects; no texts loaded",
                           tableName);
        return std::nullopt;
    }
    std::vector<LocaleData> entries;
    entries.reserve(root.size());
    for (size_t i = 0; i < root.size(); ++i) {
        const nlohmann::json& element = root[i];
        if (!element.is_object()) {
            engine::Log::Warning("Text table {0}: element {1} is not an object; skipped", tableName, i);
            continue;
        }
        auto id = element.find("id");
        if (id == element.end() || !id->is_string()) {
            engine::Log::Warning("Text table {0}: element {1} has no string \"id\"; skipped", tableName, i);
            continue;
        }
        auto text = element.find("text");
        if (text == element.end()) {
            entries.push_back({id->get<std::string>(), " "});
        } else if (!text->is_string()) {
            engine::Log::Warning(
                "Text table {0}: element {1} (id \"{2}\") has a \"text\" that is not a string; skipped", tableName, i,
                id->get_ref<const std::string&>());
        } else {
            entries.push_back({id->get<std::string>(), text->get<std::string>()});
        }
    }
    return entries;
}

std::optional<std::vector<LocaleData>> LocaleTable::LoadResource(std::string_view code) {
    std::string path = ResourcePath(code);
    auto asset = engine::Resources::Load<engine::TextAsset>(path);
    if (!asset) return std::nullopt;
    std::string name = asset->file.empty() ? path : asset->file.string();
    return Parse(asset->text, name);
}

void LocaleTable::Set(LocaleData data) {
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

const std::string* LocaleTable::Find(std::string_view localeId) const {
    auto found = _texts.find(localeId);
    return found == _texts.end() ? nullptr : &found->second.Text;
}

}  // namespace services::localization
