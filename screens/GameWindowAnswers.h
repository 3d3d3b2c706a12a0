#pragma once
// The answer panel of the game screen: one AnswerButton per answer of the
// stage, in answer order. A click on a button scales it up and raises
// onAnswerClicked with its index; after that the controller has the panel
// block every button and then mark the chosen one.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Inject.h"
#include "core/StageAnswerData.h"
#include "engine/math/Rect.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/UIEvent.h"

namespace core {
class GameSettings;
}
namespace engine {
class GameObject;
class Template;
class Transform;
}  // namespace engine

namespace screens {

class GameWindowAnswers : public engine::Component {
public:
    // Set by the template: one answer button (its root carries an AnswerButton).
    std::shared_ptr<engine::Template> buttonPrefab;
    // Raised with the index of the answer clicked; the game screen listens.
    engine::ui::UIEvent<int32_t> onAnswerClicked;
    // Whether the panel has injected its own dependencies (on the first Init).
    bool alreadyInject = false;

    // Replaces the buttons by one per answer, each at answersOriginalScale and in its normal look.
    void Init(const std::vector<core::StageAnswerData>& stageAnswers);
    void OnAnswerClicked(engine::GameObject* button);
    // No answer of this stage can be chosen from now on.
    void BlockAnswers();
    // The last clicked button shows whether it was right.
    void ShowCorrectAnswer();

    const std::vector<engine::Ref<engine::GameObject>>& Buttons() const { return _buttonList; }
    // The shown cards stand still (their bounce in is over, no hide has begun).
    bool IsSettled() const;
    // The rectangle round every shown card, in the local space of `space`; false when none is shown.
    bool CardsRect(const engine::Transform& space, engine::Rect& out) const;
    int32_t LastClickedAnswer() const { return _lastClickedAnswer; }

protected:
    bool WantsFrameUpdates() const override { return false; }

private:
    FABULA_INJECTABLE(screens::GameWindowAnswers);

    std::vector<engine::Ref<engine::GameObject>> _buttonList;
    int32_t _lastClickedAnswer = -1;
    core::Inject<core::GameSettings> _gameSettings;
};

}  // namespace screens
