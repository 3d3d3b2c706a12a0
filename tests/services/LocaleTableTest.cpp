/*
 * Checks how JSON text tables are parsed, applied and looked up, first with small inline tables
 * and then with the ones in the content folder. Parse returns entries in file order or nothing at
 * all, Apply puts them into a table, and Find reads them by id. Problems are checked through the
 * captured log, including the line and column they name. The resource root and the editor's
 * current language are shared by the whole process, so the tests that use them set them up first.
 */
#include "services/localization/LocaleTable.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "services/localization/EditorLocalization.h"

namespace services::localization {
namespace {

TEST(LocaleTable, ParsesElementsInOrderWithASpaceForAMissingText) {
    engine::ScopedLogCapture log;
    std::vector<std::string> notices;
    // Columns count from 1 and point at the element's opening brace: the first element fills
    // columns 2 to 24, so element 1 starts at 26 and element 2 at 37. A missing text goes to the
    // notices, a repeated id to the log as a warning.
    auto entries =
        LocaleTable::Parse(R"([{"id":"a","text":"one"},{"id":"b"},{"id":"a","text":"two"}])", "t.json", &notices);
    ASSERT_TRUE(entries);
    LocaleTable table;
    table.Apply(*entries);
    EXPECT_EQ(*table.Find("a"), "two");
    EXPECT_EQ(*table.Find("b"), " ");
    // An unknown id gives a null pointer, which keeps it apart from a known id without a text,
    // whose result is a space.
    EXPECT_EQ(table.Find("c"), nullptr);
    // The repeated id still replaces the earlier text, but says so.
    EXPECT_EQ(
        log->Messages(engine::LogLevel::Warning),
        std::vector<std::string>{"t.json:1:37: element 2 repeats the id \"a\" of element 0; the later text is used"});
    EXPECT_EQ(notices, std::vector<std::string>{"t.json:1:26: element 1 (id \"b\") has no \"text\"; it shows a space"});
}

TEST(LocaleTable, SkipsElementsItCannotUseWithAnErrorNamingTheTableAndPlace) {
    struct Case {
        const char* element;
        const char* error;
    };
    // The good element before each case ends with its comma at column 27, so the tested one starts
    // at 28. Errors about the whole element point there; errors about the text point at its key,
    // for example column 38 after the id "n".
    const Case cases[] = {
        {R"({"text":"orphan"})", "text_XX.json:1:28: element 1 has no string \"id\"; skipped"},
        {R"({"id":5,"text":"x"})", "text_XX.json:1:28: element 1 has no string \"id\"; skipped"},
        {R"("loose")", "text_XX.json:1:28: element 1 is not an object; skipped"},
        {R"({"id":"n","text":3})", "text_XX.json:1:38: element 1 (id \"n\") has a \"text\" that is not a string"},
        {R"({"id":"blank","text":"\u200B\u202E\u2066"})",
         "text_XX.json:1:42: element 1 (id \"blank\") has a \"text\" of invisible or bidirectional control characters "
         "only, which would show nothing; skipped"},
        {R"({"id":"breaks","text":"\n\u00AD\n"})",
         "text_XX.json:1:43: element 1 (id \"breaks\") has a \"text\" of invisible"},
    };
    for (const Case& c : cases) {
        engine::ScopedLogCapture log;
        std::string json = std::string(R"([{"id":"ok","text":"fine"},)") + c.element + "]";
        auto entries = LocaleTable::Parse(json, "text_XX.json");
        ASSERT_TRUE(entries) << c.element;
        // One bad element costs only itself; the good one before it is still loaded.
        ASSERT_EQ(entries->size(), 1u) << c.element;
        EXPECT_EQ((*entries)[0].LocaleId, "ok");
        EXPECT_TRUE(log->Contains(engine::LogLevel::Error, c.error)) << c.element << "\n"
                                                                     << ::testing::PrintToString(log->Messages());
    }
}

TEST(LocaleTable, TextThatIsNotAnArrayIsAnErrorAndLoadsNothing) {
    struct Case {
        std::string json;
        const char* error;
    };
    // The position is where reading stopped: the cut-off object is 7 characters long, so its error
    // is at column 8. 1e400 is larger than a double can hold. The last text goes past the limit
    // with its 257th bracket.
    const Case cases[] = {
        {"", "broken.json:1:1: malformed JSON"},
        {"{\"id\":\"a\"}", "broken.json:1:1: a text table is a JSON array"},
        {"[{\"id\":", "broken.json:1:8: malformed JSON"},
        {"42", "broken.json:1:1: a text table is a JSON array"},
        {"[{\"id\": \"a\", \"text\": 1e400}]", "broken.json:1:22: number out of range: 1e400"},
        {std::string(50000, '['), "broken.json:1:257: nesting deeper than 256 levels"},
    };
    for (const Case& c : cases) {
        engine::ScopedLogCapture log;
        EXPECT_FALSE(LocaleTable::Parse(c.json, "broken.json")) << c.error;
        EXPECT_TRUE(log->Contains(engine::LogLevel::Error, c.error)) << ::testing::PrintToString(log->Messages());
    }
}

TEST(LocaleTable, TheShippedTablesHaveEveryTextTheCodeAsksFor) {
    engine::Resources::SetRoot(std::filesystem::path(FABULA_SOURCE_DIR) / "content");
    // An earlier test may have loaded resources from another root, so the cache is emptied to make
    // these reads come from the new one.
    engine::Resources::ClearCache();
    for (const LanguageEntry& language : LanguageTable()) {
        engine::ScopedLogCapture log;
        auto entries = LocaleTable::LoadResource(language.code);
        ASSERT_TRUE(entries) << language.code;
        // Any log line fails the test, so a repeated id or an unusable element in one of these
        // tables is caught here.
        EXPECT_EQ(log->Entries().size(), 0u) << language.code;
        LocaleTable table;
        table.Apply(*entries);
        // Code that asks for a new text by id should have that id added to this list, or a
        // language without it goes unnoticed.
        for (const char* id : {"sorry", "ad_not_ready", "button_ok", "set_language", "progress_not_saved",
                               "progress_read_only", "progress_in_memory", "progress_write_failed"}) {
            ASSERT_NE(table.Find(id), nullptr) << language.code << " " << id;
            EXPECT_FALSE(table.Find(id)->empty()) << language.code << " " << id;
        }
    }
    EXPECT_EQ(LanguageCode(LanguageTable(), "Russian"), "RU");
    EXPECT_EQ(LanguageCode(LanguageTable(), "German"), std::nullopt);
}

TEST(EditorLocalization, LoadsTheCurrentLanguageOnFirstLookup) {
    engine::Resources::SetRoot(std::filesystem::path(FABULA_SOURCE_DIR) / "content");
    // The state is static, so it is reset before use, again before the switch to Russian, and at
    // the end so that later tests do not inherit that language.
    EditorLocalization::Reset();
    EXPECT_EQ(EditorLocalization::CurrentLanguage(), "English");
    EXPECT_EQ(EditorLocalization::GetString("button_ok"), "OK");
    // An id that is not in the table gives an empty string here, where LocaleTable::Find gives a
    // null pointer.
    EXPECT_EQ(EditorLocalization::GetString("no_such_id"), "");
    EditorLocalization::Reset();
    EditorLocalization::SetCurrentLanguage("Russian");
    EXPECT_EQ(EditorLocalization::GetString("sorry"), "Извините");
    EditorLocalization::Reset();
}

}  // namespace
}  // namespace services::localization
