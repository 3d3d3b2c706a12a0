/*
 * Drives alerts through a booted app: a test dispatches ShowAlert, lets the dialog open, answers
 * it by tap, press, key or code, and checks what came back. The fixture's callback records into
 * three fields that ShowAlert does not reset, so loops zero the counter before each alert. Opening
 * and closing take time, so tests wait before answering, and hold an engine::Ref where they must
 * see that the alert is gone. The last test boots its own harness, because it needs a broken
 * template in place before startup.
 */
#include "ui/AlertView.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/PlatformEvents.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "services/ads/IAdsService.h"
#include "services/audio/SoundService.h"
#include "services/localization/ILocaleService.h"
#include "tests/ui/ViewsTestSupport.h"

namespace ui {
namespace {

using core::AlertCloseResult;
using core::AlertDialogType;
using core::NotificationType;
using core::ViewName;

constexpr auto CENTRED = engine::ui::TextAnchor::MiddleCenter;

class AlertViewTest : public testing::ViewsTest {
protected:
    // The hook runs before boot, so the ads service has nothing to show from the start; the test
    // of the refused video depends on that.
    void SetUp() override { Boot({.beforeBoot = testing::AdNetworkWithoutAds}); }

    // Shows an alert whose close callback records the answer and the payload.
    AlertView* ShowAlert(AlertDialogType type, bool withCallback = true) {
        auto params = std::make_shared<core::ShowAlertNotificationParams>();
        params->AlertType = type;
        params->Title = "Quit?";
        params->Body = "Your progress is kept.";
        params->PositiveButtonText = "Yes";
        params->NegativeButtonText = "No";
        params->Payload = std::string("level 3");
        if (withCallback)
            params->CloseDelegate = [this](AlertCloseResult result, const std::any& payload) {
                ++answers;
                answer = result;
                answerPayload = core::AnyToText(payload);
            };
        Dispatch(NotificationType::ShowAlert, params);
        // The dialog is already registered when Dispatch returns, though still opening. The result
        // is null if the view found is not an AlertView, and the raw pointer dangles once the
        // alert is destroyed.
        return dynamic_cast<AlertView*>(Dialogs().GetOpenedDialogByName(ViewName::Alert));
    }

    // A press and a release at the centre of the button, through the canvas.
    static void Tap(engine::ui::Button* button) {
        // The press goes by screen position through the event system, not straight to the button,
        // so the alert must be open and the button must be what the pointer hits.
        auto point = engine::ui::RectCenterOnScreen(dynamic_cast<engine::ui::RectTransform*>(button->GetTransform()));
        auto& events = engine::ui::EventSystem::Current();
        events.PointerDown(point);
        events.PointerUp(point);
    }

    static bool Shown(const engine::Ref<engine::GameObject>& object) { return object->ActiveSelf(); }

    int answers = 0;
    // Empty until the first answer, so a callback that never ran cannot pass for a result.
    std::optional<AlertCloseResult> answer;
    std::string answerPayload;
};

TEST_F(AlertViewTest, EachButtonClosesTheAlertWithItsAnswerAndThePayload) {
    struct Case {
        AlertDialogType type;
        // A pointer to member, because the table exists before the alerts do: alert->*c.button
        // picks the field from the alert of the current pass.
        engine::Ref<engine::ui::Button> AlertView::*button;
        AlertCloseResult expected;
    } cases[] = {
        {AlertDialogType::Ok, &AlertView::singleOkButton, AlertCloseResult::Positive},
        {AlertDialogType::YesNo, &AlertView::positiveButton, AlertCloseResult::Positive},
        {AlertDialogType::YesNo, &AlertView::negativeButton, AlertCloseResult::Negative},
    };
    for (const auto& c : cases) {
        answers = 0;
        AlertView* alert = ShowAlert(c.type);
        Wait(0.33);
        engine::Ref<AlertView> open(alert);
        Tap((alert->*c.button).Get());
        // Checked with no wait after the tap: the answer arrives during the tap itself, while the
        // view goes only after the closing.
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(answer, c.expected);
        EXPECT_EQ(answerPayload, "level 3");
        Wait(0.25);
        EXPECT_FALSE(open);
    }
    EXPECT_FALSE(Dialogs().IsDisplayingDialog());
}

TEST_F(AlertViewTest, ATypeShowsOnlyWhatItNeedsAndBothPositiveLabelsSayTheSame) {
    AlertView* alert = ShowAlert(AlertDialogType::Ok);
    EXPECT_TRUE(Shown(alert->singleOkButtonContainer));
    EXPECT_FALSE(Shown(alert->positiveButtonContainer));
    EXPECT_FALSE(Shown(alert->negativeButtonContainer));
    EXPECT_FALSE(Shown(alert->wheel));
    EXPECT_EQ(alert->singleOkButtonText->GetText(), "Yes");
    // The single button and the positive one both take PositiveButtonText, so a later change of
    // type needs no new text.
    EXPECT_EQ(alert->positiveButtonText->GetText(), "Yes");
    EXPECT_EQ(alert->negativeButtonText->GetText(), "No");
    EXPECT_EQ(alert->titleTextField->GetText(), "Quit?");
    EXPECT_EQ(alert->bodyTextField->GetText(), "Your progress is kept.");

    alert->SetType(AlertDialogType::YesNo);
    EXPECT_FALSE(Shown(alert->singleOkButtonContainer));
    EXPECT_TRUE(Shown(alert->positiveButtonContainer) && Shown(alert->negativeButtonContainer));

    // An unhandled value is logged as an error, and the YesNo layout set just before stays
    // visible.
    alert->SetType(static_cast<AlertDialogType>(7));
    EXPECT_TRUE(Log().Contains(engine::LogLevel::Error, "Not implemented alert dialog type: 7"));
    EXPECT_TRUE(Shown(alert->positiveButtonContainer) && Shown(alert->negativeButtonContainer));
    EXPECT_FALSE(Shown(alert->wheel));
}

TEST_F(AlertViewTest, AWaitingAlertClosesOnlyByCode) {
    AlertView* alert = ShowAlert(AlertDialogType::None);
    EXPECT_TRUE(Shown(alert->wheel));
    EXPECT_FALSE(Shown(alert->singleOkButtonContainer) || Shown(alert->positiveButtonContainer));
    Wait(0.33);
    // The shroud and the back key answer Negative on an Ok alert, but must do nothing on this
    // type.
    alert->OnShroudClicked();
    engine::PlatformEvents::Current().Inject(engine::PlatformEvent::KeyDown(engine::Key::Back));
    Wait(0.3);
    ASSERT_EQ(Dialogs().GetOpenedDialogByName(ViewName::Alert), alert);
    Close(ViewName::Alert);
    Wait(0.3);
    EXPECT_TRUE(Dialogs().OpenDialogs().empty());
    // Closing by code ends the alert without calling the callback.
    EXPECT_EQ(answers, 0);
}

TEST_F(AlertViewTest, TheBackKeyAndATapBesideTheAlertAnswerNegative) {
    for (bool backKey : {false, true}) {
        answers = 0;
        AlertView* alert = ShowAlert(AlertDialogType::Ok);
        Wait(0.33);
        if (backKey) {
            engine::PlatformEvents::Current().Inject(engine::PlatformEvent::KeyDown(engine::Key::Back));
            // The injected key needs a frame to be handled, whereas the shroud call takes effect
            // at once.
            Step();
        } else {
            alert->OnShroudClicked();
        }
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(answer, AlertCloseResult::Negative);
        Wait(0.3);
    }
}

TEST_F(AlertViewTest, AnAlertAnswersOnceHoweverOftenItIsPressed) {
    AlertView* alert = ShowAlert(AlertDialogType::YesNo);
    Wait(0.33);
    alert->positiveButton->Press();
    // All three presses come without a frame between them, when the alert is already closing. The
    // first one wins, so the answer stays Positive and the count 1.
    alert->negativeButton->Press();
    alert->positiveButton->Press();
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(answer, AlertCloseResult::Positive);

    // Without a callback a button just closes the alert.
    Wait(0.3);
    engine::Ref<AlertView> plain(ShowAlert(AlertDialogType::Ok, false));
    Wait(0.33);
    plain->singleOkButton->Press();
    Wait(0.3);
    EXPECT_FALSE(plain);
    EXPECT_EQ(answers, 1);
}

TEST_F(AlertViewTest, AButtonPlaysTheTapSoundByName) {
    // The concrete class is needed for SetSoundClips and BusySources; the reference cast throws
    // std::bad_cast if another implementation is registered.
    auto& sound = dynamic_cast<services::audio::SoundService&>(*core::App::Get<services::audio::ISoundService>());
    sound.SetSoundClips({engine::AudioClip::FromSamples("UITap", std::vector<float>(800, 0.0f), 1, 8000)});
    AlertView* alert = ShowAlert(AlertDialogType::Ok);
    Wait(0.33);
    alert->singleOkButton->Press();
    ASSERT_EQ(sound.BusySources().size(), 1u);
    EXPECT_EQ(sound.BusySources().front()->Clip()->Name(), "UITap");
    EXPECT_FALSE(sound.BusySources().front()->loop);
}

TEST_F(AlertViewTest, ShowAlertIsLoggedWithThePayload) {
    ShowAlert(AlertDialogType::YesNo);
    // The delegate is printed as its type and the payload as its text, so changing the callback's
    // signature or the order of the fields breaks this string.
    EXPECT_TRUE(Log().Contains(
        "[ui::DialogsService] Show alert: [ShowAlertNotificationParams: AlertType=YesNo, CloseDelegate=core::Delegate<"
        "void (core::AlertCloseResult, std::any const&)>, Payload=level 3, Title=Quit?, Body=Your progress is kept., "
        "PositiveButtonText=Yes, NegativeButtonText=No]"));
}

TEST_F(AlertViewTest, ARefusedRewardedVideoShowsTheSorryAlertInTheCurrentLanguage) {
    struct Case {
        const char* language;
        const char* title;
        const char* body;
        const char* ok;
    } cases[] = {
        {"English", "Sorry", "The video is not ready yet. Please try again in a moment.", "OK"},
        {"Russian", "Извините", "Видео пока не готово. Попробуйте чуть позже.", "ОК"},
    };
    auto* ads = core::App::Get<services::ads::IAdsService>();
    auto* locale = core::App::Get<services::localization::ILocaleService>();
    for (const auto& c : cases) {
        locale->SetLanguage(c.language);
        EXPECT_FALSE(ads->ShowVideo(true, "add_coins_after_level", {}, false));
        auto* alert = dynamic_cast<AlertView*>(Dialogs().GetLastDialog());
        ASSERT_NE(alert, nullptr) << c.language;
        EXPECT_EQ(alert->Type(), AlertDialogType::Ok);
        EXPECT_EQ(alert->titleTextField->GetText(), c.title);
        EXPECT_EQ(alert->bodyTextField->GetText(), c.body);
        EXPECT_EQ(alert->singleOkButtonText->GetText(), c.ok);
        EXPECT_EQ(alert->titleTextField->alignment, engine::ui::TextAnchor::MiddleCenter);
        EXPECT_EQ(alert->bodyTextField->alignment, engine::ui::TextAnchor::MiddleCenter);
        EXPECT_FALSE(alert->Payload().has_value());
        // Closed before the language changes, so that GetLastDialog finds a new alert next time
        // and not one with the old texts.
        Close(ViewName::Alert, true);
    }
}

TEST(AlertTemplateTest, AnAlertTemplateWithoutAlertViewIsAConfigurationError) {
    auto settings = testing::TestViews();
    // Swaps the first template for a dialog that carries no AlertView; this has to happen before
    // the harness boots with these settings.
    settings->data.prefabs[0] = testing::ViewTemplate("NotAnAlert", {{"ViewType", "Dialog"}});
    fabula_testing::AppHarness harness({.settings = {settings}});
    harness.StepUntilRunning();
    auto* dialogs = core::App::Get<DialogsService>();
    // EXPECT_THROW checks only the type, so the inner catch compares the message and rethrows for
    // the outer check.
    EXPECT_THROW(
        {
            try {
                core::App::Instance()->Dispatch(NotificationType::ShowAlert,
                                                std::make_shared<core::ShowAlertNotificationParams>());
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "Could not create Alert dialog");
                throw;
            }
        },
        std::runtime_error);
    // The view was registered and is opening.
    EXPECT_NE(dialogs->GetOpenedDialogByName(ViewName::Alert), nullptr);
}

}  // namespace
}  // namespace ui
