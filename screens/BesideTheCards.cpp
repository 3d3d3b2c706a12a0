/*
 * Finds the free width on each side of the answer cards and sets a pill's width and centre there,
 * or above the row when neither side has enough. Place works in the local space of the pill's
 * parent: the cards, the neighbours and the parent's edges are all measured in it before they are
 * compared. KeepingClearOf prepares the Room that Place reads, and IsBeside tests the resulting
 * rectangles.
 */
#include "screens/BesideTheCards.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "screens/GameWindowAnswers.h"

namespace screens {

namespace {

// `other`'s rectangle in `space`'s local coordinates.
engine::Rect InSpaceOf(const engine::ui::RectTransform& space, const engine::ui::RectTransform& other) {
    engine::Vector3 corners[4];
    other.GetWorldCorners(corners);
    const engine::Vector3 a = space.InverseTransformPoint(corners[0]);
    const engine::Vector3 b = space.InverseTransformPoint(corners[2]);
    // Built from two opposite corners; min and abs keep the size positive when one space is
    // mirrored. The result is the exact rectangle only if neither is rotated against the other.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

}  // namespace

bool BesideTheCards::Place(engine::ui::RectTransform& pill, const GameWindowAnswers& answers, Side side,
                           const Room& room) {
    const engine::ui::RectTransform* parent = engine::ui::RectTransform::Of(pill.Parent());
    engine::Rect cards;
    if (!parent || !answers.CardsRect(*parent, cards)) return false;
    const engine::Rect area = parent->GetRect();
    float left = area.x, right = area.Max().x;
    for (const engine::ui::RectTransform* neighbour : room.neighbours) {
        if (!neighbour || !neighbour->GetGameObject()->ActiveInHierarchy()) continue;
        const engine::Rect other = InSpaceOf(*parent, *neighbour);
        if (other.y >= cards.Max().y || other.Max().y <= cards.y) continue;  // above or below the band
        // A neighbour that overlaps the cards horizontally narrows neither side; one that only
        // touches their edge leaves that side no room.
        if (other.Max().x <= cards.x) left = std::max(left, other.Max().x);
        if (other.x >= cards.Max().x) right = std::min(right, other.x);
    }
    // One margin separates the pill from the cards, the other from the neighbour or edge beyond
    // it.
    const float freeLeft = cards.x - left - 2 * room.margin;
    const float freeRight = right - cards.Max().x - 2 * room.margin;
    const float height = pill.GetRect().height;
    // The pill hugs its words (its layout group's preferred width, from the last layout pass).
    const auto* group = pill.GetGameObject()->GetComponent<engine::ui::LayoutGroup>();
    const float wanted = group && group->PreferredSize(0) > 0 ? group->PreferredSize(0) : room.maxWidth;
    // A pill with few words needs less than minWidth: one that wants 90 fits in 90.
    const float needed = std::min(wanted, room.minWidth);
    // The side asked for, else the other one: above the row the pill would stand over the actors' feet.
    Side chosen = side;
    // The other side is taken without a check here; the test of free below sends the pill above
    // the row if that side is too narrow as well.
    if ((side == Side::Left ? freeLeft : freeRight) < needed) chosen = side == Side::Left ? Side::Right : Side::Left;
    const float free = chosen == Side::Left ? freeLeft : freeRight;
    engine::Vector3 centre;
    float width = 0;
    if (free >= needed) {
        // With cards from x 300 to 700, a parent starting at 0 and margin 12, the left side has
        // 276 free. A pill wanting 200 gets 200 and its centre at 188, so it ends 12 short of the
        // cards.
        width = std::min({free, room.maxWidth, wanted});
        // Close to the cards, so the words and the pictures read together.
        centre.x = chosen == Side::Left ? cards.x - room.margin - width / 2 : cards.Max().x + room.margin + width / 2;
        centre.y = cards.y + cards.height / 2;
    } else {
        width = std::min(area.width - 2 * room.margin, wanted);
        centre.x = cards.x + cards.width / 2;
        centre.y = cards.Max().y + room.gap + height / 2;
    }
    // Written only on a difference, so repeated calls leave a settled pill untouched.
    if (pill.GetRect().width != width) pill.SetSizeWithCurrentAnchors(0, width);
    if (pill.LocalPosition() != centre) pill.SetLocalPosition(centre);
    return true;
}

BesideTheCards::Room BesideTheCards::KeepingClearOf(
    const std::vector<engine::Ref<engine::ui::RectTransform>>& neighbours) {
    // Room holds plain pointers, which do not notice a destroyed neighbour, so build it shortly
    // before Place uses it.
    Room room;
    for (const engine::Ref<engine::ui::RectTransform>& neighbour : neighbours)
        if (neighbour) room.neighbours.push_back(neighbour.Get());
    return room;
}

bool BesideTheCards::IsBeside(const engine::Rect& pill, const engine::Rect& cards) {
    const bool clearOfTheRow = pill.Max().x <= cards.x || pill.x >= cards.Max().x;
    const bool inItsBand = pill.y < cards.Max().y && pill.Max().y > cards.y;
    return clearOfTheRow && inItsBand;
}

}  // namespace screens
