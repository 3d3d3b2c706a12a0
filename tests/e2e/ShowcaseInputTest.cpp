// End to end: the showcase scene on the offscreen renderer, driven by input
// scripts as a player's taps and drags, checked by what a player would see —
// the button's log line, where the list ended up and the pixels of the list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/input/InputScript.h"
#include "engine/math/Color.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace {

using engine::input::InputScript;
using engine::input::InputScriptPlayer;

constexpr double DT = 1.0 / 60;
// The level list's screen column and rows (pixels from the top): it is
// anchored 12 px from the bottom right and 220 px tall.
constexpr int LIST_X = 1103;
constexpr int LIST_TOP = 576 - 228;
constexpr int LIST_BOTTOM = 576 - 16;

size_t CountLines(const engine::MemoryLogSink& log, const std::string& text) {
    size_t n = 0;
    for (const auto& entry : log.Entries()) n += entry.message == text ? 1 : 0;
    return n;
}

class ShowcaseInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Resources::SetRoot(FABULA_SOURCE_DIR "/content");
        ASSERT_TRUE(renderer.Open(engine::RenderMode::Offscreen));
        engine.Scenes().SetBuildList({"scenes/Showcase"});
        engine.Boot(0);
        engine::GameObject* list = engine::GameObject::Find("Canvas/Level List");
        ASSERT_NE(list, nullptr);
        scroll = list->GetComponent<engine::ui::ScrollRect>();
        ASSERT_NE(scroll, nullptr);
        ASSERT_TRUE(scroll->content);
    }

    float ContentY() const { return scroll->content->AnchoredPosition().y; }

    std::vector<engine::Color> ListColumn() const {
        std::vector<engine::Color> column;
        for (int y = LIST_TOP; y < LIST_BOTTOM; ++y) column.push_back(renderer.ReadPixel(LIST_X, y));
        return column;
    }

    engine::Engine engine{std::make_unique<engine::ManualClock>()};
    engine::Renderer& renderer = engine.Extension<engine::Renderer>();
    engine::ui::ScrollRect* scroll = nullptr;
};

TEST_F(ShowcaseInputTest, TheDemoScriptClicksThePlayButtonAndScrollsTheList) {
    engine::ScopedLogCapture log;
    ASSERT_TRUE(InputScriptPlayer::Current().PlayFile(FABULA_SOURCE_DIR "/content/input/showcase_demo.json"));

    // The script taps Play at frame 30 and starts dragging the list at frame 60.
    engine.StepFrames(50, DT);
    EXPECT_EQ(CountLines(*log, "Showcase: button clicked 1"), 1u);
    const float yBefore = ContentY();
    const std::vector<engine::Color> before = ListColumn();
    ASSERT_EQ(scroll->BoundsOffset(), engine::Vector2{}) << "the list starts inside its bounds";

    // The drag, its coasting and the pull back to the edge; then the second tap.
    engine.StepFrames(200, DT);
    EXPECT_TRUE(InputScriptPlayer::Current().Finished());
    EXPECT_EQ(CountLines(*log, "Showcase: button clicked 2"), 1u);
    EXPECT_FALSE(log->Contains(engine::LogLevel::Error, "")) << "no step of the script failed";

    EXPECT_GT(ContentY(), yBefore + 100) << "dragged up by 150 canvas units, the content followed";
    EXPECT_FALSE(scroll->Dragging());
    EXPECT_NEAR(scroll->BoundsOffset().y, 0, 0.5f) << "the list settled inside its bounds";

    const std::vector<engine::Color> after = ListColumn();
    size_t changed = 0;
    for (size_t i = 0; i < before.size(); ++i) changed += before[i] == after[i] ? 0 : 1;
    EXPECT_GT(changed, before.size() / 10) << "the rows moved on screen";
}

// A fling past either end coasts, overshoots and is pulled back to that end.
TEST_F(ShowcaseInputTest, AFlingPastAnEndSettlesAtThatEnd) {
    struct Case {
        const char* name;
        float fromY, toY;
        float normalized;  // 1: the first row at the top; 0: the last row at the bottom
    };
    const Case cases[] = {
        {"up, to the last row", 30, 230, 0},
        {"down, back to the first row", 230, 30, 1},
    };
    for (const Case& c : cases) {
        nlohmann::json script = {{"steps",
                                  {{{"frame", 1},
                                    {"action", "drag"},
                                    {"from", {LIST_X, c.fromY}},
                                    {"to", {LIST_X, c.toY}},
                                    {"frames", 5}}}}};
        InputScriptPlayer::Current().Play(InputScript::FromJson(script, c.name));
        engine.StepFrames(240, DT);
        EXPECT_TRUE(InputScriptPlayer::Current().Finished()) << c.name;
        EXPECT_NEAR(scroll->VerticalNormalizedPosition(), c.normalized, 0.01f) << c.name;
        EXPECT_NEAR(scroll->BoundsOffset().y, 0, 0.5f) << c.name;
    }
}

}  // namespace
