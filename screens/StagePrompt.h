#pragma once
// The question of the stage being played, kept readable by the answer cards
// while they are offered. It is the text of the last speech or thought
// bubble of the stage's intro (game::Level::StagePromptTextId), which has
// gone by the time the cards come ("Kitty looks hungry!"). Its pill comes
// once the cards stand still, beside them on the left (on the right, or
// above them, when that side has no room, see BesideTheCards), so it covers
// none of the stage, and goes when an answer is chosen (the outcome plays in
// full view) or the answers are hidden. It gives way to the tutorial's words
// where the row has room for only one.
#include <string>
#include <vector>

#include "core/DIBehaviour.h"
#include "screens/BesideTheCards.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class CanvasGroup;
class RectTransform;
}  // namespace engine::ui
namespace services::localization {
class LocalizedItem;
}

namespace screens {

class GameWindowAnswers;

class StagePrompt : public core::DIBehaviour {
public:
    static constexpr float FADE_DURATION = 0.25f;

    // Set by the template.
    engine::Ref<GameWindowAnswers> answers;
    engine::Ref<engine::ui::RectTransform> pill;  // the words on their pill; its parent covers the safe area
    engine::Ref<engine::ui::CanvasGroup> pillGroup;
    engine::Ref<services::localization::LocalizedItem> text;
    std::vector<engine::Ref<engine::ui::RectTransform>> keepClearOf;  // beside the cards: the stage bar, a button

    bool IsShown() const;
    // Gives way to other words by the cards (the tutorial's, when the row has no room for both): the pill goes
    // while yielding and comes back after, if the question is still being asked.
    void Yield(bool yielding);
    bool IsYielding() const { return _yielding; }
    // The text id of the question of the answers offered last ("" when their stage has none).
    const std::string& PromptTextId() const { return _promptTextId; }

protected:
    void OnAppInitialized() override;
    void LateUpdate() override;

private:
    void GameShowAnswersHandler(core::NotificationType type, const core::NotificationParamsPtr& params);
    void GameBlockAnswersHandler(core::NotificationType type, const core::NotificationParamsPtr& params);
    void GameHideAnswersHandler(core::NotificationType type, const core::NotificationParamsPtr& params);
    void Show();
    void Hide();

    std::string _promptTextId;
    bool _waiting = false;  // for the cards to stand still
    bool _asked = false;    // the answers are up with a question and none has been chosen
    bool _yielding = false;
    BesideTheCards::Room _room;
    bool _roomGathered = false;
};

}  // namespace screens
