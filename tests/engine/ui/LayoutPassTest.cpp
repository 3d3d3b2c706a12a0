// The layout pass: preferred sizes from texts, images and layout elements,
// fitters, the control and expand flags of groups, and nested groups right
// on the first frame drawn. Sizes are read in canvas units on a screen that
// is not the reference size, so the canvas scale is not 1.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using engine::Vector2;
using engine::ui::ContentSizeFitter;
using engine::ui::FitMode;
using engine::ui::HorizontalLayoutGroup;
using engine::ui::LayoutElement;
using engine::ui::LayoutUtility;
using engine::ui::RectTransform;
using engine::ui::Text;
using engine::ui::VerticalLayoutGroup;
using uitest::MakeRect;

// Fixes the screen at 1.5 pixels per canvas unit, so a value left in pixels by mistake is off by
// half again and fails its check. The helpers build children with chosen width wishes and read the
// results back as distances from the parent's edges, whatever the pivots are.
class LayoutPassTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Resize(1920, 864);  // 1.5 pixels per canvas unit
        // A fatal failure in SetUp keeps the test body from running, so no test reads sizes at
        // another scale.
        ASSERT_FLOAT_EQ(canvas->CurrentScaleFactor(), 1.5f);
    }
    // A child with the given sizes (-1: no opinion), and an own size of 30 x 30.
    RectTransform* Element(RectTransform* parent, const std::string& name, float min, float preferred, float flexible) {
        RectTransform* rect = MakeRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {30, 30});
        auto* e = rect->GetGameObject()->AddComponent<LayoutElement>();
        // Only the width fields are set. Tests about heights set those fields themselves on the
        // component.
        e->minWidth = min;
        e->preferredWidth = preferred;
        e->flexibleWidth = flexible;
        return rect;
    }
    // A rectangle's left edge and width inside its parent, in canvas units.
    static Vector2 Span(const RectTransform* child) {
        const auto* parent = static_cast<const RectTransform*>(child->Parent());
        // GetRect is relative to the rectangle's own pivot, so the child's edge is moved into the
        // parent's space and the parent's left edge taken off. A child 30 wide with a centred
        // pivot at x 45, in a parent whose pivot is its left edge: 45 - 15 - 0 = 30.
        const float left = child->LocalPosition().x + child->GetRect().x - parent->GetRect().x;
        return {left, child->Size().x};
    }
    // A rectangle's top edge (distance down from its parent's top) and height, in canvas units.
    static Vector2 Drop(const RectTransform* child) {
        const auto* parent = static_cast<const RectTransform*>(child->Parent());
        // The y axis points up, so the child's top edge is subtracted from the parent's. In a row
        // 100 high with its pivot at the bottom, a child 40 high centred at y 50 has its top at 50
        // - 20 + 40 = 70, which gives a drop of 30.
        const float top = parent->GetRect().y + parent->GetRect().height -
                          (child->LocalPosition().y + child->GetRect().y + child->GetRect().height);
        return {top, child->Size().y};
    }
    // The draw list is thrown away. Tests call this for the layout that drawing the canvas brings
    // about, and read the rectangles afterwards.
    void DrawOnce() {
        engine::DrawList list;
        canvas->Draw(list, engine::Renderer::Current().Target());
    }
};

TEST_F(LayoutPassTest, ControlAndExpandFlagsMeanWhatScreenAuthorsExpect) {
    struct Case {
        const char* name;
        float width;
        bool control, expand;
        Vector2 spans[3];  // left, width of each child
    };
    const float third = 400.0f / 3;
    // The children made below have minimum widths 20, 40, 20 and preferred widths 50, 100, 50.
    // With control alone, B takes all of 400 - 200: 100 + 200 = 300. With both flags each child
    // gets 200 / 3, so the widths are about 116.7, 166.7 and 116.7. At 120 wide, 40 of the 120
    // between minimum and preferred is there, a third: 20 + 10, 40 + 20, 20 + 10.
    const Case cases[] = {
        // Neither: children keep their own 30 and pack at the start.
        {"neither", 400, false, false, {{0, 30}, {30, 30}, {60, 30}}},
        // Expand alone spreads them: each keeps its size at the start of an equal share.
        {"expand", 400, false, true, {{0, 30}, {third, 30}, {2 * third, 30}}},
        // Control alone: preferred sizes, the flexible middle one takes what is left.
        {"control", 400, true, false, {{0, 50}, {50, 300}, {350, 50}}},
        // Both: everyone flexible, the 200 left shared evenly.
        {"control and expand",
         400,
         true,
         true,
         {{0, 50 + 200.f / 3}, {50 + 200.f / 3, 100 + 200.f / 3}, {150 + 400.f / 3, 50 + 200.f / 3}}},
        // Short of the preferred 200: a third of the way from the minimums (20, 40, 20) up.
        {"control, short", 120, true, false, {{0, 30}, {30, 60}, {90, 30}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* row = MakeRect("Row", Root(), {0, 0}, {0, 0}, {c.width, 40}, {0, 0}, {0, 0});
        auto* group = row->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
        group->childControlWidth = c.control;
        group->childForceExpandWidth = c.expand;
        // Creation order is sibling order, which is the order the group places them in, so index i
        // here matches spans[i]. Only B is flexible.
        RectTransform* children[] = {Element(row, "A", 20, 50, -1), Element(row, "B", 40, 100, 1),
                                     Element(row, "C", 20, 50, -1)};
        group->Rebuild();
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(Span(children[i]).x, c.spans[i].x, 0.01f) << "child " << i;
            EXPECT_NEAR(Span(children[i]).y, c.spans[i].y, 0.01f) << "child " << i;
        }
        // With control the row adds up its children's wishes, 20 + 40 + 20. Without it their own
        // sizes count as both minimum and preferred, 3 x 30 = 90. Spacing or padding set by
        // default would show up in these sums.
        EXPECT_FLOAT_EQ(LayoutUtility::MinSize(row, 0), c.control ? 80 : 90);
        EXPECT_FLOAT_EQ(LayoutUtility::PreferredSize(row, 0), c.control ? 200 : 90);
        // Removes the row at once, so the next case starts with none of this one's objects under
        // the root.
        engine::DestroyImmediate(row->GetGameObject());
    }
}

TEST_F(LayoutPassTest, AcrossTheRowAChildFillsWhenFlexibleElseTakesItsPreferredSize) {
    RectTransform* row = MakeRect("Row", Root(), {0, 0}, {0, 0}, {400, 100}, {0, 0}, {0, 0});
    auto* group = row->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
    group->childControlHeight = true;
    // Places the fixed child halfway down: (100 - 40) / 2 = 30 from the top.
    group->childAlignment = engine::ui::TextAnchor::MiddleLeft;
    // No width wishes at all: this test reads only heights, the axis across the row.
    RectTransform* fixed = Element(row, "Fixed", -1, -1, -1);
    fixed->GetGameObject()->GetComponent<LayoutElement>()->preferredHeight = 40;
    RectTransform* flexible = Element(row, "Flexible", -1, -1, -1);
    flexible->GetGameObject()->GetComponent<LayoutElement>()->flexibleHeight = 1;
    group->Rebuild();
    EXPECT_EQ(Drop(fixed), (Vector2{30, 40})) << "centred, at its preferred height";
    EXPECT_EQ(Drop(flexible), (Vector2{0, 100}));
    // The same row is rebuilt with one flag changed, so the jump from 40 to 100 can come from
    // nothing else.
    group->childForceExpandHeight = true;
    group->Rebuild();
    EXPECT_EQ(Drop(fixed), (Vector2{0, 100})) << "expand makes every child flexible";
}

TEST_F(LayoutPassTest, TextsAndImagesReportTheirSizesAndLayoutElementsOverrideThem) {
    RectTransform* label = MakeRect("Label", Root(), {0, 0}, {0, 0}, {1000, 100});
    auto* text = label->GetGameObject()->AddComponent<Text>();
    text->fontSize = 20;
    // The box is 1000 wide, so the only line break at first is the one in the text.
    text->SetText("Continue\nfor coins");
    engine::ui::LayoutRebuilder pass;
    auto* fitter = label->GetGameObject()->AddComponent<ContentSizeFitter>();
    fitter->horizontalFit = fitter->verticalFit = FitMode::PreferredSize;
    pass.Rebuild(label);
    // As wide as its longer line, as tall as its two lines, in canvas units.
    const float lineHeight = text->Lines().size() == 2 ? text->TextSize().y / 2 : 0;
    // The text is laid out in pixels: font size 20 at scale 1.5 is measured at 30, and the width
    // is divided by 1.5 to get back to canvas units.
    EXPECT_NEAR(label->Size().x, engine::Font::Default()->Measure("Continue", 30).x / 1.5f, 1.0f);
    EXPECT_NEAR(label->Size().y, 2 * lineHeight, 0.01f);
    EXPECT_GT(lineHeight, 20);

    // Narrower than a line: the height follows the wrapped lines.
    fitter->horizontalFit = FitMode::Unconstrained;
    // The horizontal fit has to be off by now, or the fitter would set the width back to the
    // longer line and nothing would wrap.
    label->SetSizeWithCurrentAnchors(0, label->Size().x / 2);
    pass.Rebuild(label);
    // Counts the lines after the rebuild, so the test need not know where the font makes the text
    // wrap. The check after it proves that wrapping happened, since two lines would satisfy this
    // one too.
    EXPECT_NEAR(label->Size().y, static_cast<float>(text->Lines().size()) * lineHeight, 0.01f);
    EXPECT_GT(text->Lines().size(), 2u);

    // A LayoutElement's values win over the text's.
    auto* element = label->GetGameObject()->AddComponent<LayoutElement>();
    // This height cannot come from the text, which now has at least three lines of more than 20
    // units each, over 60 in all.
    element->preferredHeight = 55;
    pass.Rebuild(label);
    EXPECT_FLOAT_EQ(label->Size().y, 55);

    auto* image = MakeRect("Icon", Root(), {0, 0}, {0, 0}, {1, 1})->GetGameObject()->AddComponent<engine::ui::Image>();
    // At 100 pixels per unit one sprite pixel asks for one canvas unit, so the simple image
    // reports 64 x 48. Its left and right borders are 8 each, which makes the sliced width 8 + 8 =
    // 16.
    image->sprite = engine::Sprite::Create(engine::Texture::Solid(64, 48, 255, 255, 255), engine::Rect(0, 0, 64, 48),
                                           {0.5f, 0.5f}, 100, {8, 4, 8, 4});
    auto* iconRect = static_cast<RectTransform*>(image->GetTransform());
    EXPECT_EQ(LayoutUtility::PreferredSize(iconRect, 0), 64);
    EXPECT_EQ(LayoutUtility::PreferredSize(iconRect, 1), 48);
    image->type = engine::ui::ImageType::Sliced;
    EXPECT_EQ(LayoutUtility::PreferredSize(iconRect, 0), 16) << "a sliced image asks only for its borders";
    // Changed on the sprite already in use, with the image still sliced: 16 x 100 / 200 = 8. As a
    // simple image its height is then 48 x 100 / 200 = 24.
    image->sprite->pixelsPerUnit = 200;
    EXPECT_EQ(LayoutUtility::PreferredSize(iconRect, 0), 8) << "a 2x picture's borders are half its pixels";
    image->type = engine::ui::ImageType::Simple;
    EXPECT_EQ(LayoutUtility::PreferredSize(iconRect, 1), 24) << "a 2x picture is half its pixels on the canvas";
}

TEST_F(LayoutPassTest, IgnoredChildrenKeepTheirPlace) {
    RectTransform* column = MakeRect("Column", Root(), {0, 0}, {0, 0}, {200, 300}, {0, 0}, {0, 0});
    auto* group = column->GetGameObject()->AddComponent<VerticalLayoutGroup>();
    RectTransform* a = Element(column, "A", -1, -1, -1);
    // Sits between A and B in sibling order, where a group that counted it would push B down to 30
    // + 20 = 50.
    RectTransform* badge = MakeRect("Badge", column, {1, 1}, {1, 1}, {20, 20}, {-5, -5});
    badge->GetGameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;
    RectTransform* b = Element(column, "B", -1, -1, -1);
    group->Rebuild();
    EXPECT_EQ(Drop(a).x, 0);
    EXPECT_EQ(Drop(b).x, 30) << "the badge takes no room";
    // Anchors are checked along with the position, because the same offset from other anchors
    // would be another place.
    EXPECT_EQ(badge->AnchorMin(), (Vector2{1, 1}));
    EXPECT_EQ(badge->AnchoredPosition(), (Vector2{-5, -5}));
}

// Cards in a list, each card a column of rows, each row a label: every level
// sizes itself to what it holds. All of it must be right on the first frame.
TEST_F(LayoutPassTest, NestedGroupsAndFittersAreRightOnTheFirstFrameDrawn) {
    // Starts with no height and hangs from its top left corner, so fitContent makes it grow
    // downwards while its top stays put.
    RectTransform* list = MakeRect("List", Root(), {0, 1}, {0, 1}, {300, 0}, {0, 0}, {0, 1});
    auto* listGroup = list->GetGameObject()->AddComponent<VerticalLayoutGroup>();
    listGroup->spacing = 8;
    // The list hands its 300 down as width but does not control heights: each card's own fitter
    // has set the height by the time the list stacks it.
    listGroup->childControlWidth = listGroup->childForceExpandWidth = true;
    listGroup->fitContent = true;
    const int rowsPerCard[] = {1, 3, 2};
    std::vector<RectTransform*> cards;
    for (int c = 0; c < 3; ++c) {
        // The 10 x 10 is a placeholder that matches no expected result, so a size the pass fails
        // to set shows up in the checks.
        RectTransform* card = MakeRect("Card" + std::to_string(c), list, {0, 1}, {0, 1}, {10, 10});
        auto* cardGroup = card->GetGameObject()->AddComponent<VerticalLayoutGroup>();
        cardGroup->padding = {10, 10, 10, 10};
        cardGroup->spacing = 5;
        cardGroup->childControlWidth = cardGroup->childControlHeight = cardGroup->childForceExpandWidth = true;
        // Vertical only, since the card's width belongs to the list. Here width travels from the
        // list down to the rows, and height from the texts up to the list.
        card->GetGameObject()->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
        for (int r = 0; r < rowsPerCard[c]; ++r) {
            RectTransform* row = MakeRect("Row", card, {0, 1}, {0, 1}, {10, 10});
            auto* text = row->GetGameObject()->AddComponent<Text>();
            text->fontSize = 20;
            text->SetText("Level " + std::to_string(r + 1));
        }
        cards.push_back(card);
    }
    // One draw and no Rebuild call: a level that needed a second pass to settle would fail below.
    DrawOnce();
    // The line height is read from a laid-out one-line label instead of being written as a number
    // that depends on the font.
    const float line =
        static_cast<Text*>(cards[0]->GetTransform()->Children()[0]->GetGameObject()->GetComponent<Text>())
            ->TextSize()
            .y;
    ASSERT_GT(line, 20);
    float top = 0;
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        // Padding of 10 above and below, the rows, and a gap of 5 between neighbours. The card
        // with three rows is 20 + 3 lines + 10 high.
        const float height = 20 + rowsPerCard[c] * line + (rowsPerCard[c] - 1) * 5;
        EXPECT_NEAR(Drop(cards[c]).x, top, 0.01f);
        EXPECT_NEAR(Drop(cards[c]).y, height, 0.01f);
        EXPECT_NEAR(Span(cards[c]).y, 300, 0.01f);
        top += height + 8;
    }
    // The loop added a gap of 8 after the last card too, and the list has none there.
    EXPECT_NEAR(list->Size().y, top - 8, 0.01f) << "the list holds its cards exactly";
}

// A list of cards, each card a column (sized by its fitter) of rows, each row
// an icon and a label with a layout element; what a case changes sits in the
// second card's first row, two groups deep.
struct NestedList {
    // These pointers own nothing and last as long as the objects in the tree. A case may destroy
    // the row, and with it the icon, label, element and group on it, so after a change the test
    // goes on using only the list.
    RectTransform* list;
    RectTransform* card;
    RectTransform* row;
    RectTransform* secondRow;
    engine::ui::Image* icon;
    Text* label;
    LayoutElement* element;
    VerticalLayoutGroup* cardGroup;
    HorizontalLayoutGroup* rowGroup;
    ContentSizeFitter* fitter;
};

// One case: the change runs between two draws, and moves decides whether the placement after it
// must differ from the one before or equal it.
struct DeepChange {
    std::string what;
    std::function<void(NestedList&)> change;
    bool moves = true;  // false: the pass undoes the change
};

// Builds a settled tree and writes every rectangle under the root as a line of text, so that whole
// layouts can be compared with one equality check and a failure shows which rectangle differs.
class LayoutAfterAQuietFrameTest : public LayoutPassTest {
protected:
    NestedList Build() {
        NestedList n{};
        n.list = MakeRect("List", Root(), {0, 1}, {0, 1}, {300, 0}, {0, 0}, {0, 1});
        auto* listGroup = n.list->GetGameObject()->AddComponent<VerticalLayoutGroup>();
        listGroup->spacing = 8;
        listGroup->childControlWidth = listGroup->childForceExpandWidth = true;
        listGroup->fitContent = true;
        for (int c = 0; c < 3; ++c) {
            RectTransform* card = MakeRect("Card" + std::to_string(c), n.list, {0, 1}, {0, 1}, {10, 10});
            auto* cardGroup = card->GetGameObject()->AddComponent<VerticalLayoutGroup>();
            cardGroup->padding = {6, 6, 6, 6};
            cardGroup->spacing = 4;
            cardGroup->childControlWidth = cardGroup->childControlHeight = cardGroup->childForceExpandWidth = true;
            auto* fitter = card->GetGameObject()->AddComponent<ContentSizeFitter>();
            fitter->verticalFit = FitMode::PreferredSize;
            for (int r = 0; r < 2; ++r) {
                RectTransform* row = MakeRect("Row" + std::to_string(r), card, {0, 1}, {0, 1}, {10, 10});
                auto* rowGroup = row->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
                rowGroup->spacing = 5;
                // The row controls heights only, so icon and label keep their own widths of 24 and
                // 150 until a case turns on width control.
                rowGroup->childControlHeight = true;
                auto* icon =
                    MakeRect("Icon", row, {0, 1}, {0, 1}, {24, 24})->GetGameObject()->AddComponent<engine::ui::Image>();
                icon->sprite = Sprite(16, 16);
                RectTransform* labelRect = MakeRect("Label", row, {0, 1}, {0, 1}, {150, 10});
                auto* label = labelRect->GetGameObject()->AddComponent<Text>();
                label->fontSize = 20;
                label->SetText("Stage " + std::to_string(r + 1));
                // Added without any value set, so the text's own size counts until a case gives
                // the element an opinion.
                auto* element = labelRect->GetGameObject()->AddComponent<LayoutElement>();
                // The middle card has one above and one below it, so a height change here must
                // also reach the third card and the list.
                if (c == 1 && r == 0) {
                    n.card = card;
                    n.row = row;
                    n.icon = icon;
                    n.label = label;
                    n.element = element;
                    n.cardGroup = cardGroup;
                    n.rowGroup = rowGroup;
                    n.fitter = fitter;
                }
                if (c == 1 && r == 1) n.secondRow = row;
            }
        }
        return n;
    }
    static std::shared_ptr<engine::Sprite> Sprite(int w, int h) {
        return engine::Sprite::Create(engine::Texture::Solid(w, h, 255, 255, 255));
    }
    // Every rectangle under the canvas: its path, anchors, position and size.
    std::vector<std::string> Placement() const {
        std::vector<std::string> out;
        // A std::function and not a plain lambda, because the walk calls itself.
        std::function<void(const engine::Transform*, const std::string&)> walk = [&](const engine::Transform* t,
                                                                                     const std::string& path) {
            for (const engine::Transform* child : t->Children()) {
                const std::string at = path + "/" + child->GetGameObject()->Name();
                // A child without a rectangle gets no line, but its children are still walked.
                // Inactive objects are listed as well, since nothing here asks whether they are
                // active.
                if (const RectTransform* r = RectTransform::Of(child)) {
                    char line[256];
                    // Three decimals hide float noise between two passes. A line longer than the
                    // buffer is cut, not overrun.
                    std::snprintf(line, sizeof line, "%s anchors %g,%g-%g,%g at %.3f,%.3f size %.3f,%.3f", at.c_str(),
                                  r->AnchorMin().x, r->AnchorMin().y, r->AnchorMax().x, r->AnchorMax().y,
                                  r->AnchoredPosition().x, r->AnchoredPosition().y, r->Size().x, r->Size().y);
                    out.emplace_back(line);
                }
                walk(child, at);
            }
        };
        walk(Root(), "");
        return out;
    }
};

// A change deep in the tree after a frame in which nothing changed is laid
// out in the very next frame, exactly as a full pass lays it out.
TEST_F(LayoutAfterAQuietFrameTest, ADeepChangeIsLaidOutInTheNextFrame) {
    // The changes are plain field writes or setter calls, and no case tells the layout that
    // something changed: the next draw has to find out by itself.
    const std::vector<DeepChange> cases = {
        {"a label's text", [](NestedList& n) { n.label->SetText("Stage one\nof two"); }},
        {"a label's font size", [](NestedList& n) { n.label->fontSize = 40; }},
        {"a label's line spacing", [](NestedList& n) { n.label->lineSpacing = 2; }},
        {"an icon's sprite", [](NestedList& n) { n.icon->sprite = Sprite(16, 60); }},
        {"an icon's sprite density",
         [](NestedList& n) {
             // At 25 pixels per unit the sprite asks for four times its pixels, 60 x 100 / 25 =
             // 240 units of height.
             n.icon->sprite = Sprite(16, 60);
             n.icon->sprite->pixelsPerUnit = 25;
         }},
        {"an icon's own size",
         [](NestedList& n) {
             // The row does not control widths, so the icon's own width counts: from 24 to 70
             // moves the label 46 to the right.
             n.icon->Rect()->SetSizeDelta({70, 24});
         }},
        {"a layout element's value", [](NestedList& n) { n.element->preferredHeight = 90; }},
        {"a layout element ignoring layout", [](NestedList& n) { n.element->ignoreLayout = true; }},
        {"a label disabled", [](NestedList& n) { n.label->SetEnabled(false); }},
        {"a group's spacing", [](NestedList& n) { n.cardGroup->spacing = 30; }},
        {"a group's padding",
         [](NestedList& n) {
             n.rowGroup->padding = {20, 0, 15, 15};
         }},
        {"a group's control flag", [](NestedList& n) { n.rowGroup->childControlWidth = true; }},
        {"a fitter's mode", [](NestedList& n) { n.fitter->verticalFit = FitMode::MinSize; }},
        {"a row deactivated", [](NestedList& n) { n.row->GetGameObject()->SetActive(false); }},
        {"a row added",
         [](NestedList& n) {
             MakeRect("Added", n.card, {0, 1}, {0, 1}, {10, 10});
         }},
        {"a row destroyed", [](NestedList& n) { engine::DestroyImmediate(n.row->GetGameObject()); }},
        {"rows reordered",
         [](NestedList& n) {
             // Makes the two rows differ in height, so that swapping them changes the offsets and
             // not just which row stands where.
             n.element->preferredHeight = 90;
             n.row->SetAsLastSibling();
         }},
        {"a row moved by hand",
         [](NestedList& n) {
             // The position of a row belongs to the card's group, so the next draw must undo this
             // even though no size or setting changed.
             n.secondRow->SetLocalPosition({40, -7, 0});
         },
         false},
        {"a row moved to another card",
         [](NestedList& n) { n.secondRow->SetParent(n.list->GetTransform()->Children()[0], false); }},
        {"the screen's size", [](NestedList&) { engine::Renderer::Current().Resize(1280, 576); }},
    };
    for (const DeepChange& c : cases) {
        SCOPED_TRACE(c.what);
        // Set again for each case, so the one that resizes the screen cannot affect another,
        // whatever their order.
        engine::Renderer::Current().Resize(1920, 864);
        NestedList n = Build();
        DrawOnce();
        // The first draw still handles everything Build made. After this one nothing is left over
        // from that, so the draw after the change cannot get it right by chance.
        DrawOnce();  // the quiet frame
        const std::vector<std::string> before = Placement();
        c.change(n);
        DrawOnce();
        // Taken before the full pass below, which moves the rectangles in place.
        const std::vector<std::string> drawn = Placement();
        // Without this check, a change that both the draw and the full pass overlooked would still
        // satisfy the comparison at the end.
        if (c.moves)
            EXPECT_NE(drawn, before) << "the change moves something";
        else
            EXPECT_EQ(drawn, before) << "the group puts it back";
        // This rebuilder took no part in the frames before, so its result serves as the reference
        // for what the canvas drew.
        engine::ui::LayoutRebuilder fresh;
        fresh.Rebuild(Root());
        EXPECT_EQ(drawn, Placement()) << "a full pass has nothing left to do";
        engine::DestroyImmediate(n.list->GetGameObject());
    }
}

}  // namespace
