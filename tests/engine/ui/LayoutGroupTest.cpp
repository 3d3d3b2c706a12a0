/*
 * Places children in a fixed 400 x 300 container and compares their screen rectangles with
 * positions worked out by hand. Rectangles are x, y, width, height with y growing upwards, so the
 * first item of a column has the largest y. Most tests set a group's fields and call Rebuild
 * themselves; the last one leaves the layout to a frame of the engine.
 */
#include <vector>

#include "engine/ui/LayoutGroup.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using engine::Rect;
using engine::Vector2;
using engine::ui::GridConstraint;
using engine::ui::GridLayoutGroup;
using engine::ui::HorizontalLayoutGroup;
using engine::ui::RectTransform;
using engine::ui::TextAnchor;
using engine::ui::VerticalLayoutGroup;
using uitest::ExpectRectNear;
using uitest::MakeRect;

// Gives each test a fresh container whose local layout can be read directly as screen coordinates,
// because its corner is at the origin.
class LayoutGroupTest : public uitest::UiTest {
protected:
    void SetUp() override {
        // Runs first, because the container is created under Root().
        UiTest::SetUp();
        // A 400 x 300 container with its bottom-left corner at the screen origin.
        container = MakeRect("Container", Root(), {0, 0}, {0, 0}, {400, 300}, {0, 0}, {0, 0});
    }
    // Returns the children in creation order, which is the order the groups lay them out in. Their
    // anchors are at the container's centre, so an item that a group failed to place would not sit
    // at the expected edge.
    std::vector<RectTransform*> AddChildren(int n, Vector2 size) {
        std::vector<RectTransform*> out;
        for (int i = 0; i < n; ++i)
            out.push_back(MakeRect("Item" + std::to_string(i), container, {0.5f, 0.5f}, {0.5f, 0.5f}, size));
        return out;
    }
    // Belongs to the object tree, so the fixture does not delete it.
    RectTransform* container = nullptr;
};

TEST_F(LayoutGroupTest, VerticalStacksFromTheTopInsidePaddingWithSpacing) {
    auto items = AddChildren(3, {100, 50});
    auto* group = container->GetGameObject()->AddComponent<VerticalLayoutGroup>();
    group->padding = {10, 10, 20, 0};
    group->spacing = 5;
    group->Rebuild();
    // The padding order is left, right, top, bottom. The top edge is 300 - 20 = 280, so the first
    // item starts at 280 - 50 = 230 and each next one 50 + 5 lower: 175, then 120.
    ExpectRectNear(ScreenRect(items[0]), {10, 230, 100, 50});
    ExpectRectNear(ScreenRect(items[1]), {10, 175, 100, 50});
    ExpectRectNear(ScreenRect(items[2]), {10, 120, 100, 50});

    // Centred across and down: the block of 160 units sits in the middle of the padded area.
    group->childAlignment = TextAnchor::MiddleCenter;
    group->Rebuild();
    // The padded area is 380 x 280. Down, (280 - 160) / 2 = 60 is left above the block, so the
    // first item's y is 280 - 60 - 50 = 170. Across, x is 10 + (380 - 100) / 2 = 150.
    ExpectRectNear(ScreenRect(items[0]), {150, 170, 100, 50});
}

TEST_F(LayoutGroupTest, InactiveChildrenTakeNoPlace) {
    auto items = AddChildren(3, {100, 50});
    items[0]->GetGameObject()->SetActive(false);
    auto* group = container->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
    group->Rebuild();
    // Item 1 takes the place at x = 0 that the inactive item 0 would have had.
    ExpectRectNear(ScreenRect(items[1]), {0, 250, 100, 50});
    ExpectRectNear(ScreenRect(items[2]), {100, 250, 100, 50});
}

TEST_F(LayoutGroupTest, HorizontalControllingSizesSharesTheWidthAndFillsTheHeight) {
    auto items = AddChildren(4, {10, 10});
    auto* group = container->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
    group->padding = {20, 20, 10, 10};
    group->spacing = 8;
    // The group now sets the sizes, so the 10 x 10 the children were made with is replaced. The
    // height becomes 300 - 10 - 10 = 280.
    group->childControlWidth = group->childControlHeight = true;
    group->childForceExpandWidth = group->childForceExpandHeight = true;
    group->Rebuild();
    // (400 - 40 - 3 * 8) / 4 = 84 each.
    for (int i = 0; i < 4; ++i) ExpectRectNear(ScreenRect(items[i]), {20.f + i * 92.f, 10, 84, 280});
}

TEST_F(LayoutGroupTest, FitContentGrowsTheContainer) {
    auto items = AddChildren(5, {100, 40});
    auto* group = container->GetGameObject()->AddComponent<VerticalLayoutGroup>();
    group->spacing = 10;
    group->fitContent = true;
    group->Rebuild();
    // Comes to 240, below the container's starting 300, so the height follows the content rather
    // than merely keeping a minimum.
    EXPECT_NEAR(container->Size().y, 5 * 40 + 4 * 10, 1e-3f);
}

TEST_F(LayoutGroupTest, GridFillsRowsByConstraint) {
    // One constraint and where it sends the fourth item, which tells the column count: x = 300 on
    // the top row means four columns, and the start of the second row, y = 300 - 50 - 10 - 50 =
    // 190, means three.
    struct Case {
        GridConstraint constraint;
        int count;
        Rect fourth;  // where item 3 lands
    };
    const Case cases[] = {
        // Flexible: (400 + 10) / (90 + 10) = 4 columns.
        {GridConstraint::Flexible, 0, {300, 250, 90, 50}},
        {GridConstraint::FixedColumnCount, 3, {0, 190, 90, 50}},
        // Two rows of five items: three columns.
        {GridConstraint::FixedRowCount, 2, {0, 190, 90, 50}},
    };
    auto items = AddChildren(5, {1, 1});
    auto* grid = container->GetGameObject()->AddComponent<GridLayoutGroup>();
    grid->cellSize = {90, 50};
    grid->spacing = {10, 10};
    // The same grid is rebuilt for each case, so the results must not depend on the previous
    // arrangement.
    for (const Case& c : cases) {
        grid->constraint = c.constraint;
        grid->constraintCount = c.count;
        grid->Rebuild();
        SCOPED_TRACE(static_cast<int>(c.constraint));
        ExpectRectNear(ScreenRect(items[0]), {0, 250, 90, 50});
        ExpectRectNear(ScreenRect(items[3]), c.fourth);
    }
}

TEST_F(LayoutGroupTest, NestedGroupsThatFitTheirContentAreRightAfterOneFrame) {
    // A list of panels, each panel a column that grows to hold its rows.
    auto* list = container->GetGameObject()->AddComponent<VerticalLayoutGroup>();
    list->spacing = 10;
    std::vector<RectTransform*> panels;
    for (int p = 0; p < 3; ++p) {
        RectTransform* panel = MakeRect("Panel", container, {0, 1}, {0, 1}, {200, 10});
        auto* column = panel->GetGameObject()->AddComponent<VerticalLayoutGroup>();
        column->fitContent = true;
        column->padding = {5, 5, 5, 5};
        // Panel p gets p + 1 rows, so its height is 20 * (p + 1) plus 10 of padding, and differs
        // from the 10 it was created with.
        for (int r = 0; r <= p; ++r) MakeRect("Row", panel, {0, 1}, {0, 1}, {100, 20});
        panels.push_back(panel);
    }
    // One pass places them, as on the first frame.
    list->Rebuild();
    // Panel heights 30, 50, 70 stacked from the top with 10 between.
    ExpectRectNear(ScreenRect(panels[0]), {0, 270, 200, 30});
    // The list must stack by the fitted heights: 270 - 10 - 50 = 210. With the old height of 10,
    // the panels would overlap or land too high.
    ExpectRectNear(ScreenRect(panels[1]), {0, 210, 200, 50});
    ExpectRectNear(ScreenRect(panels[2]), {0, 130, 200, 70});
}

TEST_F(LayoutGroupTest, LayoutRunsEveryFrame) {
    auto* group = container->GetGameObject()->AddComponent<VerticalLayoutGroup>();
    group->spacing = 0;
    auto items = AddChildren(2, {100, 50});
    // There is no Rebuild call, and the children were added after the group, so only the frame
    // step can put them in place.
    engine.StepFrames(1, 0.02);
    ExpectRectNear(ScreenRect(items[1]), {0, 200, 100, 50});
}

}  // namespace
