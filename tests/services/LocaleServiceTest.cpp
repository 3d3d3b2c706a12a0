/*
 * Checks how the locale service picks a language, loads its text table and brings displayed texts
 * up to date. At start it takes the language stored in PlayerPrefs or, without one, the device's,
 * which the tests steer through LC_ALL. A change stores the name first, then notifies, re-applies
 * the registered fields and runs the callback, with the new table laid over the texts already
 * there. The fixture supplies two small tables in a temporary folder.
 */
#include "services/localization/LocaleService.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "ServicesTestSupport.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Text.h"
#include "services/localization/LocalizedItem.h"

namespace services::localization {
namespace {

using engine::PlayerPrefs;

// Sets a locale variable for the test and puts the old value back.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* value) {
        // setenv may invalidate the pointer that getenv returned, so the old value is copied into
        // a string first.
        if (const char* old = std::getenv("LC_ALL")) _old = old;
        ::setenv("LC_ALL", value, 1);
    }
    // A variable that was not set before is removed again, since an empty value would be a
    // different state.
    ~ScopedLocale() {
        if (_old) {
            ::setenv("LC_ALL", _old->c_str(), 1);
        } else {
            ::unsetenv("LC_ALL");
        }
    }

private:
    std::optional<std::string> _old;
};

// Text tables of its own in a temporary content root: English has "hello"
// and "only_en", Russian lacks "only_en" and has "blank" without a text.
class LocaleServiceTest : public ::testing::Test {
protected:
    LocaleServiceTest() {
        std::filesystem::create_directories(_content.Path() / "localization");
        Write("text_EN.json", R"([{"id":"hello","text":"Hello"},{"id":"only_en","text":"English only"},
                                  {"id":"list","text":"a,b,,c"}])");
        Write("text_RU.json", R"([{"id":"hello","text":"Привет"},{"id":"blank"}])");
        _oldRoot = engine::Resources::Root();
        engine::Resources::SetRoot(_content.Path());
        engine::Resources::ClearCache();
    }
    // The cache is cleared as well, so that later tests do not get tables loaded from the
    // temporary folder.
    ~LocaleServiceTest() override {
        engine::Resources::SetRoot(_oldRoot);
        engine::Resources::ClearCache();
    }
    void Write(const std::string& name, const std::string& json) {
        std::ofstream(_content.Path() / "localization" / name) << json;
    }
    // Kept apart from the constructor so that a test can first set the locale, the stored language
    // or the files.
    void Start() { _app.emplace(); }
    ILocaleService& Locale() { return _app->Get<ILocaleService>(); }

    // An object with a text component and a LocalizedItem showing `id`.
    std::pair<engine::ui::Text*, LocalizedItem*> Item(const std::string& id) {
        engine::GameObject* object = engine::GameObject::Create("item");
        // The object stays inactive until StringId is set, so that activation finds the id in
        // place.
        object->SetActive(false);
        auto* text = object->AddComponent<engine::ui::Text>();
        auto* item = object->AddComponent<LocalizedItem>();
        item->StringId = id;
        object->SetActive(true);
        return {text, item};
    }

    testing::TempDirectory _content;
    std::filesystem::path _oldRoot;
    testing::PrefsFolder _prefs;
    // The last member, so the app is destroyed before the prefs and content folders.
    std::optional<testing::RunningApp> _app;
};

TEST_F(LocaleServiceTest, FirstStartFollowsAnOfferedDeviceLanguage) {
    // With no language stored the device's decides, and the choice is written to PlayerPrefs.
    ScopedLocale russian("ru_RU.UTF-8");
    Start();
    EXPECT_EQ(PlayerPrefs::GetString(LocaleService::LANGUAGE_KEY, ""), "Russian");
    EXPECT_EQ(Locale().CurrentLanguage(), "Russian");
    EXPECT_EQ(Locale().GetString("hello"), "Привет");
    EXPECT_TRUE(_app->Harness().Log().Contains(engine::LogLevel::Info, "Language changed: Russian"));
}

TEST_F(LocaleServiceTest, FirstStartOnADeviceLanguageNotOfferedIsEnglish) {
    ScopedLocale german("de_DE.UTF-8");
    Start();
    EXPECT_EQ(PlayerPrefs::GetString(LocaleService::LANGUAGE_KEY, ""), "English");
    EXPECT_EQ(Locale().GetString("hello"), "Hello");
    EXPECT_EQ(LocaleService::GetLanguagesList(), (std::vector<std::string>{"English", "Russian"}));
}

TEST_F(LocaleServiceTest, AStoredLanguageNotOfferedLoadsNoTableAndItemsShowTheirIds) {
    // A stored name is taken as it stands, with no fallback to English. With no table loaded a
    // lookup gives an empty text, and an item then shows its id instead.
    PlayerPrefs::SetString(LocaleService::LANGUAGE_KEY, "Klingon");
    Start();
    EXPECT_EQ(Locale().CurrentLanguage(), "Klingon");
    EXPECT_EQ(PlayerPrefs::GetString(LocaleService::LANGUAGE_KEY, ""), "Klingon");
    EXPECT_EQ(Locale().GetString("hello"), "");
    EXPECT_FALSE(_app->Harness().Log().Contains("Language changed"));
    auto [text, item] = Item("hello");
    EXPECT_EQ(text->GetText(), "hello");
}

TEST_F(LocaleServiceTest, SwitchingKeepsTextsTheNewTableLacks) {
    PlayerPrefs::SetString(LocaleService::LANGUAGE_KEY, "English");
    Start();
    // The Russian table replaces hello, while only_en keeps its English text. An entry without a
    // text, such as blank, reads as one space, which is not empty, so an item shows it.
    Locale().SetLanguage("Russian");
    EXPECT_EQ(Locale().GetString("hello"), "Привет");
    EXPECT_EQ(Locale().GetString("only_en"), "English only");
    EXPECT_EQ(Locale().GetString("blank"), " ");
    auto [text, item] = Item("blank");
    EXPECT_EQ(text->GetText(), " ");  // a space, not the id
}

TEST_F(LocaleServiceTest, SetLanguageStoresFirstThenNotifiesThenReappliesFieldsThenCallsBack) {
    PlayerPrefs::SetString(LocaleService::LANGUAGE_KEY, "English");
    Start();
    std::vector<std::string> events;
    // Recording the stored value at the moment of the notification shows that storing came first.
    core::NotificationHandler handler([&](core::NotificationType, const core::NotificationParamsPtr&) {
        events.push_back("notified, stored " + PlayerPrefs::GetString(LocaleService::LANGUAGE_KEY, ""));
    });
    core::App::Instance()->Subscribe(core::NotificationType::LanguageChanged, handler);
    auto* field = engine::GameObject::Create("field")->AddComponent<engine::ui::Text>();
    Locale().AddLocalizedFieldAction(field, [&] {
        events.push_back("field");
        return Locale().GetString("hello");
    });
    // Registering applies the text function at once; the event this adds is cleared before the
    // change under test.
    EXPECT_EQ(field->GetText(), "Hello");
    events.clear();

    Locale().SetLanguage("Russian", [&] { events.push_back("callback"); });
    EXPECT_EQ(events, (std::vector<std::string>{"notified, stored Russian", "field", "callback"}));
    EXPECT_EQ(field->GetText(), "Привет");
    // The handler and the list it writes to are locals, while the app lives on in the fixture, so
    // the subscription has to end here.
    core::App::Instance()->Unsubscribe(core::NotificationType::LanguageChanged, handler);
}

TEST_F(LocaleServiceTest, AMissingTableChangesNothingAndSkipsTheCallback) {
    PlayerPrefs::SetString(LocaleService::LANGUAGE_KEY, "English");
    std::filesystem::remove(_content.Path() / "localization" / "text_RU.json");
    Start();
    bool called = false;
    // The language name is switched and stored although the table is gone, so a changed
    // CurrentLanguage does not mean that the texts followed.
    Locale().SetLanguage("Russian", [&] { called = true; });
    EXPECT_FALSE(called);
    EXPECT_EQ(Locale().CurrentLanguage(), "Russian");
    EXPECT_EQ(PlayerPrefs::GetString(LocaleService::LANGUAGE_KEY, ""), "Russian");
    EXPECT_EQ(Locale().GetString("hello"), "Hello");
}

TEST_F(LocaleServiceTest, ADestroyedFieldIsDroppedAtTheNextChange) {
    PlayerPrefs::SetString(LocaleService::LANGUAGE_KEY, "English");
    Start();
    auto* kept = engine::GameObject::Create("kept")->AddComponent<engine::ui::Text>();
    engine::GameObject* gone = engine::GameObject::Create("gone");
    Locale().AddLocalizedFieldAction(kept, [] { return std::string("k"); });
    Locale().AddLocalizedFieldAction(gone->AddComponent<engine::ui::Text>(), [] { return std::string("g"); });
    // The field is not unregistered by hand: the next language change finds its text destroyed and
    // removes the entry.
    engine::DestroyImmediate(gone);
    Locale().SetLanguage("Russian");
    ASSERT_EQ(Locale().LocalizedFieldAction().size(), 1u);
    EXPECT_EQ(Locale().LocalizedFieldAction()[0].First.Get(), kept);
}

// While the fields are re-applied, one text function registers more fields
// (enough to move the list), drops a later field from the list and destroys
// another field's text. The walk goes on over the fields as they were when it
// began; afterwards the list holds exactly what the function left.
TEST_F(LocaleServiceTest, TextFunctionsMayRegisterAndRemoveFieldsDuringTheWalk) {
    PlayerPrefs::SetString(LocaleService::LANGUAGE_KEY, "English");
    Start();
    auto text = [](const char* name) { return engine::GameObject::Create(name)->AddComponent<engine::ui::Text>(); };
    // Bundles what the text function works with, so that its lambda captures a single pointer.
    struct Walk {
        ILocaleService* locale;
        engine::ui::Text* added;
        engine::ui::Text* dropped;
        engine::ui::Text* doomed;
        // Off while the fields are registered, because registering calls the text function and
        // would otherwise run Change too early.
        bool armed = false;
        void Change() {
            // The same text is registered 16 times, and each registration makes an entry of its
            // own.
            for (int i = 0; i < 16; ++i) locale->AddLocalizedFieldAction(added, [] { return std::string("added"); });
            // Here the entry goes while its text lives on; the last statement does the opposite
            // and destroys a text whose entry is still listed.
            std::erase_if(locale->LocalizedFieldAction(),
                          [this](const LocalizedField& field) { return field.First.Get() == dropped; });
            engine::DestroyImmediate(doomed->GetGameObject());
        }
    };
    Walk walk{&Locale(), text("added"), text("dropped"), text("doomed")};
    engine::ui::Text* changer = text("changer");
    // The function holds one pointer, so it lives inside the list's own storage.
    Locale().AddLocalizedFieldAction(changer, [w = &walk] {
        if (w->armed) {
            // Disarmed before the change, so that the later switch to English does not repeat it.
            w->armed = false;
            w->Change();
        }
        return w->locale->GetString("hello");
    });
    Locale().AddLocalizedFieldAction(walk.doomed, [] { return std::string("doomed"); });
    Locale().AddLocalizedFieldAction(walk.dropped, [w = &walk] { return w->locale->GetString("hello"); });

    walk.armed = true;
    Locale().SetLanguage("Russian");
    EXPECT_EQ(changer->GetText(), "Привет");
    EXPECT_EQ(walk.added->GetText(), "added");
    EXPECT_EQ(walk.dropped->GetText(), "Привет");  // it was registered when the walk began

    Locale().SetLanguage("English");
    EXPECT_EQ(changer->GetText(), "Hello");
    EXPECT_EQ(walk.dropped->GetText(), "Привет");                 // no longer registered
    // Three fields were registered at first; 16 were added, dropped was erased and doomed went
    // with its text, so 3 + 16 - 2 = 17 remain.
    EXPECT_EQ(Locale().LocalizedFieldAction().size(), 1u + 16u);  // the destroyed text is gone too
}

TEST_F(LocaleServiceTest, LocalizedItemsFollowTheLanguage) {
    PlayerPrefs::SetString(LocaleService::LANGUAGE_KEY, "English");
    Start();
    auto [text, item] = Item("hello");
    auto [missingText, missing] = Item("nope");
    EXPECT_EQ(text->GetText(), "Hello");
    EXPECT_EQ(missingText->GetText(), "nope");
    Locale().SetLanguage("Russian");
    EXPECT_EQ(text->GetText(), "Привет");
    // The argument is shown literally and not looked up as an id.
    item->SetString("as given");
    EXPECT_EQ(text->GetText(), "as given");
}

TEST_F(LocaleServiceTest, StringArraysSplitAtEveryDelimiterAndSetStringAddsTexts) {
    PlayerPrefs::SetString(LocaleService::LANGUAGE_KEY, "English");
    Start();
    // Two delimiters in a row keep the empty piece between them, so the text gives four parts. An
    // absent id reads as an empty text, which splits into one empty part and not into an empty
    // list.
    EXPECT_EQ(Locale().GetStringArray("list", ','), (std::vector<std::string>{"a", "b", "", "c"}));
    EXPECT_EQ(Locale().GetStringArray("absent", ','), (std::vector<std::string>{""}));
    const std::string& before = Locale().GetString("hello");  // a copy: later changes leave it alone
    // SetString replaces the text of a known id here, while SetLocale adds an id that neither
    // table has.
    Locale().SetString("hello", "Hi");
    Locale().SetLocale({"new", "New"});
    EXPECT_EQ(before, "Hello");
    EXPECT_EQ(Locale().GetString("hello"), "Hi");
    EXPECT_EQ(Locale().GetString("new"), "New");
}

}  // namespace
}  // namespace services::localization
