/*
 * Presents one message and turns the user's reaction into a result for the sender. The chained
 * setters write into whatever labels the template supplies, and SetType decides which containers
 * are visible. The buttons, the shroud and the back key all end in Answer, which calls the stored
 * delegate and then starts the closing of the base class. Message builds the notification payload
 * for the common one-button case and needs no view.
 */
#include "ui/AlertView.h"

#include "engine/base/Log.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "services/audio/ISoundService.h"
#include "services/audio/Sounds.h"
#include "services/localization/ILocaleService.h"

namespace ui {

namespace {

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

std::shared_ptr<core::ShowAlertNotificationParams> AlertView::Message(
    const services::localization::ILocaleService* localeService, std::string_view titleId, std::string_view bodyId) {
    auto alert = std::make_shared<core::ShowAlertNotificationParams>();
    // Without a service the OK label stays unset too. The negative text is left at its default in
    // either case, as an Ok alert hides that button.
    if (localeService) {
        alert->Title = localeService->GetString(titleId);
        alert->Body = localeService->GetString(bodyId);
        alert->PositiveButtonText = localeService->GetString("button_ok");
    }
    alert->AlertType = core::AlertDialogType::Ok;
    alert->TitleAlignment = engine::ui::TextAnchor::MiddleCenter;
    alert->BodyAlignment = engine::ui::TextAnchor::MiddleCenter;
    return alert;
}

void AlertView::Awake() {
    BaseViewController::Awake();
    // The single and the positive button share one handler, so the sender gets Positive from
    // either and need not know which layout was shown.
    if (singleOkButton) singleOkButton->onClick.AddListener([this] { OnPositiveClick(); });
    if (positiveButton) positiveButton->onClick.AddListener([this] { OnPositiveClick(); });
    if (negativeButton) negativeButton->onClick.AddListener([this] { OnNegativeClick(); });
}

AlertView& AlertView::SetType(core::AlertDialogType type) {
    _type = type;
    bool twoButtons = false, oneButton = false, waiting = false;
    switch (type) {
        case core::AlertDialogType::Ok:
            oneButton = true;
            break;
        case core::AlertDialogType::YesNo:
            twoButtons = true;
            break;
        case core::AlertDialogType::None:
            waiting = true;
            break;
        default:
            engine::Log::Error("Not implemented alert dialog type: {0}", static_cast<int32_t>(type));
            return *this;
    }
    // All four are set on each call, so a change of type also hides what the former one showed:
    // from YesNo to None, both button containers go off and the wheel comes on.
    Show(positiveButtonContainer, twoButtons);
    Show(negativeButtonContainer, twoButtons);
    Show(singleOkButtonContainer, oneButton);
    Show(wheel, waiting);
    return *this;
}

AlertView& AlertView::SetTitle(std::string title) {
    _title = std::move(title);
    SetLabel(titleTextField, _title);
    return *this;
}

AlertView& AlertView::SetTitleAlignment(engine::ui::TextAnchor option) {
    titleAlignmentOptions = option;
    if (titleTextField) titleTextField->alignment = titleAlignmentOptions;
    return *this;
}

AlertView& AlertView::SetBody(std::string body) {
    _body = std::move(body);
    SetLabel(bodyTextField, _body);
    return *this;
}

AlertView& AlertView::SetBodyAlignment(engine::ui::TextAnchor option) {
    bodyAlignmentOptions = option;
    if (bodyTextField) bodyTextField->alignment = bodyAlignmentOptions;
    return *this;
}

// Writes the positive text to both candidates, visible or not, so it does not matter whether
// SetType runs before or after.
AlertView& AlertView::SetButtonsText(const std::string& positive, const std::string& negative) {
    SetLabel(singleOkButtonText, positive);
    SetLabel(positiveButtonText, positive);
    SetLabel(negativeButtonText, negative);
    return *this;
}

AlertView& AlertView::SetCloseDelegate(core::AlertCloseHandler closeDelegate) {
    _closeDelegate = std::move(closeDelegate);
    return *this;
}

AlertView& AlertView::SetPayload(std::any payload) {
    _payload = std::move(payload);
    return *this;
}

void AlertView::SetLabel(const engine::Ref<engine::ui::Text>& label, const std::string& text) {
    if (label) label->SetText(text);
}

void AlertView::OnPositiveClick() {
    Answer(core::AlertCloseResult::Positive);
}

void AlertView::OnNegativeClick() {
    Answer(core::AlertCloseResult::Negative);
}

void AlertView::OnShroudClicked() {
    // A waiting alert shows no button, so a stray tap must not answer Negative on the user's
    // behalf.
    if (_type != core::AlertDialogType::None) OnNegativeClick();
}

void AlertView::OnBackPressed() {
    OnShroudClicked();
}

void AlertView::Answer(core::AlertCloseResult result) {
    // Has to come first: the buttons can still be pressed during the closing animation, and a
    // second press must reach neither the sound nor the delegate.
    if (IsClosing()) return;
    if (_soundService) _soundService->PlaySound(services::audio::Sounds::UITap, false, true);
    // Called before the closing starts, while the view and its payload still exist.
    if (_closeDelegate && _closeDelegate.CanInvoke()) _closeDelegate(result, _payload);
    CloseDialog(false);
}

}  // namespace ui

// The base fields are registered as well, so an alert's template can also set the clips, curves
// and durations.
FABULA_COMPONENT(ui::AlertView, {
    field.Base<ui::BaseViewController>();
    field("titleTextField", &ui::AlertView::titleTextField);
    field("bodyTextField", &ui::AlertView::bodyTextField);
    field("singleOkButton", &ui::AlertView::singleOkButton);
    field("singleOkButtonContainer", &ui::AlertView::singleOkButtonContainer);
    field("singleOkButtonText", &ui::AlertView::singleOkButtonText);
    field("positiveButton", &ui::AlertView::positiveButton);
    field("positiveButtonContainer", &ui::AlertView::positiveButtonContainer);
    field("positiveButtonText", &ui::AlertView::positiveButtonText);
    field("negativeButton", &ui::AlertView::negativeButton);
    field("negativeButtonContainer", &ui::AlertView::negativeButtonContainer);
    field("negativeButtonText", &ui::AlertView::negativeButtonText);
    field("wheel", &ui::AlertView::wheel);
    field("titleAlignmentOptions", &ui::AlertView::titleAlignmentOptions);
    field("bodyAlignmentOptions", &ui::AlertView::bodyAlignmentOptions);
});
