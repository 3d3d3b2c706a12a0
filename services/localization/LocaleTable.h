#pragma once
// The texts of the languages loaded so far, by text id, and the language
// list both the running game and the tools use.
//
// Table format: a JSON array of {"id": "...", "text": "..."} objects applied in
// order, a later id replacing an earlier text (with a warning: a repeated id
// is most likely a mistake). A missing "text" gives " " (one space) so a
// localized field shows a blank rather than its id. An element that is not an
// object, has no string "id", or has a "text" that is not a string or holds
// nothing but invisible and bidirectional control characters (so would show
// nothing) is skipped with an error naming the table, the line and column,
// the element's position and its id; text that is not a JSON array is an
// error and yields nothing.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "services/localization/LocaleData.h"

namespace services::localization {

struct LanguageEntry {
    std::string name;  // as the engine names device languages: "English"
    std::string code;  // as the table files are named: "EN"
};

// "English" -> "EN", "Russian" -> "RU", in that order.
const std::vector<LanguageEntry>& LanguageTable();
// The code of a language in `languages`, or nothing when it is not offered.
std::optional<std::string> LanguageCode(const std::vector<LanguageEntry>& languages, std::string_view name);

class LocaleTable {
public:
    static constexpr std::string_view RESOURCE_PREFIX = "localization/text_";

    // "localization/text_" + code.
    static std::string ResourcePath(std::string_view code);
    // The entries of a table's text; nothing (with an error logged) when the
    // text is not a JSON array. `tableName` names the table in messages.
    // `notices` receives what is allowed but worth a look (an element without
    // "text"), for tools; the game does not log it.
    static std::optional<std::vector<LocaleData>> Parse(std::string_view json, std::string_view tableName,
                                                        std::vector<std::string>* notices = nullptr);
    // Loads and parses the table resource of a language code: nothing when
    // the resource does not exist (silently) or cannot be parsed (logged).
    static std::optional<std::vector<LocaleData>> LoadResource(std::string_view code,
                                                               std::vector<std::string>* notices = nullptr);

    void Set(LocaleData data);
    void Apply(std::vector<LocaleData> entries);
    // The text of an id, or null when the table has none.
    const std::string* Find(std::string_view localeId) const;
    size_t Size() const { return _texts.size(); }
    bool Empty() const { return _texts.empty(); }
    void Clear() { _texts.clear(); }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, LocaleData, Hash, std::equal_to<>> _texts;
};

}  // namespace services::localization
