#include "services/localization/LocaleTable.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "services/localization/EditorLocalization.h"

namespace services::localization {
namespace {

TEST(LocaleTable, ParsesElementsInOrderWithASpaceForAMissingText) {
    engine::ScopedLogCapture log;
    auto entries = LocaleTable::Parse(R"([{"id":"a","text":"one"},{"id":"b"},{"id":"a","text":"two"}])", "t.json");
    ASSERT_TRUE(entries);
    LocaleTable table;
    table.Apply(*entries);
    EXPECT_EQ(*table.Find("a"), "two");
    EXPECT_EQ(*table.Find("b"), " ");
    EXPECT_EQ(table.Find("c"), nullptr);
    EXPECT_EQ(log->Count(engine::LogLevel::Warning), 0u);
}

TEST(LocaleTable, SkipsElementsWithoutAnIdWithAWarningNamingTheTable) {
    struct Case {
        const char* element;
        const char* warning;
    };
    const Case cases[] = {
        {R"({"text":"orphan"})", "Text table text_XX.json: element 1 has no string \"id\"; skipped"},
        {R"({"id":5,"text":"x"})", "Text table text_XX.json: element 1 has no string \"id\"; skipped"},
        {R"("loose")", "Text table text_XX.json: element 1 is not an object; skipped"},
        {R"({"id":"n","text":3})", "Text table text_XX.json: element 1 (id \"n\") has a \"text\" that is not a string"},
    };
    for (const Case& c : cases) {
        engine::ScopedLogCapture log;
        std::string json = std::string(R"([{"id":"ok","text":"fine"},)") + c.element + "]";
        auto entries = LocaleTable::Parse(json, "text_XX.json");
        ASSERT_TRUE(entries) << c.element;
        ASSERT_EQ(entries->size(), 1u) << c.element;
        EXPECT_EQ((*entries)[0].LocaleId, "ok");
        EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, c.warning)) << c.element;
    }
}

TEST(LocaleTable, TextThatIsNotAnArrayIsAnErrorAndLoadsNothing) {
    for (const char* json : {"", "{\"id\":\"a\"}", "[{\"id\":", "42"}) {
        engine::ScopedLogCapture log;
        EXPECT_FALSE(LocaleTable::Parse(json, "broken.json")) << json;
        EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Text table broken.json is not a JSON array")) << json;
    }
}

TEST(LocaleTable, TheShippedTablesHaveEveryTextTheCodeAsksFor) {
    engine::Resources::SetRoot(std::filesystem::path(FABULA_SOURCE_DIR) / "content");
    engine::Resources::ClearCache();
    for (const LanguageEntry& language : LanguageTable()) {
        engine::ScopedLogCapture log;
        auto entries = LocaleTable::LoadResource(language.code);
        ASSERT_TRUE(entries) << language.code;
        EXPECT_EQ(log->Entries().size(), 0u) << language.code;
        LocaleTable table;
        table.Apply(*entries);
        for (const char* id : {"sorry", "ad_not_ready", "button_ok", "set_language"}) {
            ASSERT_NE(table.Find(id), nullptr) << language.code << " " << id;
            EXPECT_FALSE(table.Find(id)->empty()) << language.code << " " << id;
        }
    }
    EXPECT_EQ(LanguageCode(LanguageTable(), "Russian"), "RU");
    EXPECT_EQ(LanguageCode(LanguageTable(), "German"), std::nullopt);
}

TEST(EditorLocalization, LoadsTheCurrentLanguageOnFirstLookup) {
    engine::Resources::SetRoot(std::filesystem::path(FABULA_SOURCE_DIR) / "content");
    EditorLocalization::Reset();
    EXPECT_EQ(EditorLocalization::CurrentLanguage(), "English");
    EXPECT_EQ(EditorLocalization::GetString("button_ok"), "OK");
    EXPECT_EQ(EditorLocalization::GetString("no_such_id"), "");
    EditorLocalization::Reset();
    EditorLocalization::SetCurrentLanguage("Russian");
    EXPECT_EQ(EditorLocalization::GetString("sorry"), "Извините");
    EditorLocalization::Reset();
}

}  // namespace
}  // namespace services::localization
