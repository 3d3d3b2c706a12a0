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

class EventSystemTest : public uitest::UiTest {
protected:
    // A button with an image, counting its clicks.
    Button* MakeButton(const std::string& name, engine::Transform* parent, Vector2 position, Vector2 size = {200, 80}) {
        RectTransform* rect = MakeRect(name, parent, {0, 0}, {0, 0}, size, position, {0, 0});
        rect->GetGameObject()->AddComponent<Image>();
        Button* button = rect->GetGameObject()->AddComponent<Button>();
        button->onClick.AddListener([this, name] { clicks.push_back(name); });
        return button;
    }
    RectTransform* RectOf(engine::Component* c) { return static_cast<RectTransform*>(c->GetTransform()); }

    std::vector<std::string> clicks;
};

TEST_F(EventSystemTest, ClickIsPressAndReleaseOnTheSameTarget) {
    Button* a = MakeButton("A", Root(), {100, 100});
    Button* b = MakeButton("B", Root(), {400, 100});
    Tap(RectOf(a), RectOf(b));
    EXPECT_TRUE(clicks.empty()) << "press on A, release on B clicks nothing";
    Tap(RectOf(a));
    EXPECT_EQ(clicks, std::vector<std::string>{"A"});
    // A release away from every target after a press on B: no click either.
    Events().PointerDown(engine::ui::RectCenterOnScreen(RectOf(b)));
    Events().PointerUp({1000, 500});
    EXPECT_EQ(clicks, std::vector<std::string>{"A"});
}

TEST_F(EventSystemTest, TopMostTargetWinsByHierarchyThenSortingOrder) {
    MakeButton("Under", Root(), {100, 100});
    MakeButton("Over", Root(), {150, 120});  // later sibling: drawn on top
    Events().PointerDown({200, 150});
    Events().PointerUp({200, 150});
    EXPECT_EQ(clicks, std::vector<std::string>{"Over"});

    // A canvas with a higher sorting order is above, whichever was made first.
    GameObject* topObject = GameObject::CreateWith<RectTransform>("TopCanvas");
    auto* top = topObject->AddComponent<engine::ui::Canvas>();
    top->sortingOrder = 5;
    MakeButton("OnTopCanvas", topObject->GetTransform(), {100, 100});
    canvas->sortingOrder = 1;
    Events().PointerDown({200, 150});
    Events().PointerUp({200, 150});
    EXPECT_EQ(clicks.back(), "OnTopCanvas");
    canvas->sortingOrder = 10;
    Events().PointerDown({200, 150});
    Events().PointerUp({200, 150});
    EXPECT_EQ(clicks.back(), "Over");
}

TEST_F(EventSystemTest, FullScreenImageBlocksEverythingBelowUnlessItsGroupLetsRaysThrough) {
    Button* button = MakeButton("Button", Root(), {100, 100});
    RectTransform* shroud = uitest::Stretch("Shroud", Root());
    Image* image = shroud->GetGameObject()->AddComponent<Image>();
    image->color = Color::Clear();  // invisible, still catching input
    Tap(RectOf(button));
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(Events().Raycast({10, 10}), shroud->GetGameObject());

    auto* group = shroud->GetGameObject()->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    Tap(RectOf(button));
    EXPECT_EQ(clicks, std::vector<std::string>{"Button"});

    group->blocksRaycasts = true;
    image->raycastTarget = false;
    Tap(RectOf(button));
    EXPECT_EQ(clicks.size(), 2u);
    shroud->GetGameObject()->SetActive(false);
    EXPECT_EQ(Events().Raycast({10, 10}), nullptr);
}

TEST_F(EventSystemTest, GroupThatIsNotInteractableBlocksClicksOfButtonsBelow) {
    RectTransform* panel = uitest::Stretch("Panel", Root());
    RectTransform* inner = uitest::Stretch("Inner", panel);
    Button* button = MakeButton("Button", inner, {100, 100});
    auto* outer = panel->GetGameObject()->AddComponent<CanvasGroup>();
    outer->interactable = false;
    Tap(RectOf(button));
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(button->State(), engine::ui::SelectionState::Disabled);

    // A nested group that ignores its parents decides alone.
    auto* own = inner->GetGameObject()->AddComponent<CanvasGroup>();
    own->ignoreParentGroups = true;
    Tap(RectOf(button));
    EXPECT_EQ(clicks, std::vector<std::string>{"Button"});

    button->interactable = false;
    Tap(RectOf(button));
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

    auto drawnAlpha = [&] {
        engine::DrawList list;
        canvas->Draw(list, engine::Renderer::Current().Target());
        return list.Commands().empty() ? -1.f : list.Commands().back().quad[0].color.a;
    };
    EXPECT_FLOAT_EQ(drawnAlpha(), 0.8f * 0.25f);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf->GetGameObject()), 0.25f);
    innerGroup->ignoreParentGroups = true;
    EXPECT_FLOAT_EQ(drawnAlpha(), 0.8f * 0.5f);
    // Invisible, but a raycast target all the same.
    innerGroup->alpha = 0;
    EXPECT_FLOAT_EQ(drawnAlpha(), -1.f);
    EXPECT_EQ(Events().Raycast({5, 5}), leaf->GetGameObject());
}

TEST_F(EventSystemTest, ButtonTintFollowsItsState) {
    Button* button = MakeButton("Button", Root(), {100, 100});
    button->colors.fadeDuration = 0;
    auto* image = button->GetComponent<Image>();
    engine.StepFrames(1, 0.02);
    EXPECT_EQ(image->Tint(), button->colors.normalColor);
    Events().PointerDown(engine::ui::RectCenterOnScreen(RectOf(button)));
    engine.StepFrames(1, 0.02);
    EXPECT_EQ(image->Tint(), button->colors.pressedColor);
    Events().PointerUp(engine::ui::RectCenterOnScreen(RectOf(button)));
    engine.StepFrames(1, 0.02);
    EXPECT_EQ(image->Tint(), button->colors.highlightedColor) << "the mouse still hovers it";
    button->interactable = false;
    engine.StepFrames(1, 0.02);
    EXPECT_EQ(image->Tint(), button->colors.disabledColor);
    EXPECT_EQ(image->color, Color::White()) << "the authored colour is untouched";
}

TEST_F(EventSystemTest, ListenersCanBeRemoved) {
    Button* button = MakeButton("Button", Root(), {100, 100});
    int extra = 0;
    int id = button->onClick.AddListener([&] { ++extra; });
    button->Press();
    EXPECT_TRUE(button->onClick.RemoveListener(id));
    EXPECT_FALSE(button->onClick.RemoveListener(id));
    button->Press();
    EXPECT_EQ(extra, 1);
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
    platform.Inject(engine::PlatformEvent::PointerUp(at, 0));
    engine.StepFrames(1, 0.02);
    EXPECT_EQ(clicks, std::vector<std::string>{"Button"});
}

}  // namespace
