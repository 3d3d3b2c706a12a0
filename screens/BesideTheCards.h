#pragma once
// Where a pill of words goes by the answer cards without covering the stage
// above them, where the actors stand: beside the row of cards, in the band
// the cards stand in, on the side asked for when it has room, else on the
// other side; with no room on either, just above the row. It follows the
// cards wherever the panel lays them out.
#include <vector>

#include "engine/math/Rect.h"
#include "engine/scene/Ref.h"

namespace engine::ui {
class RectTransform;
}

namespace screens {

class GameWindowAnswers;

class BesideTheCards {
public:
    enum class Side { Left, Right };
    struct Room {
        float minWidth = 150;  // narrower than this beside the cards, the pill tries the other side
        float maxWidth = 380;
        float margin = 12;  // from the cards and from the edge of the pill's parent
        float gap = 10;     // between the cards and a pill above them
        // What stands in the cards' band beside them (the stage bar, a corner button): the room on a side ends
        // at the nearest of these.
        std::vector<const engine::ui::RectTransform*> neighbours;
    };
    // The room for a pill kept clear of these; absent ones are skipped.
    static Room KeepingClearOf(const std::vector<engine::Ref<engine::ui::RectTransform>>& neighbours);

    // Sizes the pill's width, as wide as its layout group wants up to the room there is, and places its centre
    // (its pivot must be its centre) in its parent, which must cover the area the cards may use (the safe
    // area); its height is its own (a fitter's). False, leaving it where it was, when no card is shown.
    static bool Place(engine::ui::RectTransform& pill, const GameWindowAnswers& answers, Side side, const Room& room);
    // Whether `pill` stands beside the cards (not above them): for tests.
    static bool IsBeside(const engine::Rect& pill, const engine::Rect& cards);
};

}  // namespace screens
