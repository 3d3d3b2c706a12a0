// The game screen as a player meets it: the answers of each stage as picture
// buttons, the stage bar filling, the marks on a chosen answer, and its three
// buttons.
#include <gtest/gtest.h>

#include "core/GameSettings.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "screens/AnswerButton.h"
#include "screens/BlockProgressBar.h"
#include "screens/BlockProgressBarElement.h"
#include "screens/GameScreen.h"
#include "screens/GameWindowAnswers.h"
#include "screens/GameWindowStages.h"
#include "tests/screens/ScreensTestSupport.h"

namespace screens {
namespace {

using core::ViewName;

class GameScreenTest : public testing::ScreensTest {
protected:
    GameScreen* Screen() { return Open<GameScreen>(ViewName::GameScreen); }
    GameWindowAnswers& Answers() { return *Screen()->answerContainer; }
    BlockProgressBar& Bar() { return *Screen()->gameWindowStages->blockProgressBar; }
    AnswerButton* AnswerAt(int index) {
        engine::GameObject* object = Find(Screen(), "SafeArea/Answers/Answer" + std::to_string(index));
        return object ? object->GetComponent<AnswerButton>() : nullptr;
    }
    std::vector<bool> Blocks() {
        std::vector<bool> filled;
        for (const auto& block : Bar().Blocks()) filled.push_back(block->State());
        return filled;
    }
    static bool Grey(const AnswerButton* button) {
        return button->image->Grayscale() && button->imageButton->Grayscale();
    }
    static bool Marked(const engine::Ref<engine::GameObject>& mark) {
        return mark->GetTransform()->LocalScale() == engine::Vector3::One();
    }
};

TEST_F(GameScreenTest, AStageShowsItsAnswersInOrderAtTheOriginalScale) {
    StartAtFirstAnswers(testing::ScreensBoot());
    Wait(0.6);  // the panel bounces in
    ASSERT_EQ(Answers().Buttons().size(), 2u);
    const char* pictures[] = {"images/answers/cake", "images/answers/fish"};
    for (int i = 0; i < 2; ++i) {
        AnswerButton* button = AnswerAt(i);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->image->sprite, engine::Resources::Load<engine::Sprite>(pictures[i]));
        EXPECT_EQ(button->isCorrect, i == 0);
        EXPECT_FLOAT_EQ(button->GetTransform()->LocalScale().x, 0.9f);
        EXPECT_FALSE(Marked(button->checkMark));
        EXPECT_FALSE(Marked(button->crossMark));
    }
    EXPECT_TRUE(Log().Contains("Show Idle animation GameShowAnswersHandler"));
}
}  // namespace
}  // namespace screens
