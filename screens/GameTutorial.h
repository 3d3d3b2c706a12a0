#pragma once
// The first level teaches itself. In the first stage of the catalogue's first
// level, for a player who has never answered there, once the answers have
// stood still for a short idle (TutorialSettings.delayBeforeShow) a hand
// moves from card to card and presses each (handCursorMoveDuration a move),
// beside a line saying what to do, fading in over highlightFadeDuration. It
// points at every card in turn, never at the right one alone. What shows
// comes from the TutorialInfo of the FirstAnswer step: its title and
// description (text ids) and whether the hand shows.
//
// The first answer tapped there ends the tutorial for good, shown or not yet:
// DONE_KEY is stored, and analytics hears TutorialFinish; the hand's showing
// is reported as TutorialStep(name, step number). Answers hidden another way
// (the menu, a restart) put it away unfinished, to come again.
#include <cstdint>
#include <vector>

#include "core/DIBehaviour.h"
#include "core/Inject.h"
#include "screens/BesideTheCards.h"
#include "engine/math/Vector.h"
#include "engine/runtime/Routine.h"
#include "engine/scene/Ref.h"

namespace core {
class TutorialSettings;
struct TutorialInfo;
}  // namespace core
namespace engine {
class GameObject;
}
namespace engine::ui {
class CanvasGroup;
class RectTransform;
}  // namespace engine::ui
namespace services::analytics {
class IAnalyticsService;
}
namespace services::localization {
class LocalizedItem;
}
namespace services::player {
class IPlayerDataService;
class IPlayerPrefsService;
}  // namespace services::player

namespace screens {

class GameWindowAnswers;
class StagePrompt;

class GameTutorial : public core::DIBehaviour {
public:
    // The player's store remembers a finished tutorial under this key (1).
    static constexpr const char* DONE_KEY = "tutorial_first_answer_done";
    static constexpr float PRESS_DURATION = 0.3f;  // the hand pressing a card and letting go
    static constexpr float PRESS_SCALE = 0.85f;
    static constexpr float PAUSE_ON_CARD = 0.25f;  // after a press, before moving on

    enum class Phase : int32_t {
        Off,      // not this stage, or done
        Waiting,  // for the idle before showing
        Showing,
    };

    // Set by the template.
    engine::Ref<GameWindowAnswers> answers;
    engine::Ref<engine::ui::CanvasGroup> overlay;                     // fades the hand and the tip together
    engine::Ref<engine::ui::RectTransform> hand;                      // its pivot is the fingertip
    engine::Ref<engine::ui::RectTransform> tip;                       // the words; its parent covers the safe area
    std::vector<engine::Ref<engine::ui::RectTransform>> keepClearOf;  // beside the cards: the stage bar, a button
    engine::Ref<StagePrompt> prompt;  // the stage's question, which gives way when the row has no room for both
    engine::Ref<services::localization::LocalizedItem> tipTitle;
    engine::Ref<services::localization::LocalizedItem> tipDescription;

    Phase CurrentPhase() const { return _phase; }
    // The card the hand is going to or pressing (-1 when it is not shown).
    int32_t PointedCard() const { return _pointedCard; }

protected:
    void OnAppInitialized() override;
    void LateUpdate() override;

private:
    FABULA_INJECTABLE(screens::GameTutorial);

    void GameShowAnswersHandler(core::NotificationType type, const core::NotificationParamsPtr& params);
    void GameBlockAnswersHandler(core::NotificationType type, const core::NotificationParamsPtr& params);
    void GameHideAnswersHandler(core::NotificationType type, const core::NotificationParamsPtr& params);
    // The tutorial's step when these answers are the ones it teaches and it is not done; null otherwise.
    const core::TutorialInfo* DueStep() const;
    bool IsDone() const;
    engine::Routine Teach(const core::TutorialInfo* step);
    void Show(const core::TutorialInfo& step);
    // Where the fingertip presses card `index`, in the hand's parent's space; false when the card is gone.
    bool PressPoint(int32_t index, engine::Vector3& out) const;
    void PutAway(bool instant);

    core::Inject<core::TutorialSettings> _tutorialSettings;
    core::Inject<services::player::IPlayerPrefsService> _playerPrefsService;
    core::Inject<services::player::IPlayerDataService> _playerDataService;
    core::Inject<services::analytics::IAnalyticsService> _analyticsService;
    Phase _phase = Phase::Off;
    BesideTheCards::Room _room;
    BesideTheCards::Room _roomBesideQuestion;
    bool _roomGathered = false;
    int32_t _pointedCard = -1;
};

}  // namespace screens
