/*
 * Plays JSON input scripts against a menu of two buttons and checks what comes out: clicks,
 * gestures, key states and log lines. A script is parsed first, and a bad one gives null and a
 * logged error before anything runs. A good one is handed to the player, which sends its steps as
 * the engine is stepped frame by frame. Steps are timed from the start of play, or, after a wait,
 * from the moment that wait is met. The button listeners write to one shared list of clicks, which
 * a test clears before it plays a further script.
 */
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/input/Gestures.h"
#include "engine/input/InputScript.h"
#include "engine/resources/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using engine::input::InputScript;
using engine::input::InputScriptPlayer;
using nlohmann::json;

// A menu with two buttons, built from a template under the canvas.
class InputScriptTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // On the 1280 x 576 canvas Play is centred at (640, 348) and Quit at (640, 228). At 240 x
        // 80 they cover y 308 to 388 and 188 to 268, so 40 units between them belong to neither.
        auto tmpl = engine::Template::FromJson(json::parse(R"({
            "name": "Menu",
            "transform": {"type": "engine::ui::RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            "children": [
              {"name": "Play",
               "transform": {"type": "engine::ui::RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                             "sizeDelta": [240, 80], "anchoredPosition": [0, 60]},
               "components": [{"type": "engine::ui::Image", "color": "3366CC"}, {"type": "engine::ui::Button"}]},
              {"name": "Quit",
               "transform": {"type": "engine::ui::RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                             "sizeDelta": [240, 80], "anchoredPosition": [0, -60]},
               "components": [{"type": "engine::ui::Image"}, {"type": "engine::ui::Button"}]}
            ]})"),
                                               "test:Menu");
        engine::GameObject* menu = engine::Instantiate(*tmpl, Root());
        // A fatal failure in SetUp keeps the test body from running, so the tests may count on the
        // menu and its buttons.
        ASSERT_NE(menu, nullptr);
        for (const char* name : {"Play", "Quit"}) {
            auto* button = menu->GetTransform()->Find(name)->GetGameObject()->GetComponent<engine::ui::Button>();
            ASSERT_NE(button, nullptr);
            // The listener keeps a copy of the pointer to the name, which is a string literal and
            // lives on after the loop.
            button->onClick.AddListener([this, name] { clicks.push_back(name); });
        }
    }

    // Parses a script, starts it and steps the given number of frames at 30 a second. With 0
    // frames it is only started, so that the caller can step it and look after each frame. A fatal
    // failure in here ends this helper, not the test that called it.
    void Run(const std::string& text, int frames) {
        auto script = InputScript::FromJson(json::parse(text), "test-script");
        ASSERT_NE(script, nullptr);
        InputScriptPlayer::Current().Play(script);
        engine.StepFrames(frames, 1.0 / 30);
    }

    std::vector<std::string> clicks;
};

TEST_F(InputScriptTest, TapsAButtonFoundByPath) {
    // A "*" in a name stands for any run of characters.
    for (const char* target : {"Canvas/Menu/Quit", "Canvas/M*/Qu*", "Canvas/*/*t", "Qu*"}) {
        clicks.clear();
        // The tap spreads over two frames, press and then release, so five frames leave room for a
        // tap that starts at frame 2.
        Run(R"({"steps": [{"frame": 2, "action": "tap", "target": ")" + std::string(target) + R"("}]})", 5);
        EXPECT_EQ(clicks, std::vector<std::string>{"Quit"}) << target;
        EXPECT_TRUE(InputScriptPlayer::Current().Finished()) << target;
    }
}

// A step may be placed by time: 0.1 seconds is three frames of 1/30, well before the release at
// frame 8. That release is 10 units aside from its press but still on Play, so it counts as a
// click.
TEST_F(InputScriptTest, PressAndReleaseAtCanvasPointsAndTimes) {
    // The canvas centre is (640, 288); Play sits 60 units above it.
    Run(R"({"steps": [{"time": 0.1, "action": "press", "point": [640, 348]},
                      {"frame": 8, "action": "release", "point": [650, 340]},
                      {"frame": 10, "action": "press", "point": [640, 348]},
                      {"frame": 11, "action": "release", "point": [640, 228]}]})",
        14);
    EXPECT_EQ(clicks, std::vector<std::string>{"Play"}) << "the second press ended on Quit: no click";
}

TEST_F(InputScriptTest, DragsOverFramesAndFeedsGestures) {
    std::vector<float> deltas;
    int downs = 0;
    // The listeners are added before the script starts, so the first touch is heard too.
    auto& gestures = engine::input::Gestures::Current();
    gestures.onFingerDown.AddListener([&](const engine::input::Finger&) { ++downs; });
    gestures.onGesture.AddListener(
        [&](const std::vector<engine::input::Finger>& fingers) { deltas.push_back(fingers[0].ScreenDelta().x); });
    Run(R"({"steps": [{"frame": 1, "action": "drag", "fromScreen": [100, 100], "toScreen": [400, 100],
                       "frames": 3, "pointer": 0}]})",
        6);
    EXPECT_EQ(downs, 1);
    // The finger goes down with no movement, then covers 300 pixels in 3 frames, 100 in each. Six
    // frames are stepped but four entries appear: frames with no finger down report no gesture.
    EXPECT_EQ(deltas, (std::vector<float>{0, 100, 100, 100}));
}

TEST_F(InputScriptTest, KeysGoDownAndUp) {
    std::vector<bool> backPressed;
    // Started without a step, so the loop below sees the key after the very first frame. The
    // action "key" is a short press: down in its frame and up in the next.
    Run(R"({"steps": [{"frame": 0, "action": "key", "key": "Back"}]})", 0);
    for (int i = 0; i < 3; ++i) {
        engine.StepFrames(1, 1.0 / 30);
        backPressed.push_back(engine::PlatformEvents::Current().KeyHeld(engine::Key::Back));
    }
    EXPECT_EQ(backPressed, (std::vector<bool>{true, false, false}));
}

TEST_F(InputScriptTest, AKeyCanBeHeldForFrames) {
    std::vector<bool> spaceHeld;
    Run(R"({"steps": [{"frame": 0, "action": "keyDown", "key": "Space"},
                      {"frame": 3, "action": "keyUp", "key": "Space"}]})",
        0);
    for (int i = 0; i < 5; ++i) {
        engine.StepFrames(1, 1.0 / 30);
        spaceHeld.push_back(engine::PlatformEvents::Current().KeyHeld(engine::Key::Space));
    }
    // The key is down after frames 0, 1 and 2. The keyUp of frame 3 already shows when that frame
    // ends.
    EXPECT_EQ(spaceHeld, (std::vector<bool>{true, true, true, false, false}));
}

TEST_F(InputScriptTest, ARecordedScriptSaysHowItsRunWasMade) {
    auto script = InputScript::FromJson(json::parse(R"({
        "recording": {"program": "fabula", "options": ["--headless", "--fixed-dt", "0.0333"], "fixedDt": 0.0333,
                      "frames": 90,
                      "seeds": {"adNetwork": 4294967295, "autoplay": 7}, "wallClock": "2025-03-01T09:30:12.345Z"},
        "steps": []})"),
                                        "recorded.json");
    ASSERT_NE(script, nullptr);
    ASSERT_TRUE(script->Recording());
    const engine::input::ScriptRecording& recording = *script->Recording();
    EXPECT_EQ(recording.program, "fabula");
    EXPECT_EQ(recording.options, (std::vector<std::string>{"--headless", "--fixed-dt", "0.0333"}));
    // 4294967295 is the largest 32-bit unsigned value, so a seed may use the full range.
    EXPECT_EQ(recording.seeds, (std::map<std::string, uint32_t>{{"adNetwork", 4294967295u}, {"autoplay", 7u}}));
    // The UTC text becomes milliseconds since 1970, its .345 kept as the last three digits.
    EXPECT_EQ(recording.wallClockUnixMs, 1740821412345);
    EXPECT_DOUBLE_EQ(recording.fixedDt, 0.0333);
    EXPECT_EQ(recording.frames, 90);
    // The recording block is optional: without it the script still loads, and Recording() is
    // empty.
    EXPECT_FALSE(InputScript::FromJson(json::parse(R"({"steps": []})"), "plain.json")->Recording());
}

TEST_F(InputScriptTest, AMalformedRecordingIsRefusedNamingItsField) {
    // The seeds -1 and 4294967296 lie just outside the two ends of the 32-bit range. A block that
    // is itself of the wrong kind has no field to name, hence the bare "recording." in the first
    // message.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"recording": [], "steps": []})", "recording.: expected an object"},
        {R"({"recording": {"options": "--headless"}, "steps": []})", "recording.options: expected a list"},
        {R"({"recording": {"options": [1]}, "steps": []})", "recording.options: expected a text"},
        {R"({"recording": {"seeds": {"adNetwork": -1}}, "steps": []})", "recording.seeds.adNetwork: expected a whole"},
        {R"({"recording": {"seeds": {"adNetwork": 4294967296}}, "steps": []})", "recording.seeds.adNetwork"},
        {R"({"recording": {"wallClock": "yesterday"}, "steps": []})", "recording.wallClock: expected a UTC time"},
        {R"({"recording": {"fixedDt": 0}, "steps": []})", "recording.fixedDt: expected seconds per frame"},
        {R"({"recording": {"frames": 2.5}, "steps": []})", "recording.frames: expected a whole number"},
    };
    for (const auto& [text, expected] : cases) {
        // A capture for each case, so that an error logged by an earlier one cannot pass for this
        // one's.
        engine::ScopedLogCapture log;
        EXPECT_EQ(InputScript::FromJson(json::parse(text), "bad.json"), nullptr) << text;
        EXPECT_TRUE(log->Contains(engine::LogLevel::Error, expected)) << text;
    }
}

TEST_F(InputScriptTest, BadScriptsAreRejectedWithTheStepAndField) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // Expected texts are pieces of the message, mostly the quoted field. A bad "time" is reported
    // under "frame", since both say when the step starts. Likewise a tap with neither a point nor
    // a target is reported under "point".
    const Case cases[] = {
        {R"({"steps": [{"frame": 1, "action": "jump", "point": [0, 0]}]})", "\"action\""},
        {R"({"steps": [{"action": "tap", "point": [0, 0]}]})", "\"frame\""},
        {R"({"steps": [{"frame": 1, "action": "tap", "point": [0]}]})", "\"point\""},
        {R"({"steps": [{"frame": 1, "action": "tap"}]})", "\"point\""},
        {R"({"steps": [{"frame": 1, "action": "key", "key": "Hyper"}]})", "unknown key"},
        {R"({"steps": [{"frame": 1, "action": "drag", "from": [0, 0], "to": [1, 1], "frames": 0}]})", "\"frames\""},
        {R"({"moves": []})", "expected"},
        // numbers beyond what a script can mean are refused before anything runs
        {R"({"steps": [{"frame": 1, "action": "drag", "from": [0, 0], "to": [1, 1], "frames": 2e9}]})",
         "\"frames\": expected a whole number from 1 to 600"},
        {R"({"steps": [{"frame": 1, "action": "drag", "from": [0, 0], "to": [1, 1], "frames": -5}]})", "\"frames\""},
        {R"({"steps": [{"frame": 1, "action": "drag", "from": [0, 0], "to": [1, 1], "frames": "many"}]})",
         "\"frames\""},
        {R"({"steps": [{"frame": 1e12, "action": "tap", "point": [0, 0]}]})", "\"frame\""},
        {R"({"steps": [{"time": 1e300, "action": "tap", "point": [0, 0]}]})", "\"frame\""},
        {R"({"steps": [{"frame": 1, "action": "tap", "point": [1e30, 0]}]})", "\"point\": expected [x, y] within"},
        {R"({"steps": [{"frame": 1, "action": "tap", "point": [0, 0], "pointer": 1e9}]})", "\"pointer\""},
        // a value of the wrong kind is an error of its field, not an exception
        {R"({"steps": [{"frame": 1, "action": 5, "point": [0, 0]}]})", "\"action\": expected a name"},
        {R"({"steps": [{"frame": 1, "action": "key", "key": 7}]})", "\"key\": expected a name"},
        // a wait waits for an object; only it may leave out when it starts
        {R"({"steps": [{"action": "wait"}]})", "\"target\": missing"},
        {R"({"steps": [{"action": "wait", "point": [0, 0]}]})", "\"target\": missing"},
        {R"({"steps": [{"action": "wait", "target": 3}]})", "\"target\": expected an object path"},
        {R"({"steps": [{"action": "wait", "target": "Canvas/Menu/Play", "timeout": 0}]})", "\"timeout\""},
        {R"({"steps": [{"action": "wait", "target": "Canvas/Menu/Play", "timeout": "long"}]})", "\"timeout\""},
        {R"({"steps": [{"action": "wait", "target": "Canvas/Menu/Play", "time": -1}]})", "\"frame\""},
        {R"({"steps": [{"action": "wait", "target": "Canvas/Menu/Play"}, {"action": "tap", "target": "Canvas/Menu/Play"}]})",
         "step 1, \"frame\""},
    };
    for (const Case& c : cases) {
        engine::ScopedLogCapture log;
        EXPECT_EQ(InputScript::FromJson(json::parse(c.json), "bad.json"), nullptr) << c.json;
        // Reading the first entry needs at least one, so an empty log ends the test here and names
        // the script.
        ASSERT_FALSE(log->Entries().empty()) << c.json;
        // The first message must already name both the file and the field, so that the cause does
        // not hide behind later ones.
        const std::string& line = log->Entries().front().message;
        EXPECT_NE(line.find("bad.json"), std::string::npos) << line;
        EXPECT_NE(line.find(c.expected), std::string::npos) << line;
    }
}

TEST_F(InputScriptTest, ErrorsInAFileGiveLineAndColumn) {
    engine::ScopedLogCapture log;
    // The script goes in as text, because parsed JSON no longer knows where its values stood. On
    // the second line the key "action" begins at column 15, after the space, the brace and the
    // frame field, and that is the place reported.
    EXPECT_EQ(
        InputScript::FromText("{\"steps\": [\n {\"frame\": 1, \"action\": \"jump\", \"point\": [0, 0]}]}", "bad.json"),
        nullptr);
    EXPECT_EQ(log->Messages(), std::vector<std::string>{"bad.json:2:15: step 0, \"action\": expected press, release, "
                                                        "tap, move, drag, key, keyDown, keyUp or wait, got \"jump\""});
}

TEST_F(InputScriptTest, MissingTargetIsLoggedAndSkipped) {
    engine::ScopedLogCapture log;
    // A tap without its target costs only that step: the error is logged and Play is still tapped
    // at frame 3. A wait that is never met stops the script instead.
    Run(R"({"steps": [{"frame": 0, "action": "tap", "target": "Canvas/Menu/Nowhere"},
                      {"frame": 3, "action": "tap", "target": "Canvas/Menu/Play"}]})",
        6);
    EXPECT_EQ(clicks, std::vector<std::string>{"Play"});
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Canvas/Menu/Nowhere"));
}

// What keeps Play from a tap, and how each is lifted.
struct HoldCase {
    const char* what;
    // A std::function and not a plain function pointer, because the last case captures the cover.
    std::function<void(engine::GameObject* play, bool hold)> set;
};

TEST_F(InputScriptTest, AWaitHoldsTheStepsAfterItUntilItsTargetCanBeTapped) {
    // Looked up once, while Play is still active, and kept for the whole test, since one of the
    // cases switches it off.
    engine::GameObject* play = engine::GameObject::Find("Canvas/Menu/Play");
    ASSERT_NE(play, nullptr);
    // Over Play alone, drawn after the menu.
    engine::ui::RectTransform* cover =
        uitest::MakeRect("Cover", Root(), {0.5f, 0.5f}, {0.5f, 0.5f}, {260, 100}, {0, 60});
    // The image gives the cover something that can be hit. At 260 x 100 around (640, 348) it spans
    // y 298 to 398, so it hides Play fully and leaves Quit, whose top is at 268, open to its tap.
    cover->GetGameObject()->AddComponent<engine::ui::Image>();
    const HoldCase cases[] = {
        {"inactive", [](engine::GameObject* o, bool hold) { o->SetActive(!hold); }},
        {"not interactable",
         [](engine::GameObject* o, bool hold) { o->GetComponent<engine::ui::Button>()->interactable = !hold; }},
        {"in a group that takes no clicks",
         [](engine::GameObject* o, bool hold) {
             auto* group = o->GetComponent<engine::ui::CanvasGroup>();
             // The group is added the first time it is needed and stays on Play afterwards.
             // Lifting the hold only sets its flag back.
             if (!group) group = o->AddComponent<engine::ui::CanvasGroup>();
             group->interactable = !hold;
         }},
        {"covered", [cover](engine::GameObject*, bool hold) { cover->GetGameObject()->SetActive(hold); }},
    };
    // The cover is off to begin with, or it would also block Play in the cases before its own.
    cover->GetGameObject()->SetActive(false);
    for (const HoldCase& c : cases) {
        clicks.clear();
        // The obstacle is in place before the script starts, so the wait cannot be met in its
        // first frames.
        c.set(play, true);
        // Quit at once; Play two frames after the wait is met.
        Run(R"({"steps": [{"frame": 0, "action": "tap", "target": "Canvas/Menu/Quit"},
                          {"action": "wait", "target": "Canvas/Menu/Play"},
                          {"frame": 2, "action": "tap", "target": "Canvas/Menu/Play"}]})",
            20);
        EXPECT_EQ(clicks, std::vector<std::string>{"Quit"}) << c.what;
        // Twenty frames are two thirds of a second, less than the wait allows when it names no
        // timeout, so the script is still waiting and has not given up.
        EXPECT_FALSE(InputScriptPlayer::Current().Finished()) << c.what;
        c.set(play, false);
        // Met at the end of the first frame, pressed in the fourth, released and clicked in the fifth.
        engine.StepFrames(4, 1.0 / 30);
        // Counting starts anew once the wait is met: the three frames after it are 0, 1 and 2, and
        // the tap presses in the last of them. No click may show yet, since that takes the
        // release.
        EXPECT_EQ(clicks, std::vector<std::string>{"Quit"}) << c.what;
        engine.StepFrames(1, 1.0 / 30);
        EXPECT_EQ(clicks, (std::vector<std::string>{"Quit", "Play"})) << c.what;
        // The script has to be done here, so that the next case's script does not start over one
        // still waiting.
        EXPECT_TRUE(InputScriptPlayer::Current().Finished()) << c.what;
    }
}

TEST_F(InputScriptTest, AWaitLooksOnlyOnceTheStepsBeforeItHaveShownTheirEffect) {
    // The tap on Quit turns Play off: the wait must not see Play as it was before the tap landed.
    auto* quit = engine::GameObject::Find("Canvas/Menu/Quit")->GetComponent<engine::ui::Button>();
    engine::GameObject* play = engine::GameObject::Find("Canvas/Menu/Play");
    // Added beside the fixture's own listener, so the tap on Quit is still written to clicks while
    // it turns Play off.
    quit->onClick.AddListener([play] { play->GetComponent<engine::ui::Button>()->interactable = false; });
    Run(R"({"steps": [{"frame": 1, "action": "tap", "target": "Canvas/Menu/Quit"},
                      {"action": "wait", "target": "Canvas/Menu/Play"},
                      {"frame": 0, "action": "tap", "target": "Canvas/Menu/Play"}]})",
        10);
    // The tap begins in frame 1 and clicks only on its release, a frame later. By then Play takes
    // no clicks, so the wait stays unmet and the step behind it is not played in the ten frames.
    EXPECT_EQ(clicks, std::vector<std::string>{"Quit"});
}

TEST_F(InputScriptTest, AWaitThatTimesOutStopsTheScriptWithTheTargetNamed) {
    engine::ScopedLogCapture log;
    // Half a second is 15 frames of 1/30, so the wait runs out midway through the 30 stepped, with
    // plenty left for the tap to show if it were still played.
    Run(R"({"steps": [{"action": "wait", "target": "Canvas/Menu/Nowhere", "timeout": 0.5},
                      {"frame": 0, "action": "tap", "target": "Canvas/Menu/Play"}]})",
        30);
    EXPECT_TRUE(clicks.empty());
    // A script that gave up is neither playing nor finished. Finished means that its steps were
    // played to the end, so code that waits for a script must look at Playing too, or it would
    // wait forever.
    EXPECT_FALSE(InputScriptPlayer::Current().Playing());
    EXPECT_FALSE(InputScriptPlayer::Current().Finished());
    // The message gives the script's name, the step's index counted from 0, the target and the
    // timeout as written.
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error,
                              "Input script test-script: step 0: 'Canvas/Menu/Nowhere' was not ready for a tap within "
                              "0.5 seconds; the script stops"));
}

}  // namespace
