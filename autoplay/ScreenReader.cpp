/*
 * Reads the scene into a Screen, a snapshot for one frame. Walk goes through the active objects of
 * each root canvas and Look sorts the components it knows into a Found. Read then fills in the
 * stage bar and passes each answer and button through Offer, which keeps only those that Reaches
 * says a tap would hit. The ad network's close button is added last, as it comes from the network
 * and not from the walk. Nothing is kept between calls.
 */
#include "autoplay/ScreenReader.h"

#include <charconv>

#include "engine/platform/ads/BuiltInAdNetwork.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "screens/AnswerButton.h"
#include "screens/BlockProgressBar.h"
#include "screens/BlockProgressBarElement.h"
#include "screens/GameLoseDialog.h"
#include "screens/GameMainMenuDialog.h"
#include "screens/GameWinDialog.h"
#include "screens/RateUsDialog.h"
#include "ui/AlertView.h"

namespace autoplay {

namespace {

// What one walk over the canvases found.
struct Found {
    // Plain pointers into the live scene, used only within one Read; what leaves in the Screen is
    // held by Ref.
    std::vector<std::pair<Control, engine::ui::Button*>> buttons;
    std::vector<screens::AnswerButton*> answers;
    // If several bars are active, the last one walked is used.
    const screens::BlockProgressBar* stageBar = nullptr;
    Screen screen;
};

// A button field that the view leaves unset is skipped.
void Add(Found& found, Control control, const engine::Ref<engine::ui::Button>& button) {
    if (button) found.buttons.emplace_back(control, button.Get());
}

// A component is taken by the first type it matches. Dialogs only have their buttons collected
// here; whether these can be tapped is tested later, so an open dialog is reported even while it
// is fading in.
void Look(const engine::Component& component, Found& found) {
    if (auto* answer = dynamic_cast<const screens::AnswerButton*>(&component)) {
        // The walk is const, but Tappable and Card refer to objects that are not, hence the cast.
        found.answers.push_back(const_cast<screens::AnswerButton*>(answer));
    } else if (auto* win = dynamic_cast<const screens::GameWinDialog*>(&component)) {
        found.screen.winDialog = win->GetGameObject();
        Add(found, Control::WinNext, win->nextButton);
        Add(found, Control::WinRestart, win->restartButton);
        Add(found, Control::WinBonus, win->getX4Button);
    } else if (auto* lose = dynamic_cast<const screens::GameLoseDialog*>(&component)) {
        found.screen.loseDialog = lose->GetGameObject();
        Add(found, Control::LoseContinueCoins, lose->buttonContinue);
        Add(found, Control::LoseContinueVideo, lose->buttonViewAds);
        Add(found, Control::LoseGiveUp, lose->buttonLoseIt);
    } else if (auto* menu = dynamic_cast<const screens::GameMainMenuDialog*>(&component)) {
        Add(found, Control::MenuPlay, menu->buttonPlay);
    } else if (auto* rate = dynamic_cast<const screens::RateUsDialog*>(&component)) {
        Add(found, Control::RateLater, rate->buttonExit);
    } else if (auto* alert = dynamic_cast<const ui::AlertView*>(&component)) {
        // The ad-not-ready alert has one button; a question's "no" leaves it as a tap beside it would.
        Add(found, Control::AlertOk, alert->singleOkButton);
        // Added after the single button under the same control, so Find gives the single one when
        // both can be tapped.
        Add(found, Control::AlertOk, alert->negativeButton);
    } else if (auto* bar = dynamic_cast<const screens::BlockProgressBar*>(&component)) {
        found.stageBar = bar;
    }
}

// An inactive object hides everything below it, so its branch is skipped; a disabled component
// leaves the rest of its object in view. Children are visited in order, which gives the answer
// cards their order.
void Walk(const engine::GameObject& object, Found& found) {
    if (!object.ActiveInHierarchy()) return;
    for (const auto& component : object.Components())
        if (component->IsActiveAndEnabled()) Look(*component, found);
    for (const engine::Transform* child : object.GetTransform()->Children()) Walk(*child->GetGameObject(), found);
}

void ReadStageBar(const screens::BlockProgressBar& bar, Screen& screen) {
    const std::string text = bar.currentLevelText ? bar.currentLevelText->GetText() : std::string();
    int level = 0;
    // Reads leading digits only: "12" gives 12, while empty text or text that begins with a letter
    // leaves 0.
    std::from_chars(text.data(), text.data() + text.size(), level);
    screen.level = level;
    screen.stageCount = static_cast<int>(bar.Blocks().size());
    // A block counts as done when its active part is shown in the hierarchy, so the count follows
    // what the screen displays.
    for (const auto& block : bar.Blocks())
        if (block && block->active && block->active->ActiveInHierarchy()) ++screen.stagesDone;
}

void Offer(Screen& screen, Control control, engine::GameObject* object, bool correct = false) {
    engine::Vector2 point;
    // Objects that are null or out of reach are left out, so every entry of tappable had a working
    // point when it was read.
    if (object && ScreenReader::Reaches(*object, point)) screen.tappable.push_back({control, object, point, correct});
}

}  // namespace

const char* ControlName(Control control) {
    switch (control) {
        case Control::Answer:
            return "answer";
        case Control::AdClose:
            return "the ad's close button";
        case Control::AlertOk:
            return "the alert's button";
        case Control::RateLater:
            return "rate-us later";
        case Control::MenuPlay:
            return "play";
        case Control::WinNext:
            return "next level";
        case Control::WinRestart:
            return "play again";
        case Control::WinBonus:
            return "the bonus for a video";
        case Control::LoseContinueCoins:
            return "go on for coins";
        case Control::LoseContinueVideo:
            return "go on for a video";
        default:
            return "give up";
    }
}

// The pointer leads into this Screen's own vector, so it must not outlive the Screen. With several
// matches the first one wins.
const Tappable* Screen::Find(Control control) const {
    for (const Tappable& t : tappable)
        if (t.control == control) return &t;
    return nullptr;
}

const Tappable* Screen::Find(const engine::GameObject* object) const {
    // A null object matches nothing, not even an entry whose own object is gone; the bot relies on
    // this when it has no answer chosen.
    for (const Tappable& t : tappable)
        if (object && t.object.Get() == object) return &t;
    return nullptr;
}

// The point is written before the last tests are made, so it means something only when the result
// is true.
bool ScreenReader::Reaches(const engine::GameObject& button, engine::Vector2& point) {
    auto* rect = dynamic_cast<const engine::ui::RectTransform*>(button.GetTransform());
    auto* control = button.GetComponent<engine::ui::Button>();
    if (!rect || !control || !control->IsInteractable()) return false;
    if (engine::ui::CanvasGroup::EffectiveAlpha(&button) < 1) return false;  // still fading in, or hidden
    point = engine::ui::RectCenterOnScreen(rect);
    const engine::Vector2 size = engine::Renderer::Current().ScreenSize();
    // The upper edges are outside: on a screen 1080 wide, x = 1079.5 passes and x = 1080 does not.
    if (point.x < 0 || point.y < 0 || point.x >= size.x || point.y >= size.y) return false;
    engine::GameObject* hit = engine::ui::EventSystem::Current().Raycast(point);
    // The hit may be a part of the button, such as its label, so the object that handles the click
    // is compared and not the hit itself.
    return engine::ui::FindHandlerObject<engine::ui::IPointerClickHandler>(hit) == &button;
}

Screen ScreenReader::Read() {
    Found found;
    for (engine::ui::Canvas* canvas : engine::ui::EventSystem::Current().CanvasesTopFirst())
        if (canvas->IsRootCanvas()) Walk(*canvas->GetGameObject(), found);
    Screen& screen = found.screen;
    if (found.stageBar) ReadStageBar(*found.stageBar, screen);
    for (screens::AnswerButton* answer : found.answers) {
        // Every card is listed, blocked or not, so the bot notices a new offer early; only cards
        // that are not blocked can become tappable.
        screen.answers.push_back({answer->GetGameObject(), answer->isCorrect});
        if (!answer->isBlocked) Offer(screen, Control::Answer, answer->GetGameObject(), answer->isCorrect);
    }
    for (const auto& [control, button] : found.buttons) Offer(screen, control, button->GetGameObject());
    // Looked up, not made: the game makes its mediation when it first needs it.
    auto* mediation = engine::Engine::Current().FindExtension<engine::AdMediation>();
    // The cast gives null both when there is no mediation yet and when it is another kind of
    // network; in either case no ad is reported.
    if (auto* network = dynamic_cast<engine::BuiltInAdNetwork*>(mediation); network && network->IsShowingAd()) {
        screen.adShowing = true;
        screen.adCountdown = network->CountdownSeconds();
        if (engine::ui::RectTransform* close = network->Views().CloseButton())
            Offer(screen, Control::AdClose, close->GetGameObject());
    }
    return screen;
}

}  // namespace autoplay
