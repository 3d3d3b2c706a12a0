#include "screens/BesideTheCards.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "screens/GameWindowAnswers.h"

namespace screens {

bool BesideTheCards::Place(engine::ui::RectTransform& pill, const GameWindowAnswers& answers, Side side,
                           const Room& room) {
    const engine::ui::RectTransform* parent = engine::ui::RectTransform::Of(pill.Parent());
    engine::Rect cards;
    if (!parent || !answers.CardsRect(*parent, cards)) return false;
    const engine::Rect area = parent->GetRect();
    const float free =
        side == Side::Left ? cards.x - area.x - 2 * room.margin : area.Max().x - cards.Max().x - 2 * room.margin;
    const float height = pill.GetRect().height;
    // The pill hugs its words (its layout group's preferred width, from the last layout pass).
    const auto* group = pill.GetGameObject()->GetComponent<engine::ui::LayoutGroup>();
    const float wanted = group && group->PreferredSize(0) > 0 ? group->PreferredSize(0) : room.maxWidth;
    engine::Vector3 centre;
    float width = 0;
    if (free >= std::min(wanted, room.minWidth)) {
        width = std::min({free, room.maxWidth, wanted});
        // Close to the cards, so the words and the pictures read together.
        centre.x = side == Side::Left ? cards.x - room.margin - width / 2 : cards.Max().x + room.margin + width / 2;
        centre.y = cards.y + cards.height / 2;
    } else {
        width = std::min(area.width - 2 * room.margin, wanted);
        centre.x = cards.x + cards.width / 2;
        centre.y = cards.Max().y + room.gap + height / 2;
    }
    if (pill.GetRect().width != width) pill.SetSizeWithCurrentAnchors(0, width);
    if (pill.LocalPosition() != centre) pill.SetLocalPosition(centre);
    return true;
}

bool BesideTheCards::IsBeside(const engine::Rect& pill, const engine::Rect& cards) {
    const bool clearOfTheRow = pill.Max().x <= cards.x || pill.x >= cards.Max().x;
    const bool inItsBand = pill.y < cards.Max().y && pill.Max().y > cards.y;
    return clearOfTheRow && inItsBand;
}

}  // namespace screens
