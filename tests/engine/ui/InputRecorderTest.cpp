// What the recorder writes plays back as the same events at the same frames,
// and says how the run was made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/RunSeeds.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputScript.h"
#include "engine/render/PlatformEvents.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Engine.h"

namespace {

using engine::Key;
using engine::PlatformEvent;
using engine::Vector2;
using engine::input::InputRecorder;
using engine::input::InputScript;
using engine::input::InputScriptPlayer;
using nlohmann::json;

// One fixed step for all the tests, so that frame numbers and not elapsed time decide where an
// event belongs.
constexpr double DT = 1.0 / 30;

class InputRecorderTest : public ::testing::Test {
protected:
    // The renderer is opened without a window, and the platform events are asked for before a test
    // injects any. Seeds are kept for the whole process, so they are reset here and again in the
    // destructor, lest one test's seeds turn up in another's recording.
    InputRecorderTest() {
        engine.Extension<engine::Renderer>().Open(engine::RenderMode::Headless, 640, 288);
        engine.Extension<engine::PlatformEvents>();
        engine::RunSeeds::Reset();
    }
    ~InputRecorderTest() override { engine::RunSeeds::Reset(); }

    void Inject(PlatformEvent event) { engine::PlatformEvents::Current().Inject(event); }
    // The steps of a recording, without its "recording" block.
    static json Steps(const std::string& text) { return json::parse(text)["steps"]; }

    engine::Engine engine{std::make_unique<engine::ManualClock>()};
};

TEST_F(InputRecorderTest, EveryPointerAndKeyEventIsKeptAtItsFrame) {
    auto& recorder = engine.Extension<InputRecorder>();
    recorder.Begin({});
    // Frames are counted from Begin. Frames 0 and 1 pass without input, so what is injected next
    // belongs to frame 2.
    engine.StepFrames(2, DT);
    Inject(PlatformEvent::PointerMove({10, 20}));  // a hovering mouse: only its last move of the frame counts
    Inject(PlatformEvent::PointerMove({11, 21}));
    Inject(PlatformEvent::KeyDown(Key::Back));
    engine.StepFrames(1, DT);
    Inject(PlatformEvent::KeyDown(Key::Back, true));  // a held key repeating is not a new press
    Inject(PlatformEvent::KeyUp(Key::Back));
    Inject(PlatformEvent::PointerDown({100, 50}, 2));
    Inject(PlatformEvent::PointerMove({104, 50}, 2));  // a finger held down: every move is the drag
    Inject(PlatformEvent::PointerMove({108, 50}, 2));
    engine.StepFrames(1, DT);
    Inject(PlatformEvent::PointerUp({108, 50}, 2));
    Inject(PlatformEvent::Resized(800, 600));  // not the player's doing
    // Frames without input add no steps, so the release at frame 4 is the last one listed.
    engine.StepFrames(3, DT);

    // Two moves with no button down leave one step, while both moves of the pressed pointer 2 are
    // kept. The steps stay in the order the events came, also within a frame.
    EXPECT_EQ(Steps(recorder.ToJson()), json::parse(R"([
        {"frame": 2, "action": "move", "screen": [11.0, 21.0]},
        {"frame": 2, "action": "keyDown", "key": "Back"},
        {"frame": 3, "action": "keyUp", "key": "Back"},
        {"frame": 3, "action": "press", "screen": [100.0, 50.0], "pointer": 2},
        {"frame": 3, "action": "move", "screen": [104.0, 50.0], "pointer": 2},
        {"frame": 3, "action": "move", "screen": [108.0, 50.0], "pointer": 2},
        {"frame": 4, "action": "release", "screen": [108.0, 50.0], "pointer": 2}])"));
}

TEST_F(InputRecorderTest, ItsScriptReplaysTheSameEventsAtTheSameFrames) {
    auto& recorder = engine.Extension<InputRecorder>();
    recorder.Begin({});
    // Pairs of a frame and an event. Frame 9 holds two, whose order must survive, and 1/3 has no
    // exact decimal form, so it tests the number's way through text and back.
    const std::vector<std::pair<int, PlatformEvent>> played = {{0, PlatformEvent::PointerDown({320.25f, 144.5f})},
                                                               {1, PlatformEvent::PointerUp({320.25f, 144.5f})},
                                                               {5, PlatformEvent::KeyDown(Key::Space)},
                                                               {9, PlatformEvent::KeyUp(Key::Space)},
                                                               {9, PlatformEvent::PointerDown({1.0f / 3, 7}, 0)},
                                                               {12, PlatformEvent::PointerUp({2, 7}, 0)}};
    // Events go in before the step, so the frame being stepped is the one that sees them.
    for (int frame = 0; frame <= 13; ++frame) {
        for (const auto& [at, event] : played)
            if (at == frame) Inject(event);
        engine.StepFrames(1, DT);
    }
    const std::string first = recorder.ToJson();

    auto script = InputScript::FromText(first, "recorded.json");
    ASSERT_NE(script, nullptr);
    // The first recording is already saved as text, so the recorder can start over. It begins
    // before the script plays, with no frame between, so that both count from the same frame.
    recorder.Begin({});
    InputScriptPlayer::Current().Play(script);
    // Frames 0 to 13 again, as many as the first run stepped.
    engine.StepFrames(14, DT);
    EXPECT_EQ(Steps(recorder.ToJson()), Steps(first));
    // Two empty recordings would also be equal; this count rules that out and shows that none of
    // the six events was merged or dropped.
    EXPECT_EQ(Steps(first).size(), played.size());
}

TEST_F(InputRecorderTest, TheRecordingCarriesTheOptionsTheSeedsAndTheWallClock) {
    auto& recorder = engine.Extension<InputRecorder>();
    // The caller gives the program, options, frame length and wall clock, and leaves frames at 0
    // and seeds empty. The recorder fills those two in, as the 3 frames and two seeds below show.
    recorder.Begin({"fabula", {"--headless", "--autoplay", "right"}, 0.0333, 0, {}, 1740821412345});
    engine.StepFrames(3, DT);
    // A preset seed is handed out by Take, while Remember notes one chosen elsewhere. Both come
    // after Begin and must still be in the text.
    engine::RunSeeds::Preset("adNetwork", 12345);
    EXPECT_EQ(engine::RunSeeds::Take("adNetwork"), 12345u);
    engine::RunSeeds::Remember("confetti", 11);

    // Read back through the parser, so the options' order, the frame length and the clock's
    // milliseconds are checked after a full trip through text.
    auto script = InputScript::FromText(recorder.ToJson(), "recorded.json");
    ASSERT_NE(script, nullptr);
    ASSERT_TRUE(script->Recording());
    EXPECT_EQ(script->Recording()->program, "fabula");
    EXPECT_EQ(script->Recording()->options, (std::vector<std::string>{"--headless", "--autoplay", "right"}));
    EXPECT_DOUBLE_EQ(script->Recording()->fixedDt, 0.0333);
    EXPECT_EQ(script->Recording()->frames, 3);
    EXPECT_EQ(script->Recording()->seeds, (std::map<std::string, uint32_t>{{"adNetwork", 12345u}, {"confetti", 11u}}));
    EXPECT_EQ(script->Recording()->wallClockUnixMs, 1740821412345);
}

}  // namespace
