#pragma once
// Where a pill of words goes by the answer cards without covering the stage
// above them, where the actors stand: beside the row of cards, in the band
// the cards stand in, on the side asked for when it has room; otherwise
// just above the row. It follows the cards wherever the panel lays them out.
#include "engine/math/Rect.h"

namespace engine::ui {
class RectTransform;
}

namespace screens {

class GameWindowAnswers;

class BesideTheCards {
public:
    enum class Side { Left, Right };
    struct Room {
        float minWidth = 200;  // narrower than this beside the cards, the pill goes above them
        float maxWidth = 380;
        float margin = 20;  // from the cards and from the edge of the pill's parent
        float gap = 10;     // between the cards and a pill above them
    };

    // Sizes the pill's width, as wide as its layout group wants up to the room there is, and places its centre
    // (its pivot must be its centre) in its parent, which must cover the area the cards may use (the safe
    // area); its height is its own (a fitter's). False, leaving it where it was, when no card is shown.
    static bool Place(engine::ui::RectTransform& pill, const GameWindowAnswers& answers, Side side, const Room& room);
    // Whether `pill` stands beside the cards (not above them): for tests.
    static bool IsBeside(const engine::Rect& pill, const engine::Rect& cards);
};

}  // namespace screens
