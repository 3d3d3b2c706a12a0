#pragma once
// One answer of a stage as a picture button. A click plays the answer sound
// and raises onClick with the button's object, unless the button is blocked
// (the stage's answer has been chosen). Once the controller shows the chosen
// answer, a correct one gets its tick and a wrong one turns grey with a cross.
#include <memory>

#include "core/DIBehaviour.h"
#include "core/Inject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/UIEvent.h"

namespace engine {
class GameObject;
struct Material;
}  // namespace engine
namespace engine::ui {
class Button;
class Image;
}  // namespace engine::ui
namespace services::audio {
class ISoundService;
}

namespace screens {

class AnswerButton : public core::DIBehaviour {
public:
    static constexpr float MARK_DURATION = 0.2f;

    // Set by the template.
    engine::Ref<engine::ui::Image> image;        // the answer's picture
    engine::Ref<engine::ui::Image> imageButton;  // the card behind it
    std::shared_ptr<engine::Material> grayScaleMaterial;
    engine::Ref<engine::GameObject> checkMark;
    engine::Ref<engine::GameObject> crossMark;

    // Copied from the answer record.
    bool isCorrect = false;
    // Clicks are ignored (silently) while true.
    bool isBlocked = false;

    engine::ui::UIEvent<engine::GameObject*> onClick;

    void Clicked();
    // The chosen answer's look: the tick when correct, grey and the cross when wrong.
    void SetCorrectState();
    // The button on the same object.
    engine::ui::Button* Button() const;

protected:
    void OnAppInitialized() override;
    bool WantsFrameUpdates() const override { return false; }

private:
    FABULA_INJECTABLE(screens::AnswerButton);

    core::Inject<services::audio::ISoundService> _soundService;
};

}  // namespace screens
