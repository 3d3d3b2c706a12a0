// Platform events: injected events arrive in the next frame and reach the
// engine.
#include <gtest/gtest.h>

#include "engine/render/PlatformEvents.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Engine.h"

namespace {

using namespace engine;

// Feeds made-up platform events to a running engine and checks what the rest of the engine sees.
// Inject only queues an event; the next frame, or a direct call of Collect, takes it over. The
// list of events lasts for one frame, whereas held keys, the held pointer and its position carry
// on until another event changes them. Tests therefore inject, step and only then look.
class PlatformEventsTest : public ::testing::Test {
protected:
    void Step() { engine.StepFrames(1, 1.0 / 60); }
    Engine engine{std::make_unique<ManualClock>()};
    PlatformEvents& events = engine.Extension<PlatformEvents>();
};

TEST_F(PlatformEventsTest, InjectedEventsLastOneFrameInOrder) {
    events.Inject(PlatformEvent::PointerDown({10, 20}));
    events.Inject(PlatformEvent::PointerMove({15, 25}));
    EXPECT_TRUE(events.Events().empty());
    Step();
    ASSERT_EQ(events.Events().size(), 2u);
    EXPECT_EQ(events.Events()[0].type, PlatformEventType::PointerDown);
    // The move was injected last, so its position is also the pointer's position after the frame.
    EXPECT_EQ(events.Events()[1].position, Vector2(15, 25));
    EXPECT_TRUE(events.PointerHeld());
    EXPECT_EQ(events.PointerPosition(), Vector2(15, 25));
    // A frame without new events: the list empties, but the pointer stays down until a PointerUp
    // arrives.
    Step();
    EXPECT_TRUE(events.Events().empty());
    EXPECT_TRUE(events.PointerHeld());
    events.Inject(PlatformEvent::PointerUp({15, 25}));
    Step();
    EXPECT_FALSE(events.PointerHeld());
}

TEST_F(PlatformEventsTest, KeysTrackHeldAndPressedState) {
    events.Inject(PlatformEvent::KeyDown(Key::Back));
    Step();
    EXPECT_TRUE(events.KeyPressedThisFrame(Key::Back));
    EXPECT_TRUE(events.KeyHeld(Key::Back));
    // The second argument marks a key repeat.
    events.Inject(PlatformEvent::KeyDown(Key::Back, true));
    Step();
    EXPECT_FALSE(events.KeyPressedThisFrame(Key::Back));  // a repeat is not a new press
    EXPECT_TRUE(events.KeyHeld(Key::Back));
    events.Inject(PlatformEvent::KeyUp(Key::Back));
    Step();
    EXPECT_FALSE(events.KeyHeld(Key::Back));
    EXPECT_STREQ(KeyName(Key::Back), "Back");
}

TEST_F(PlatformEventsTest, ApplicationEventsReachTheEngine) {
    struct Case {
        PlatformEventType type;
        std::function<bool(Engine&)> holds;
    };
    // The order matters, as all cases use one engine: Resume shows something only because Pause
    // came before it.
    const Case cases[] = {
        {PlatformEventType::Pause, [](Engine& e) { return e.ApplicationPaused(); }},
        {PlatformEventType::Resume, [](Engine& e) { return !e.ApplicationPaused(); }},
        {PlatformEventType::Quit, [](Engine& e) { return e.QuitRequested(); }},
    };
    for (const auto& c : cases) {
        events.Inject(PlatformEvent::Of(c.type));
        // Collecting alone has to pass the event on; no frame is run here.
        events.Collect();
        EXPECT_TRUE(c.holds(engine)) << static_cast<int>(c.type);
    }
}

TEST_F(PlatformEventsTest, ResizeChangesTheScreenSize) {
    auto& renderer = engine.Extension<Renderer>();
    // Headless, so the new size comes from the event alone and no window is involved.
    renderer.Open(RenderMode::Headless, 1280, 576);
    events.Inject(PlatformEvent::Resized(800, 600));
    Step();
    EXPECT_EQ(renderer.ScreenSize(), Vector2(800, 600));
}

}  // namespace
