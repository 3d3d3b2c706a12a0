#pragma once
// The one generic message dialog: a title, a body and one button (Ok), two
// buttons (YesNo) or a waiting wheel (None). It is opened only through the
// ShowAlert notification. A button plays the tap sound, hands the close
// callback the answer and the sender's payload, and closes the alert; an
// alert answers once, however often its buttons are pressed while it closes.
#include <any>
#include <memory>
#include <string>
#include <string_view>

#include "core/AlertTypes.h"
#include "core/NotificationParams.h"
#include "engine/scene/Ref.h"
#include "engine/ui/TextAnchor.h"
#include "ui/BaseViewController.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui
namespace services::localization {
class ILocaleService;
}

namespace ui {

class AlertView : public BaseViewController {
public:
    // The ShowAlert payload of a centred message with one OK button, its title
    // and body the texts of those ids in the current language (empty without a
    // locale service).
    static std::shared_ptr<core::ShowAlertNotificationParams> Message(
        const services::localization::ILocaleService* localeService, std::string_view titleId, std::string_view bodyId);

    // Set by the template; any of them may be absent.
    engine::Ref<engine::ui::Text> titleTextField;
    engine::Ref<engine::ui::Text> bodyTextField;
    engine::Ref<engine::ui::Button> singleOkButton;
    engine::Ref<engine::GameObject> singleOkButtonContainer;
    engine::Ref<engine::ui::Text> singleOkButtonText;
    engine::Ref<engine::ui::Button> positiveButton;
    engine::Ref<engine::GameObject> positiveButtonContainer;
    engine::Ref<engine::ui::Text> positiveButtonText;
    engine::Ref<engine::ui::Button> negativeButton;
    engine::Ref<engine::GameObject> negativeButtonContainer;
    engine::Ref<engine::ui::Text> negativeButtonText;
    engine::Ref<engine::GameObject> wheel;
    engine::ui::TextAnchor titleAlignmentOptions = engine::ui::TextAnchor::MiddleCenter;
    engine::ui::TextAnchor bodyAlignmentOptions = engine::ui::TextAnchor::MiddleCenter;

    // Shows the containers the type needs; an unknown type is logged and changes nothing on screen.
    AlertView& SetType(core::AlertDialogType type);
    AlertView& SetTitle(std::string title);
    AlertView& SetTitleAlignment(engine::ui::TextAnchor option);
    AlertView& SetBody(std::string body);
    AlertView& SetBodyAlignment(engine::ui::TextAnchor option);
    // `positive` labels the single button and the positive one; `negative` the negative one.
    AlertView& SetButtonsText(const std::string& positive, const std::string& negative);
    AlertView& SetCloseDelegate(core::AlertCloseHandler closeDelegate);
    AlertView& SetPayload(std::any payload);

    core::AlertDialogType Type() const { return _type; }
    const std::string& Title() const { return _title; }
    const std::string& Body() const { return _body; }
    const std::any& Payload() const { return _payload; }

    void OnPositiveClick();
    void OnNegativeClick();
    // Acts as the negative button, except on a waiting alert, which only code closes.
    void OnShroudClicked() override;
    // The back key answers as a tap beside the alert would.
    void OnBackPressed() override;

protected:
    void Awake() override;

private:
    void Answer(core::AlertCloseResult result);
    static void SetLabel(const engine::Ref<engine::ui::Text>& label, const std::string& text);

    std::string _title;
    std::string _body;
    core::AlertDialogType _type = core::AlertDialogType::Ok;
    std::any _payload;
    core::AlertCloseHandler _closeDelegate;
};

}  // namespace ui
