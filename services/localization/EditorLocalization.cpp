/*
 * Looks up texts for tools through one shared static state, a language name and a table. A lookup
 * fills the table only while it is empty, so a language set after the first successful load shows
 * no effect until Reset.
 */
#include "services/localization/EditorLocalization.h"

#include "services/localization/LocaleTable.h"

namespace services::localization {

namespace {

struct EditorState {
    std::string language = "English";
    LocaleTable table;
};

EditorState& State() {
    static EditorState state;
    return state;
}

}  // namespace

const std::string& EditorLocalization::CurrentLanguage() {
    return State().language;
}

void EditorLocalization::SetCurrentLanguage(std::string language) {
    State().language = std::move(language);
}

std::string EditorLocalization::GetString(std::string_view localeId) {
    EditorState& state = State();
    // A load that fails leaves the table empty, so the next lookup tries again.
    if (state.table.Empty()) {
        if (auto code = LanguageCode(LanguageTable(), state.language)) {
            if (auto entries = LocaleTable::LoadResource(*code)) state.table.Apply(std::move(*entries));
        }
    }
    const std::string* text = state.table.Find(localeId);
    return text ? *text : std::string();
}

void EditorLocalization::Reset() {
    State() = EditorState{};
}

}  // namespace services::localization
