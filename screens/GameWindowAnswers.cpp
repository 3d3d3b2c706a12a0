/*
 * Builds a row of answer buttons for a stage and reports which one is tapped. Init fills
 * _buttonList, and the other methods work on that list, with an answer's number being its position
 * there. OnAnswerClicked remembers that number and passes it to the listeners, and
 * ShowCorrectAnswer later uses it to mark the same button. IsSettled and CardsRect only look at
 * the row; GameTutorial relies on them to time its hint and to keep its tip off the cards.
 */
#include "screens/GameWindowAnswers.h"

#include <algorithm>

#include "core/App.h"
#include "core/GameSettings.h"
#include "engine/base/Log.h"
#include "engine/resources/Template.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "screens/AnswerButton.h"
#include "utils/TransformExtensions.h"

namespace screens {

void GameWindowAnswers::Init(const std::vector<core::StageAnswerData>& stageAnswers) {
    // Injection has to come before the settings are read below, and the flag keeps later stages
    // from repeating it.
    if (!alreadyInject) {
        core::App::Inject(*this);
        alreadyInject = true;
    }
    utils::TransformExtensions::ClearChilds(GetTransform());
    // Emptied together with the children, so the list does not keep entries for the removed
    // buttons.
    _buttonList.clear();
    // A mark asked for after the stage moved on must not land on a button of the new one.
    _lastClickedAnswer = -1;
    if (!buttonPrefab) {
        engine::Log::Error("{0}: no buttonPrefab, so the answers cannot be shown", GetGameObject()->Name());
        return;
    }
    // Without injected settings the value comes from a default-constructed GameSettings, so the
    // buttons still get a size.
    const float scale = _gameSettings ? _gameSettings->answersOriginalScale : core::GameSettings{}.answersOriginalScale;
    for (size_t i = 0; i < stageAnswers.size(); ++i) {
        engine::GameObject* object = engine::Instantiate(*buttonPrefab, GetTransform(), false);
        AnswerButton* button = object ? object->GetComponent<AnswerButton>() : nullptr;
        if (!button) {
            engine::Log::Error("{0}: {1} has no {2} at its root", GetGameObject()->Name(), buttonPrefab->SourceName(),
                               engine::TypeName<AnswerButton>());
            // Removed at once, so an object that cannot act as an answer is not left in the row;
            // the remaining answers are still built.
            if (object) engine::DestroyImmediate(object);
            continue;
        }
        // Named by position, so a script (or a person reading the tree) finds the n-th answer.
        object->SetName("Answer" + std::to_string(i));
        // The listener gets the tapped object and not an index; OnAnswerClicked finds the position
        // from it.
        button->onClick.AddListener([this](engine::GameObject* clicked) { OnAnswerClicked(clicked); });
        object->SetActive(true);
        const core::StageAnswerData& answer = stageAnswers[i];
        if (button->image) {
            button->image->sprite = answer.spriteIcon;
            button->image->material.reset();
        }
        if (button->imageButton) button->imageButton->material.reset();
        button->isCorrect = answer.isCorrect;
        // The marks are hidden by a scale of zero, leaving their active state as it is.
        for (engine::GameObject* mark : {button->checkMark.Get(), button->crossMark.Get()})
            if (mark) mark->GetTransform()->SetLocalScale(engine::Vector3::Zero());
        object->GetTransform()->SetLocalScale({scale, scale, scale});
        _buttonList.emplace_back(object);
    }
}

// The scale alone is not enough, as a tween can pass through one on its way to another value; so
// no tween may be running on the row either.
bool GameWindowAnswers::IsSettled() const {
    return GetGameObject()->ActiveInHierarchy() && GetTransform()->LocalScale() == engine::Vector3::One() &&
           !engine::Tweens::IsTweening(GetTransform());
}

// Converts the four corners of every active card into the given space and takes the box around
// them. Cards spanning 0 to 100 and 120 to 220 give 0 to 220. With no active card it returns false
// and leaves out untouched.
bool GameWindowAnswers::CardsRect(const engine::Transform& space, engine::Rect& out) const {
    bool any = false;
    engine::Vector2 low, high;
    for (const engine::Ref<engine::GameObject>& entry : _buttonList) {
        const auto* card =
            entry && entry->ActiveInHierarchy() ? engine::ui::RectTransform::Of(entry->GetTransform()) : nullptr;
        if (!card) continue;
        engine::Vector3 corners[4];
        card->GetWorldCorners(corners);
        for (const engine::Vector3& corner : corners) {
            const engine::Vector3 local = space.InverseTransformPoint(corner);
            const engine::Vector2 point{local.x, local.y};
            // The first corner sets both ends itself; starting from zero would stretch the box to
            // the origin. The flag therefore changes only after both lines have read it.
            low = any ? engine::Vector2{std::min(low.x, point.x), std::min(low.y, point.y)} : point;
            high = any ? engine::Vector2{std::max(high.x, point.x), std::max(high.y, point.y)} : point;
            any = true;
        }
    }
    if (any) out = engine::Rect::MinMax(low, high);
    return any;
}

void GameWindowAnswers::OnAnswerClicked(engine::GameObject* button) {
    auto found = std::find_if(_buttonList.begin(), _buttonList.end(),
                              [button](const engine::Ref<engine::GameObject>& entry) { return entry.Get() == button; });
    // A tap from an object that is no longer in the list is ignored and leaves the remembered
    // answer unchanged.
    if (found == _buttonList.end()) return;
    _lastClickedAnswer = static_cast<int32_t>(found - _buttonList.begin());
    const core::GameSettings defaults;
    const core::GameSettings& settings = _gameSettings ? *_gameSettings : defaults;
    const float scale = settings.answerScale;
    engine::Tweens::Scale(button->GetTransform(), {scale, scale, scale}, settings.answerScaleDuration).SetUnscaled();
    // Comes after the number is stored, so a listener may call ShowCorrectAnswer straight away.
    onAnswerClicked.Invoke(_lastClickedAnswer);
}

// Sets both the answer's own flag and the clickable part's state. Nothing in this class lifts the
// block; the next Init replaces the buttons with new ones.
void GameWindowAnswers::BlockAnswers() {
    for (const engine::Ref<engine::GameObject>& entry : _buttonList) {
        AnswerButton* button = entry ? entry->GetComponent<AnswerButton>() : nullptr;
        if (!button) continue;
        button->isBlocked = true;
        if (engine::ui::Button* clickable = button->Button()) clickable->interactable = false;
    }
}

// Marks the last tapped button without looking at isCorrect, so the caller must know that the tap
// was right. Before any tap the number is -1 and nothing happens.
void GameWindowAnswers::ShowCorrectAnswer() {
    if (_lastClickedAnswer < 0 || static_cast<size_t>(_lastClickedAnswer) >= _buttonList.size()) return;
    const engine::Ref<engine::GameObject>& entry = _buttonList[static_cast<size_t>(_lastClickedAnswer)];
    if (AnswerButton* button = entry ? entry->GetComponent<AnswerButton>() : nullptr) button->SetCorrectState();
}

}  // namespace screens

// The injection flag is a field as well, so a template that sets it to true makes Init skip the
// injection.
FABULA_COMPONENT(screens::GameWindowAnswers, {
    field("buttonPrefab", &screens::GameWindowAnswers::buttonPrefab);
    field("alreadyInject", &screens::GameWindowAnswers::alreadyInject);
});
FABULA_INJECTION(screens::GameWindowAnswers,
                 { inject.Private("_gameSettings", &screens::GameWindowAnswers::_gameSettings); });
