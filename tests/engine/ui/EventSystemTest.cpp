/*
 * Drives pointers over canvases of buttons and images and checks which object is hit, which clicks
 * are raised and how buttons look and draw as a result. Pointer input takes two routes: straight
 * into the event system through Events() and Tap, or injected as platform events that are handled
 * when a frame is stepped. Buttons made by the fixture add their names to a shared click list,
 * which the tests compare with the expected order. Tests that loop over cases clear that list or
 * destroy their objects between passes, so that no case sees the one before.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::ui::Button;
using engine::ui::CanvasGroup;
using engine::ui::Image;
using engine::ui::RectTransform;
using uitest::MakeRect;

// Adds button building, pointer sending and a click record to the common UI fixture.
class EventSystemTest : public uitest::UiTest {
protected:
    // A button with an image, counting its clicks.
    Button* MakeButton(const std::string& name, engine::Transform* parent, Vector2 position, Vector2 size = {200, 80}) {
        // With anchors and pivot at zero, position is the lower left corner. A default button at
        // (100, 100) covers x 100 to 300 and y 100 to 180, with its centre at (200, 140).
        RectTransform* rect = MakeRect(name, parent, {0, 0}, {0, 0}, size, position, {0, 0});
        // The image is what a pointer ray hits; the button reacts through it.
        rect->GetGameObject()->AddComponent<Image>();
        Button* button = rect->GetGameObject()->AddComponent<Button>();
        // The name is captured by value because the listener outlives this call.
        button->onClick.AddListener([this, name] { clicks.push_back(name); });
        return button;
    }
    // Unchecked cast: pass only components whose object was created with a RectTransform.
    RectTransform* RectOf(engine::Component* c) { return static_cast<RectTransform*>(c->GetTransform()); }

    // Pointer events as the platform reports them, handled in the next frame.
    void Send(engine::PlatformEventType type, Vector2 at, int pointer) {
        auto& platform = engine::PlatformEvents::Current();
        switch (type) {
            case engine::PlatformEventType::PointerDown:
                platform.Inject(engine::PlatformEvent::PointerDown(at, pointer));
                break;
            case engine::PlatformEventType::PointerMove:
                platform.Inject(engine::PlatformEvent::PointerMove(at, pointer));
                break;
            // Every type other than down and move ends up here as a release, so a new event type
            // needs its own case.
            default:
                platform.Inject(engine::PlatformEvent::PointerUp(at, pointer));
                break;
        }
        // Injecting only queues the event. This frame delivers it, so callers can check the
        // outcome as soon as Send returns.
        engine.StepFrames(1, 0.02);
    }
    void Down(Vector2 at, int pointer) { Send(engine::PlatformEventType::PointerDown, at, pointer); }
    void MoveTo(Vector2 at, int pointer) { Send(engine::PlatformEventType::PointerMove, at, pointer); }
    void Up(Vector2 at, int pointer) { Send(engine::PlatformEventType::PointerUp, at, pointer); }

    // Button names in the order they were clicked; repeated clicks give repeated entries.
    std::vector<std::string> clicks;
};

// The mouse has its own pointer id; the tests use 0 and 1 for fingers.
constexpr int MOUSE = engine::PlatformEvent::MOUSE_POINTER;

// Runs a function from whichever pointer handlers it is given.
class HandlerProbe : public engine::Component,
                     public engine::ui::IPointerDownHandler,
                     public engine::ui::IPointerUpHandler,
                     public engine::ui::IPointerClickHandler,
                     public engine::ui::IPointerEnterHandler,
                     public engine::ui::IPointerExitHandler {
public:
    // May stay empty, in which case the events are ignored. The first argument is "down", "up",
    // "click", "enter" or "exit".
    std::function<void(const char*, engine::ui::PointerEventData&)> onEvent;

    void OnPointerDown(engine::ui::PointerEventData& e) override { Raise("down", e); }
    void OnPointerUp(engine::ui::PointerEventData& e) override { Raise("up", e); }
    void OnPointerClick(engine::ui::PointerEventData& e) override { Raise("click", e); }
    void OnPointerEnter(engine::ui::PointerEventData& e) override { Raise("enter", e); }
    void OnPointerExit(engine::ui::PointerEventData& e) override { Raise("exit", e); }

private:
    // An empty std::function would throw when called, hence the check. The callback may destroy
    // this very component, so nothing that touches members may be added after the call.
    void Raise(const char* what, engine::ui::PointerEventData& e) {
        if (onEvent) onEvent(what, e);
    }
};

TEST_F(EventSystemTest, ClickIsPressAndReleaseOnTheSameTarget) {
    Button* a = MakeButton("A", Root(), {100, 100});
    Button* b = MakeButton("B", Root(), {400, 100});
    // Tap presses on its first argument and releases on the second, or on the same one if just one
    // is given.
    Tap(RectOf(a), RectOf(b));
    EXPECT_TRUE(clicks.empty()) << "press on A, release on B clicks nothing";
    Tap(RectOf(a));
    EXPECT_EQ(clicks, std::vector<std::string>{"A"});
    // A release away from every target after a press on B: no click either.
    Events().PointerDown(engine::ui::RectCenterOnScreen(RectOf(b)));
    Events().PointerUp({1000, 500});
    // Still the single entry from the tap on A.
    EXPECT_EQ(clicks, std::vector<std::string>{"A"});
}

TEST_F(EventSystemTest, TopMostTargetWinsByHierarchyThenSortingOrder) {
    MakeButton("Under", Root(), {100, 100});
    MakeButton("Over", Root(), {150, 120});  // later sibling: drawn on top
    // The point lies in both: Under spans x 100 to 300 and y 100 to 180, Over spans x 150 to 350
    // and y 120 to 200.
    Events().PointerDown({200, 150});
    Events().PointerUp({200, 150});
    EXPECT_EQ(clicks, std::vector<std::string>{"Over"});

    // A canvas with a higher sorting order is above, whichever was made first.
    GameObject* topObject = GameObject::CreateWith<RectTransform>("TopCanvas");
    auto* top = topObject->AddComponent<engine::ui::Canvas>();
    top->sortingOrder = 5;
    MakeButton("OnTopCanvas", topObject->GetTransform(), {100, 100});
    // Still below the other canvas's 5, so the new button wins.
    canvas->sortingOrder = 1;
    Events().PointerDown({200, 150});
    Events().PointerUp({200, 150});
    EXPECT_EQ(clicks.back(), "OnTopCanvas");
    // Now 10 beats 5 and the result turns round, although the order of creation is the same. Over
    // answers again because it is the topmost within its own canvas.
    canvas->sortingOrder = 10;
    Events().PointerDown({200, 150});
    Events().PointerUp({200, 150});
    EXPECT_EQ(clicks.back(), "Over");
}

// A zero scale on any axis flattens the rectangle, and its transform then has no inverse to bring
// a screen point back into local space. A hit test that ignored this could take every point as
// inside.
TEST_F(EventSystemTest, RectangleScaledToZeroCatchesNoPointer) {
    struct Case {
        const char* name;
        engine::Vector3 panelScale;
        engine::Vector3 parentScale;
    };
    const Case cases[] = {
        {"both axes", {0, 0, 1}, {1, 1, 1}},
        {"x only", {0, 1, 1}, {1, 1, 1}},
        {"y only", {1, 0, 1}, {1, 1, 1}},
        {"a parent", {1, 1, 1}, {0, 0, 1}},
    };
    // Large enough to lie under both test points, so a press that passes the hidden button must
    // arrive here.
    Button* under = MakeButton("Under", Root(), {0, 0}, {1280, 576});
    RectTransform* holder = uitest::Stretch("Holder", Root());
    Button* hidden = MakeButton("Hidden", holder, {600, 250});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicks.clear();
        // Both scales are set in every pass, so the zero of one case cannot leak into the next.
        holder->SetLocalScale(c.parentScale);
        RectOf(hidden)->SetLocalScale(c.panelScale);
        // Far from the hidden panel, and on the spot where its pivot used to be.
        for (Vector2 at : {Vector2{100, 100}, Vector2{700, 290}}) {
            Down(at, MOUSE);
            Up(at, MOUSE);
        }
        // One click for each of the two points; a press caught by the hidden button would be
        // missing here or show as "Hidden".
        EXPECT_EQ(clicks, (std::vector<std::string>{"Under", "Under"}));
    }
    (void)under;
}

TEST_F(EventSystemTest, PointerPositionsAreScreenPixelsFromTheBottomLeft) {
    // A 40 by 40 square in the lower left corner of the screen.
    RectTransform* corner = MakeRect("Corner", Root(), {0, 0}, {0, 0}, {40, 40}, {0, 0}, {0, 0});
    corner->GetGameObject()->AddComponent<Image>();
    auto* probe = corner->GetGameObject()->AddComponent<HandlerProbe>();
    std::vector<Vector2> pressed;
    probe->onEvent = [&](const char* what, engine::ui::PointerEventData& e) {
        if (std::string(what) == "down") pressed.push_back(e.position);
    };
    Down({10, 20}, MOUSE);
    // A second pointer id is used as the mouse is still held down. If y were counted from the top
    // of a screen 576 pixels high, 560 would turn into 16 and land in the square.
    Down({10, 560}, 1);  // the top-left corner is not the corner rectangle
    EXPECT_EQ(pressed, std::vector<Vector2>{Vector2(10, 20)});
}

TEST_F(EventSystemTest, HandlerThatDestroysItsViewLeavesNothingDangling) {
    struct Case {
        const char* destroyIn;
        int pointer;
    };
    // Each row destroys the view from inside one handler. Enter is tried with the mouse only;
    // down, up and click are tried with a finger too.
    const Case cases[] = {{"down", MOUSE}, {"up", MOUSE}, {"click", MOUSE}, {"enter", MOUSE},
                          {"click", 0},    {"down", 0},   {"up", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.destroyIn) + " pointer " + std::to_string(c.pointer));
        RectTransform* view = uitest::Stretch("View", Root());
        RectTransform* button = MakeRect("Close", view, {0, 0}, {0, 0}, {200, 80}, {100, 100}, {0, 0});
        button->GetGameObject()->AddComponent<Image>();
        auto* probe = button->GetGameObject()->AddComponent<HandlerProbe>();
        std::string destroyIn = c.destroyIn;
        // The view pointer is copied into the callback, while destroyIn is held by reference and
        // must outlive the probe. It does, since the view is gone before the pass ends.
        probe->onEvent = [&, view](const char* what, engine::ui::PointerEventData&) {
            // Takes the button and the probe with it, while the probe's own handler is still
            // running.
            if (destroyIn == what) engine::DestroyImmediate(view->GetGameObject());
        };
        Vector2 at{150, 140};
        // Moving onto the button first gives the enter handler its turn before any press.
        MoveTo(at, c.pointer);
        Down(at, c.pointer);
        Up(at, c.pointer);
        // Leaving the spot would expose a hover target that was still remembered after its object
        // was destroyed.
        MoveTo({900, 400}, c.pointer);
        // Under AddressSanitizer a dangling target is a crash; here the view is gone and nothing is hit.
        EXPECT_EQ(Events().Raycast(at), nullptr);
        // Find returns null once the handler has destroyed the view; otherwise the leftover is
        // removed so the next pass starts with an empty root.
        if (GameObject* left = GameObject::Find("View")) engine::DestroyImmediate(left);
    }
}

TEST_F(EventSystemTest, TwoFingersOnOneButtonClickItOnce) {
    struct Case {
        const char* name;
        bool firstLiftsFirst;
    };
    for (const Case& c : {Case{"first finger lifts first", true}, Case{"second finger lifts first", false}}) {
        SCOPED_TRACE(c.name);
        clicks.clear();
        Button* pay = MakeButton("Pay", Root(), {100, 100});
        Vector2 at = engine::ui::RectCenterOnScreen(RectOf(pay));
        Down(at, 0);
        // 5 pixels to the right of the first finger, still well inside the 200-pixel-wide button.
        Down(at + Vector2{5, 0}, 1);
        // Each finger lifts where it went down. With firstLiftsFirst set, finger 0 goes up first
        // at the centre and finger 1 follows; otherwise the order is reversed.
        Up(c.firstLiftsFirst ? at : at + Vector2{5, 0}, c.firstLiftsFirst ? 0 : 1);
        Up(c.firstLiftsFirst ? at + Vector2{5, 0} : at, c.firstLiftsFirst ? 1 : 0);
        // Checked after both releases, so it fixes the total at one click without saying which
        // finger made it.
        EXPECT_EQ(clicks, std::vector<std::string>{"Pay"});
        // Free again: the next tap of either finger clicks.
        Down(at, 1);
        Up(at, 1);
        EXPECT_EQ(clicks, (std::vector<std::string>{"Pay", "Pay"}));
        // The next pass makes its own button in the same place, so this one must not stay
        // underneath it.
        engine::DestroyImmediate(pay->GetGameObject());
    }
}

TEST_F(EventSystemTest, PressedLookLastsOnlyWhileThePressingPointerIsOverTheButton) {
    for (int pointer : {MOUSE, 0}) {
        SCOPED_TRACE(pointer == MOUSE ? "mouse" : "finger");
        clicks.clear();
        Button* button = MakeButton("Button", Root(), {100, 100});
        // Without a fade the tint changes at once; otherwise the check one short frame later could
        // see a blend of two colours.
        button->colors.fadeDuration = 0;
        Vector2 on = engine::ui::RectCenterOnScreen(RectOf(button));
        Vector2 off{900, 400};
        Down(on, pointer);
        EXPECT_EQ(button->State(), engine::ui::SelectionState::Pressed);
        // The pointer is still down here: sliding off drops the pressed look, and sliding back
        // restores it without a new press.
        MoveTo(off, pointer);
        EXPECT_EQ(button->State(), engine::ui::SelectionState::Normal) << "slid off";
        EXPECT_EQ(button->GetComponent<Image>()->Tint(), button->colors.normalColor);
        MoveTo(on, pointer);
        EXPECT_EQ(button->State(), engine::ui::SelectionState::Pressed) << "back over it";
        MoveTo(off, pointer);
        // Released outside after the press began inside, so neither a click nor a pressed state
        // may remain.
        Up(off, pointer);
        EXPECT_TRUE(clicks.empty()) << "released away from it";
        EXPECT_EQ(button->State(), engine::ui::SelectionState::Normal);
        engine::DestroyImmediate(button->GetGameObject());
    }
}

TEST_F(EventSystemTest, FullScreenImageBlocksEverythingBelowUnlessItsGroupLetsRaysThrough) {
    Button* button = MakeButton("Button", Root(), {100, 100});
    RectTransform* shroud = uitest::Stretch("Shroud", Root());
    Image* image = shroud->GetGameObject()->AddComponent<Image>();
    image->color = Color::Clear();  // invisible, still catching input
    Tap(RectOf(button));
    EXPECT_TRUE(clicks.empty());
    // The point is outside the button, which shows that the shroud catches rays over its whole
    // area.
    EXPECT_EQ(Events().Raycast({10, 10}), shroud->GetGameObject());

    auto* group = shroud->GetGameObject()->AddComponent<CanvasGroup>();
    // Opens the shroud to rays through its group, while the image itself remains a raycast target.
    group->blocksRaycasts = false;
    Tap(RectOf(button));
    EXPECT_EQ(clicks, std::vector<std::string>{"Button"});

    // Blocking is switched back on so that the next tap can get through only because of
    // raycastTarget.
    group->blocksRaycasts = true;
    image->raycastTarget = false;
    Tap(RectOf(button));
    EXPECT_EQ(clicks.size(), 2u);
    shroud->GetGameObject()->SetActive(false);
    // Nothing else covers (10, 10), so an inactive shroud leaves no hit at all.
    EXPECT_EQ(Events().Raycast({10, 10}), nullptr);
}

TEST_F(EventSystemTest, GroupThatIsNotInteractableBlocksClicksOfButtonsBelow) {
    RectTransform* panel = uitest::Stretch("Panel", Root());
    RectTransform* inner = uitest::Stretch("Inner", panel);
    Button* button = MakeButton("Button", inner, {100, 100});
    auto* outer = panel->GetGameObject()->AddComponent<CanvasGroup>();
    // Set two levels above the button, so it has to be found by walking up through the parents.
    outer->interactable = false;
    Tap(RectOf(button));
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(button->State(), engine::ui::SelectionState::Disabled);

    // A nested group that ignores its parents decides alone.
    auto* own = inner->GetGameObject()->AddComponent<CanvasGroup>();
    // The walk now stops at the inner group, which is still interactable, and the outer group's
    // false no longer counts.
    own->ignoreParentGroups = true;
    Tap(RectOf(button));
    EXPECT_EQ(clicks, std::vector<std::string>{"Button"});

    button->interactable = false;
    Tap(RectOf(button));
    // Press goes past the event system, yet it must respect the button's own flag as well; the
    // count stays at 1.
    button->Press();
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(EventSystemTest, GroupAlphaMultipliesDownTheTree) {
    RectTransform* outer = uitest::Stretch("Outer", Root());
    RectTransform* inner = uitest::Stretch("Inner", outer);
    RectTransform* leaf = uitest::Stretch("Leaf", inner);
    Image* image = leaf->GetGameObject()->AddComponent<Image>();
    image->color = Color(1, 1, 1, 0.8f);
    outer->GetGameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto* innerGroup = inner->GetGameObject()->AddComponent<CanvasGroup>();
    innerGroup->alpha = 0.5f;

    // Draws the canvas into a fresh list and returns the alpha of the last quad. The result -1
    // stands for an empty list, as no drawn alpha is negative.
    auto drawnAlpha = [&] {
        engine::DrawList list;
        canvas->Draw(list, engine::Renderer::Current().Target());
        return list.Commands().empty() ? -1.f : list.Commands().back().quad[0].color.a;
    };
    // Both groups apply: 0.5 * 0.5 = 0.25, times the image's own 0.8 gives 0.2.
    EXPECT_FLOAT_EQ(drawnAlpha(), 0.8f * 0.25f);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf->GetGameObject()), 0.25f);
    innerGroup->ignoreParentGroups = true;
    // The outer group drops out, leaving 0.5 * 0.8 = 0.4.
    EXPECT_FLOAT_EQ(drawnAlpha(), 0.8f * 0.5f);
    // Invisible, but a raycast target all the same.
    innerGroup->alpha = 0;
    // With an alpha of 0 the image adds no draw command at all, rather than a transparent one.
    EXPECT_FLOAT_EQ(drawnAlpha(), -1.f);
    EXPECT_EQ(Events().Raycast({5, 5}), leaf->GetGameObject());
}

TEST_F(EventSystemTest, ButtonTintFollowsItsState) {
    Button* button = MakeButton("Button", Root(), {100, 100});
    // Lets each tint below be compared exactly after a single frame.
    button->colors.fadeDuration = 0;
    auto* image = button->GetComponent<Image>();
    engine.StepFrames(1, 0.02);
    EXPECT_EQ(image->Tint(), button->colors.normalColor);
    Events().PointerDown(engine::ui::RectCenterOnScreen(RectOf(button)));
    // Events() changes the state directly, but the test reads the tint after a frame has been
    // stepped.
    engine.StepFrames(1, 0.02);
    EXPECT_EQ(image->Tint(), button->colors.pressedColor);
    Events().PointerUp(engine::ui::RectCenterOnScreen(RectOf(button)));
    engine.StepFrames(1, 0.02);
    EXPECT_EQ(image->Tint(), button->colors.highlightedColor) << "the mouse still hovers it";
    button->interactable = false;
    engine.StepFrames(1, 0.02);
    EXPECT_EQ(image->Tint(), button->colors.disabledColor);
    // The state colours go into the separate tint, so the image's own colour survives every
    // change.
    EXPECT_EQ(image->color, Color::White()) << "the authored colour is untouched";
}

TEST_F(EventSystemTest, ListenersCanBeRemoved) {
    Button* button = MakeButton("Button", Root(), {100, 100});
    int extra = 0;
    // The id is the handle for removal; the listener added by MakeButton stays and keeps counting
    // into clicks.
    int id = button->onClick.AddListener([&] { ++extra; });
    button->Press();
    EXPECT_TRUE(button->onClick.RemoveListener(id));
    // The id is used up by the first removal, so a second one reports false.
    EXPECT_FALSE(button->onClick.RemoveListener(id));
    button->Press();
    EXPECT_EQ(extra, 1);
    // Both presses reached the fixture's listener, while the extra one heard just the first.
    EXPECT_EQ(clicks.size(), 2u);
    button->onClick.RemoveAllListeners();
    button->Press();
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(EventSystemTest, PlatformPointerEventsReachTheCanvasInTheFrame) {
    Button* button = MakeButton("Button", Root(), {100, 100});
    Vector2 at = engine::ui::RectCenterOnScreen(RectOf(button));
    auto& platform = engine::PlatformEvents::Current();
    platform.Inject(engine::PlatformEvent::PointerDown(at, 0));
    // Press and release wait in the queue together and are handled in order within one frame.
    // Reading only the pointer's latest state per frame would lose such a quick tap.
    platform.Inject(engine::PlatformEvent::PointerUp(at, 0));
    engine.StepFrames(1, 0.02);
    EXPECT_EQ(clicks, std::vector<std::string>{"Button"});
}

}  // namespace

namespace {

// A nested canvas that overrides sorting stacks by its own order, for drawing and for pointers alike.
TEST_F(EventSystemTest, NestedCanvasWithItsOwnSortingOrderDrawsAndTakesPointersByIt) {
    // Sets the base for the comparison: this canvas at 0, the overlay at 5, and the bubble at the
    // order given by each case.
    canvas->sortingOrder = 0;
    // Another root canvas at order 5 covers the same spot ...
    GameObject* overlayObject = GameObject::CreateWith<RectTransform>("Overlay");
    auto* overlay = overlayObject->AddComponent<engine::ui::Canvas>();
    overlay->sortingOrder = 5;
    MakeButton("OverlayButton", overlayObject->GetTransform(), {100, 100})->GetComponent<Image>()->color =
        Color(0, 0, 1, 1);
    // ... and a bubble nested in the first canvas sorts itself above or below it.
    RectTransform* bubble = uitest::Stretch("Bubble", Root());
    auto* nested = bubble->GetGameObject()->AddComponent<engine::ui::Canvas>();
    MakeButton("BubbleButton", bubble, {100, 100})->GetComponent<Image>()->color = Color(1, 0, 0, 1);

    // Which of the two buttons the frame draws last (on top): the red bubble or the blue overlay.
    auto drawnLast = [&] {
        // Renders a whole frame, so the order between canvases counts and not just the order
        // inside one. The red channel tells the buttons apart: 1 for the bubble, 0 for the
        // overlay.
        engine::Renderer::Current().RenderFrame();
        const auto& commands = engine::Renderer::Current().LastDrawList().Commands();
        if (commands.empty()) return "nothing";
        return commands.back().quad[0].color.r > 0.5f ? "BubbleButton" : "OverlayButton";
    };
    struct Case {
        bool overrideSorting;
        int order;
        const char* onTop;
    };
    // The bubble needs both the override and an order above the overlay's 5 to come out on top.
    // Order 10 without the override counts as the parent's 0, and 3 with it is still below 5.
    const Case cases[] = {
        {false, 10, "OverlayButton"},  // part of its parent's tree: its order means nothing
        {true, 10, "BubbleButton"},
        {true, 3, "OverlayButton"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "override " << c.overrideSorting << " order " << c.order);
        nested->overrideSorting = c.overrideSorting;
        nested->sortingOrder = c.order;
        clicks.clear();
        // The point lies in both buttons, which share the same rectangle.
        Down({150, 140}, MOUSE);
        Up({150, 140}, MOUSE);
        EXPECT_EQ(clicks, std::vector<std::string>{c.onTop});
        // Drawing and hit testing must agree, or the user would click something other than what is
        // seen on top.
        EXPECT_STREQ(drawnLast(), c.onTop);
    }
    // Sorted apart, the bubble is drawn once, by itself: not again inside its parent's tree.
    nested->overrideSorting = true;
    engine::DrawList list;
    canvas->Draw(list, engine::Renderer::Current().Target());
    // The first canvas has no other graphics in this test, so any command here would come from the
    // bubble.
    EXPECT_TRUE(list.Commands().empty());
    nested->Draw(list, engine::Renderer::Current().Target());
    // The list is shared by both Draw calls, so one command is the total for the bubble's single
    // button.
    EXPECT_EQ(list.Commands().size(), 1u);
}

}  // namespace
