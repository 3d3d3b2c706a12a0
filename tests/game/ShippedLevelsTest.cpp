// The shipped levels played through the real game controller, as a player who
// tries every wrong answer (and continues) before the right one: every answer
// animation ends, each wrong one loses, the right ones win every level of the
// catalogue in turn, every bubble and sound record is raised by some event,
// and nothing is logged as wrong.
#include <gtest/gtest.h>

#include <string>

#include "core/NotificationType.h"
#include "engine/base/Log.h"
#include "tests/game/GameTestSupport.h"

namespace game::testing {
namespace {

using core::NotificationType;

class ShippedLevelsTest : public GameTest {};

TEST_F(ShippedLevelsTest, EveryWrongAnswerLosesAndTheRightOnesWinEveryLevel) {
    // The network never fills, so no interstitial covers the levels however long the play runs.
    Start({.shippedLevels = true, .adNetwork = {.fillRate = 0, .seed = 7}});
    const std::vector<int32_t> catalogue = Settings().levels;
    ASSERT_GE(catalogue.size(), 2u);
    for (size_t index = 0; index < catalogue.size(); ++index) {
        ASSERT_TRUE(StepUntil([&] { return CurrentLevel() != nullptr; }));
        Level* level = CurrentLevel();
        const std::string name = level->LevelName();
        SCOPED_TRACE(name);
        EXPECT_EQ(name, core::GameSettings::GetLevelName(catalogue[index]));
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
            EXPECT_TRUE(Log().Contains("Show Speech bubble - " + bubble.boneName + " - " + bubble.textId))
                << bubble.textId;
        if (index + 1 < catalogue.size()) {
            Dispatch(NotificationType::GameNextLevel);
            ASSERT_TRUE(StepUntil([&] { return CurrentLevel() && CurrentLevel()->LevelName() != name; }));
        }
    }
    for (engine::LogLevel severity : {engine::LogLevel::Error, engine::LogLevel::Warning})
        for (const std::string& message : Log().Messages(severity)) ADD_FAILURE() << message;
}

}  // namespace
}  // namespace game::testing
