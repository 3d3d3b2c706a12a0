// The shipped levels played through the real game controller, as a player who
// tries every wrong answer (and continues) before the right one: every answer
// animation ends, each wrong one loses, the right ones win each level of the
// catalogue, every bubble record is raised by some event, the next level
// follows, and nothing is logged as wrong. One case a level, so they run side
// by side; the catalogue must list every shipped level.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "core/NotificationType.h"
#include "engine/base/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Bubble.h"
#include "services/localization/ILocaleService.h"
#include "tests/game/GameTestSupport.h"

namespace game::testing {
namespace {

using core::NotificationType;

class ShippedLevelsTest : public GameTest {};

// The play-through below covers what the catalogue lists, so the catalogue must list every shipped level
// template, each once: a compiled level left out of it would ship unplayed and untested.
TEST_F(ShippedLevelsTest, TheCatalogueListsEveryShippedLevelOnce) {
    Start({.shippedLevels = true, .adNetwork = {.fillRate = 0, .seed = 7}});
    std::set<std::string> shipped;
    for (const auto& entry : std::filesystem::directory_iterator(SHIPPED / "Levels"))
        if (entry.path().extension() == ".json") shipped.insert(entry.path().stem().string());
    std::set<std::string> listed;
    for (int32_t number : Settings().levels)
        EXPECT_TRUE(listed.insert(core::GameSettings::GetLevelName(number)).second) << "listed twice: " << number;
    EXPECT_EQ(listed, shipped);
    EXPECT_GE(listed.size(), 12u);
}

// What a bubble shows of its text, without its spaces, line breaks and the hyphens the layout adds where
// it breaks a word: equal to the text with its spaces taken out only when every line ends between words
// (or after a hyphen of the text itself).
std::string WithoutSpaces(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\n') out += c;
    return out;
}

// Every bubble a shipped level can show, in each language: its text fits inside the text box of its bubble
// and no word is broken across lines (Russian runs a third longer; the box is what the bubble templates give).
TEST_F(ShippedLevelsTest, EveryBubbleTextFitsItsBubbleInBothLanguagesWithoutBreakingAWord) {
    Start({.shippedLevels = true, .adNetwork = {.fillRate = 0, .seed = 7}});
    ASSERT_TRUE(StepUntil([&] { return CurrentLevel() != nullptr; }));
    auto* locale = core::App::Get<services::localization::ILocaleService>();
    const std::vector<int32_t> catalogue = Settings().levels;
    for (const char* language : {"English", "Russian"}) {
        locale->SetLanguage(language);
        for (size_t index = 0; index < catalogue.size(); ++index) {
            const std::string name = core::GameSettings::GetLevelName(catalogue[index]);
            Dispatch(NotificationType::GameStartLevelAtIndex,
                     core::NotificationParams::Get(static_cast<int32_t>(index)));
            ASSERT_TRUE(StepUntil([&] { return CurrentLevel() && CurrentLevel()->LevelName() == name; }));
            Level* level = CurrentLevel();
            for (const core::BubbleData& record : level->bubbleEvents) {
                SCOPED_TRACE(std::string(language) + " " + record.textId);
                Bubble* bubble = level->CreateBubble(record);
                ASSERT_NE(bubble, nullptr);
                engine::ui::Text* text = bubble->bubbleText.Get();
                ASSERT_NE(text, nullptr);
                const auto* box = dynamic_cast<const engine::ui::RectTransform*>(text->GetTransform());
                ASSERT_NE(box, nullptr);
                const engine::Vector2 used = text->TextSize();
                EXPECT_LE(used.x, box->Size().x + 0.5f) << bubble->Text();
                EXPECT_LE(used.y, box->Size().y + 0.5f) << bubble->Text();
                std::string shown;
                for (const std::string& line : text->Lines()) shown += line;
                EXPECT_EQ(WithoutSpaces(shown), WithoutSpaces(bubble->Text())) << "a word is broken across lines";
            }
        }
    }
}

// The catalogue as it ships, read before any game runs so that every level gets a case of its own.
std::vector<int32_t> ShippedCatalogue() {
    std::ifstream file(SHIPPED / "settings/GameSettings.json");
    const nlohmann::json settings = nlohmann::json::parse(file, nullptr, false);
    if (!settings.is_object() || !settings.contains("levels") || !settings["levels"].is_array()) return {};
    return settings["levels"].get<std::vector<int32_t>>();
}

class CatalogueLevelTest : public GameTest, public ::testing::WithParamInterface<size_t> {};

// One level of the catalogue: every wrong answer loses and is continued, the right ones win it, every bubble
// record is shown, the next level of the catalogue follows, and nothing is logged as wrong.
TEST_P(CatalogueLevelTest, EveryWrongAnswerLosesAndTheRightOnesWinTheLevel) {
    // The network never fills, so no interstitial covers the level however long the play runs.
    Start({.shippedLevels = true, .adNetwork = {.fillRate = 0, .seed = 7}});
    const std::vector<int32_t> catalogue = Settings().levels;
    const size_t index = GetParam();
    ASSERT_LT(index, catalogue.size());
    const std::string name = core::GameSettings::GetLevelName(catalogue[index]);
    ASSERT_TRUE(StepUntil([&] { return CurrentLevel() != nullptr; }));
    if (index > 0)
        Dispatch(NotificationType::GameStartLevelAtIndex, core::NotificationParams::Get(static_cast<int32_t>(index)));
    ASSERT_TRUE(StepUntil([&] { return CurrentLevel() && CurrentLevel()->LevelName() == name; }));
    Level* level = CurrentLevel();
    const std::vector<core::StageData> stages = level->stages;
    for (size_t stage = 0; stage < stages.size(); ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        const auto& answers = stages[stage].answers;
        const std::string offered = "GameShowAnswers(" + std::to_string(answers.size()) + " answers)";
        ASSERT_TRUE(StepUntilNotified(offered));
        int right = -1;
        for (size_t a = 0; a < answers.size(); ++a) {
            if (answers[a].isCorrect) {
                if (right < 0) right = static_cast<int>(a);
                continue;
            }
            Answer(static_cast<int>(a));
            ASSERT_TRUE(StepUntilNotified("ShowView(LoseDialog)")) << "answer " << a;
            Dispatch(NotificationType::GameContinueLevel);
            ASSERT_TRUE(StepUntilNotified(offered)) << "after answer " << a;
        }
        ASSERT_GE(right, 0);
        Answer(right);
    }
    ASSERT_TRUE(StepUntilNotified("ShowView(WinDialog)"));
    for (const core::BubbleData& bubble : level->bubbleEvents)
        EXPECT_TRUE(Log().Contains("Show Speech bubble - " + bubble.boneName + " - " + bubble.textId)) << bubble.textId;
    if (index + 1 < catalogue.size()) {
        const std::string next = core::GameSettings::GetLevelName(catalogue[index + 1]);
        Dispatch(NotificationType::GameNextLevel);
        ASSERT_TRUE(StepUntil([&] { return CurrentLevel() && CurrentLevel()->LevelName() == next; }));
    }
    for (engine::LogLevel severity : {engine::LogLevel::Error, engine::LogLevel::Warning})
        for (const std::string& message : Log().Messages(severity)) ADD_FAILURE() << message;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, CatalogueLevelTest, ::testing::Range<size_t>(0, ShippedCatalogue().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return core::GameSettings::GetLevelName(ShippedCatalogue()[info.param]);
                         });

}  // namespace
}  // namespace game::testing
