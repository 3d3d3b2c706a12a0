#pragma once
// What a player sees and can tap, read from the canvases on screen the way
// the bot needs it. The bot knows the buttons by what they are: an answer
// card by its screens::AnswerButton, a dialog's buttons by the fields of its
// view controller that the view's template sets (the win dialog's
// nextButton, the lose dialog's buttonLoseIt ...), the ad's close button as
// the built-in ad network's. A button counts as tappable only when a tap at
// its centre would reach it: it is active and interactable (its canvas
// groups too), fully shown (their opacity 1), on the screen, and the event
// system's top-most raycast target there is the button or one of its parts,
// so nothing (a shroud, the locker, an ad) covers it.
#include <string>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
}

namespace autoplay {

enum class Control {
    Answer,
    AdClose,
    AlertOk,
    RateLater,
    MenuPlay,
    WinNext,
    WinRestart,
    WinBonus,
    LoseContinueCoins,
    LoseContinueVideo,
    LoseGiveUp,
};

const char* ControlName(Control control);

struct Tappable {
    Control control = Control::Answer;
    engine::Ref<engine::GameObject> object;  // the button's object
    engine::Vector2 point;                   // its centre on the screen, in pixels from the bottom-left
    bool correct = false;                    // an answer's
};

struct Screen {
    std::vector<Tappable> tappable;  // answers in their row's order
    // The open views that end a level (null when not open).
    engine::Ref<engine::GameObject> winDialog;
    engine::Ref<engine::GameObject> loseDialog;
    // The answer cards of the stage on offer, in their row's order, tappable
    // or not yet (they grow in); new cards are a new offer.
    struct Card {
        engine::Ref<engine::GameObject> object;
        bool correct = false;
    };
    std::vector<Card> answers;
    // The stage bar: the number of the level played (0 without a bar) and its filled blocks.
    int level = 0;
    int stagesDone = 0;
    int stageCount = 0;
    // The built-in network's card and its countdown in whole seconds (0 once over).
    bool adShowing = false;
    int adCountdown = 0;

    const Tappable* Find(Control control) const;
    const Tappable* Find(const engine::GameObject* object) const;
};

class ScreenReader {
public:
    static Screen Read();
    // Whether a tap at the button's centre would reach it now; the centre when it would.
    static bool Reaches(const engine::GameObject& button, engine::Vector2& point);
};

}  // namespace autoplay
