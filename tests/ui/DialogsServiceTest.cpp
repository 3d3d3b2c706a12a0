/*
 * Drives the view manager through the notifications the rest of the App would send, then checks
 * what it did by its lookups, the child names of the container's layers and the log. Each test
 * shows views, lets frames pass with Step or Wait so that fades can run, and looks again. What is
 * checked before the next frame is what the call itself has done, and what is checked after it is
 * what the animation or the destruction brings. One test boots its own harness instead of using
 * the fixture, because it needs an App without a views container.
 */
#include "ui/DialogsService.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/render/PlatformEvents.h"
#include "engine/ui/Image.h"
#include "tests/ui/ViewsTestSupport.h"
#include "ui/Shroud.h"
#include "ui/UILocker.h"

namespace ui {
namespace {

using core::NotificationType;
using core::ViewCreationOptions;
using core::ViewName;

// Every test gets a fresh App, so view ids start at "0" in each of them and the expected ids
// follow from the order of the Show calls alone.
class DialogsServiceTest : public testing::ViewsTest {
protected:
    void SetUp() override { Boot(); }
};

TEST_F(DialogsServiceTest, ShowViewOpensADialogOverItsShroudAndCloseViewTakesBothAway) {
    Show(ViewName::SettingsDialog);
    BaseViewController* view = Open(ViewName::SettingsDialog);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->ViewUID(), "0");
    // A shroud comes directly before its own view among the children, so it is drawn behind that
    // view but over whatever was opened earlier.
    EXPECT_EQ(Layer("Dialogs"), (std::vector<std::string>{"Shroud_SettingsDialog_id:0", "SettingsDialog_id:0"}));
    EXPECT_EQ(view->canvasGroup->alpha, 0);  // it fades in from nothing
    EXPECT_TRUE(Dialogs().IsDisplayingDialog());

    // The test template opens in 0.3 s. At 30 frames a second that is about 9 frames, and Wait
    // adds two more, so the fade is over when the next line runs.
    Wait(0.3);
    EXPECT_TRUE(FullyOpen(view));
    Shroud* shroud = Dialogs().ShroudOf(view);
    EXPECT_EQ(shroud->shroudImage->color, shroud->shroudColor);

    // The raw pointer cannot tell that its object was destroyed, but a Ref turns false when that
    // happens. Take it before closing, and don't use `view` after the wait.
    engine::Ref<BaseViewController> closing(view);
    Close(ViewName::SettingsDialog);
    // Both lines are expected before a frame has passed: the request is handled inside the Close
    // call, and the fade then takes 0.3 s.
    EXPECT_TRUE(Log().Contains("[ui::DialogsService] Closing dialog: SettingsDialog"));
    EXPECT_TRUE(Log().Contains("[ui::DialogsService] Dialog 0 started to close"));
    Wait(0.3);
    EXPECT_FALSE(closing);
    EXPECT_TRUE(Layer("Dialogs").empty());
    EXPECT_TRUE(Log().Contains("[ui::DialogsService] Dialog closed: SettingsDialog. Id = 0"));
    EXPECT_FALSE(Dialogs().IsDisplayingDialog());
    EXPECT_EQ(Dialogs().GetLastDialog(), nullptr);
    EXPECT_EQ(Dialogs().GetOpenedDialogByName(ViewName::SettingsDialog), nullptr);
}

// One id counter serves all names and layers: the screen gets 0, the two settings dialogs 1 and 2,
// and the alert 3, though it is requested by a notification of its own.
TEST_F(DialogsServiceTest, ViewsStackInTheirLayersAboveTheirOwnShrouds) {
    Show(ViewName::GameScreen, ViewCreationOptions::NoShroud);
    Show(ViewName::SettingsDialog);
    Show(ViewName::SettingsDialog);
    Dispatch(NotificationType::ShowAlert, std::make_shared<core::ShowAlertNotificationParams>());
    EXPECT_EQ(Layer("Screens"), std::vector<std::string>{"GameScreen_id:0"});
    EXPECT_EQ(Layer("Dialogs"), (std::vector<std::string>{"Shroud_SettingsDialog_id:1", "SettingsDialog_id:1",
                                                          "Shroud_SettingsDialog_id:2", "SettingsDialog_id:2",
                                                          "Shroud_Alert_id:3", "Alert_id:3"}));
    // The last dialog is the newest of any name, here the alert. The lookup by name gives the
    // newest of that name, so 2 and not 1.
    EXPECT_EQ(Dialogs().GetLastDialog()->ViewUID(), "3");
    EXPECT_EQ(Dialogs().GetOpenedDialogByName(ViewName::SettingsDialog)->ViewUID(), "2");

    // Closing by name closes the most recent of that name only; ids keep growing.
    Wait(0.3);
    // The views 2 and 3 go at once because the close is instant, which leaves 1 as the last
    // dialog.
    Close(ViewName::SettingsDialog, true);
    Close(ViewName::Alert, true);
    Wait(0.3);  // their shrouds fade out
    EXPECT_EQ(Layer("Dialogs"), (std::vector<std::string>{"Shroud_SettingsDialog_id:1", "SettingsDialog_id:1"}));
    EXPECT_EQ(Dialogs().GetLastDialog()->ViewUID(), "1");
    Show(ViewName::SettingsDialog);
    // Ids are not handed out again: 2 and 3 are free by now, yet the new dialog gets 4.
    EXPECT_EQ(Dialogs().GetLastDialog()->ViewUID(), "4");
    // The three are the screen 0 and the dialogs 1 and 4, so the list holds screens as well as
    // dialogs.
    EXPECT_EQ(Dialogs().OpenDialogs().size(), 3u);
}

TEST_F(DialogsServiceTest, ADialogShownWithoutShroudAndAnimationIsOpenWithinTheCall) {
    Show(ViewName::SettingsDialog, ViewCreationOptions::NoShroud | ViewCreationOptions::DisplayWithoutAnimation);
    BaseViewController* view = Open(ViewName::SettingsDialog);
    // No frame is stepped between Show and this check, so the view has to be opaque and
    // interactive when the dispatch returns.
    EXPECT_TRUE(FullyOpen(view));
    EXPECT_EQ(Layer("Dialogs"), std::vector<std::string>{"SettingsDialog_id:0"});
    EXPECT_EQ(Dialogs().ShroudOf(view), nullptr);
}

TEST_F(DialogsServiceTest, AShroudBehindAViewWithoutOpeningTimeFadesInOverOneHundredthOfASecond) {
    Show(ViewName::LevelsListDialog);
    BaseViewController* view = Open(ViewName::LevelsListDialog);
    // The template asks for an inDuration of 0, and the view reports 0.01 instead.
    EXPECT_FLOAT_EQ(view->InDuration(), 0.01f);
    Shroud* shroud = Dialogs().ShroudOf(view);
    EXPECT_TRUE(shroud->IsAnimating());
    EXPECT_EQ(shroud->shroudImage->color.a, 0);
    // A single frame lasts about 0.033 s, more than the 0.01 s fade, so one step has to finish it.
    Step();
    EXPECT_EQ(shroud->shroudImage->color, shroud->shroudColor);
    EXPECT_FALSE(shroud->IsAnimating());
    EXPECT_TRUE(shroud->IsInteractable());
}

TEST_F(DialogsServiceTest, ViewsOpenAndCloseWhileTheGameIsStopped) {
    // With a time scale of 0 scaled time stands still. Fades that ran on it would stay at their
    // first frame, and the checks after each Wait would fail.
    Harness().Engine().GetTime().SetTimeScale(0);
    Show(ViewName::SettingsDialog);
    BaseViewController* view = Open(ViewName::SettingsDialog);
    Wait(0.3);
    EXPECT_TRUE(FullyOpen(view));

    engine::Ref<BaseViewController> closing(view);
    // The shroud is watched by a Ref of its own, since it is a separate object that must go
    // together with the view.
    engine::Ref<Shroud> shroud(Dialogs().ShroudOf(view));
    Close(ViewName::SettingsDialog);
    Wait(0.3);
    EXPECT_FALSE(closing);
    EXPECT_FALSE(shroud);
    EXPECT_FALSE(Dialogs().IsDisplayingDialog());
}

TEST_F(DialogsServiceTest, AViewGoneWhileOpeningLeavesNothingBehind) {
    // Closed instantly while its opening runs: reported, unregistered and destroyed at once.
    Show(ViewName::SettingsDialog);
    engine::Ref<BaseViewController> closed(Open(ViewName::SettingsDialog));
    // One frame is about a ninth of the 0.3 s opening, so the close arrives in the middle of the
    // animation.
    Step();
    Close(ViewName::SettingsDialog, true);
    EXPECT_TRUE(Log().Contains("Dialog closed: SettingsDialog. Id = 0"));
    EXPECT_EQ(Dialogs().GetOpenedDialogByName(ViewName::SettingsDialog), nullptr);
    // The log line and the lookup are checked right after the call, but the object itself is
    // expected to be gone one frame later.
    Step();
    EXPECT_FALSE(closed);
    EXPECT_EQ(Layer("Dialogs"), std::vector<std::string>{"Shroud_SettingsDialog_id:0"});  // fading out
    Wait(0.3);
    EXPECT_TRUE(Layer("Dialogs").empty());

    // Destroyed by other code mid-animation: the routines stop, lookups treat it
    // as absent, and its shroud goes with it.
    size_t errors = Log().Count(engine::LogLevel::Error);
    Show(ViewName::SettingsDialog);
    engine::Ref<BaseViewController> destroyed(Open(ViewName::SettingsDialog));
    Step();
    // This goes round the service: no close notification is sent, so it has to find out by itself
    // that the view is gone.
    engine::Destroy(destroyed->GetGameObject());
    Wait(0.3);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(Dialogs().GetOpenedDialogByName(ViewName::SettingsDialog), nullptr);
    EXPECT_EQ(Dialogs().GetLastDialog(), nullptr);
    EXPECT_FALSE(Dialogs().IsDisplayingDialog());
    EXPECT_TRUE(Layer("Dialogs").empty());
    // Compared with the count taken before the dialog was shown, so errors logged earlier don't
    // matter.
    EXPECT_EQ(Log().Count(engine::LogLevel::Error), errors);
}

TEST_F(DialogsServiceTest, ASecondCloseRequestWhileClosingIsIgnored) {
    Show(ViewName::SettingsDialog);
    Wait(0.3);
    Close(ViewName::SettingsDialog);
    // One frame into a 0.3 s fade, the first close is still running when the second request
    // arrives.
    Step();
    Close(ViewName::SettingsDialog);
    Wait(0.3);
    EXPECT_EQ(Log().CountContaining("Dialog 0 started to close"), 1u);
    EXPECT_EQ(Log().CountContaining("Dialog closed: SettingsDialog"), 1u);
}

TEST_F(DialogsServiceTest, AViewThatBeganClosingNoLongerCountsAsOpen) {
    Show(ViewName::SettingsDialog);
    Wait(0.3);
    BaseViewController* first = Open(ViewName::SettingsDialog);
    engine::Ref<BaseViewController> firstAlive(first);
    Close(ViewName::SettingsDialog);
    Step();
    // Only one frame of the fade has passed, so the raw pointer can still be used here. After the
    // wait further down only the Ref may be asked.
    ASSERT_TRUE(first->IsClosing());
    // Still fading out, and still registered, but not what anyone asking for an open one gets.
    EXPECT_EQ(Dialogs().OpenDialogs(), std::vector<IDialogController*>{first});
    EXPECT_EQ(Dialogs().GetOpenedDialogByName(ViewName::SettingsDialog), nullptr);

    // So a caller that shows the view when none is open shows a new one, and closing by name closes that.
    Show(ViewName::SettingsDialog);
    IDialogController* second = Dialogs().GetOpenedDialogByName(ViewName::SettingsDialog);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->ViewUID(), "1");
    // Long enough for the first view to finish closing and the second to finish opening. The end
    // of the first must not take the second out of the lookup.
    Wait(0.3);
    EXPECT_FALSE(firstAlive);
    EXPECT_EQ(Dialogs().GetOpenedDialogByName(ViewName::SettingsDialog), second);
    Close(ViewName::SettingsDialog);
    EXPECT_TRUE(Log().Contains("Dialog 1 started to close"));
}

TEST_F(DialogsServiceTest, AViewThatRefusesClosingStaysOpen) {
    Show(ViewName::SettingsDialog);
    BaseViewController* view = Open(ViewName::SettingsDialog);
    // The flag has to hold back both ways of closing tried below, the notification and the view's
    // own close button.
    view->SetIsCloseEnable(false);
    Close(ViewName::SettingsDialog);
    view->HandleCloseButton();
    Wait(0.3);
    EXPECT_EQ(Open(ViewName::SettingsDialog), view);
    // A refused request leaves no trace of a started close, so the refusal comes before that line
    // is logged.
    EXPECT_FALSE(Log().Contains("started to close"));
}

TEST_F(DialogsServiceTest, ConfigurationErrorsReachTheDispatcher) {
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* message;
    } cases[] = {
        {"a name without template", [&] { Show(ViewName::RateUsDialog); },
         "The dialog RateUsDialog has no template linked in UiSystemSettings"},
        {"a template without view controller", [&] { Show(ViewName::WinDialog); },
         "The dialog WinDialog does not have BaseDialogController attached"},
        {"a template that builds no object", [&] { Show(ViewName::LoseDialog); },
         "The dialog LoseDialog could not be built from its template test:NoObject"},
        {"closing an id that is not open", [&] { Dialogs().CloseDialog("7"); }, "Can't find dialog 7 to close"},
    };
    // A case that raises nothing is recorded as a failure without ending the test, so the
    // remaining cases still run. The message is compared in full.
    for (const auto& c : cases) {
        try {
            c.act();
            ADD_FAILURE() << c.what << ": nothing was raised";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.message) << c.what;
        }
    }
    // Lets a frame pass, so that anything a failed attempt had built and given up is gone before
    // the checks.
    Step();
    EXPECT_TRUE(Dialogs().OpenDialogs().empty());
    EXPECT_FALSE(Dialogs().IsDisplayingDialog());
    EXPECT_EQ(engine::GameObject::Find("WinDialog_id:1"), nullptr);
    // The template of LoseDialog points to a resource that does not exist. The resource loader
    // logs this in addition to the exception raised above.
    EXPECT_TRUE(Log().Contains(engine::LogLevel::Error, "no template at resource path 'ui/NoSuchView'"));

    // Closing a name that is not open is only logged.
    Close(ViewName::SettingsDialog);
    EXPECT_TRUE(Log().Contains(engine::LogLevel::Info, "Can't find dialog SettingsDialog to close"));
    // This message is logged without the service's prefix, unlike the lines about closing dialogs.
    EXPECT_FALSE(Log().Contains("[ui::DialogsService] Can't find"));

    // The next view opens as ever.
    Show(ViewName::SettingsDialog);
    EXPECT_NE(Open(ViewName::SettingsDialog), nullptr);
}

TEST_F(DialogsServiceTest, TheLockerIsShownWhileBlockingOperationsRun) {
    auto start = [&](const char* description) {
        // A null parameter stands for an operation without a description, which is logged as
        // UNKNOWN.
        Dispatch(NotificationType::UiBlockingOperationStart,
                 description ? std::make_shared<core::UiBlockingNotificationParams>(description) : nullptr);
    };
    // The end carries no parameters, so the log says UNKNOWN even when the operation had been
    // started with a description.
    auto end = [&] { Dispatch(NotificationType::UiBlockingOperationEnd); };

    start("answer");
    engine::Ref<UILocker> locker(Dialogs().Locker());
    ASSERT_TRUE(locker);
    EXPECT_EQ(Layer("Locker"), std::vector<std::string>{"UILocker"});
    start(nullptr);
    // Two operations have started and one has ended, so the count is 1 and the locker must stay.
    end();
    Step();
    EXPECT_EQ(Dialogs().BlockingOperationsCount(), 1u);
    EXPECT_TRUE(locker);
    end();
    // The service lets go of the locker within the call. The object itself is checked one frame
    // later.
    EXPECT_EQ(Dialogs().Locker(), nullptr);
    Step();
    EXPECT_FALSE(locker);
    // One end more than there were starts: the count stays at 0.
    end();
    EXPECT_EQ(Dialogs().BlockingOperationsCount(), 0u);
    const char* lines[] = {
        "[ui::DialogsService] Added operation. Description: answer. Blocking operations count: 1",
        "[ui::DialogsService] Added operation. Description: UNKNOWN. Blocking operations count: 2",
        "[ui::DialogsService] Removed operation. Description: UNKNOWN. Blocking operations count: 1",
        "[ui::DialogsService] Removed operation. Description: UNKNOWN. Blocking operations count: 0",
    };
    for (const char* line : lines) EXPECT_TRUE(Log().Contains(line)) << line;
    // The second of these lines comes from the surplus end, which is logged like the others.
    EXPECT_EQ(Log().CountContaining("Blocking operations count: 0"), 2u);
}

TEST(DialogsServiceRootsTest, ALockerWithoutLockerRootStaysAtTheTopAndMakesTheDefaultRoot) {
    testing::UseShippedContent();
    // Booted by hand because the fixture would attach the shipped views container, while this test
    // needs the service without one.
    fabula_testing::AppHarness harness({.settings = {testing::TestViews()}});
    harness.StepUntilRunning();
    auto& dialogs = *core::App::Get<DialogsService>();
    core::App::Instance()->Dispatch(NotificationType::UiBlockingOperationStart);
    engine::Transform* root = dialogs.GetLockerRootTransform();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetGameObject()->Name(), "Default Locker Root");
    // The locker has no parent, so it was not placed under the default root.
    EXPECT_EQ(dialogs.Locker()->GetTransform()->Parent(), nullptr);

    // A new root takes the old one's children along, in order.
    auto* layer = engine::GameObject::Create("Layer")->GetTransform();
    engine::GameObject::Create("A", root);
    engine::GameObject::Create("B", root);
    dialogs.SetLockerRootTransform(layer);
    EXPECT_EQ(layer->ChildCount(), 2);
    EXPECT_EQ(layer->GetChild(1)->GetGameObject()->Name(), "B");
    EXPECT_EQ(dialogs.GetLockerRootTransform(), layer);
}

TEST_F(DialogsServiceTest, TheBackKeyClosesTheTopDialogOnly) {
    auto back = [&] {
        // The key press is queued first, and the step then gives the App a frame to react to it.
        engine::PlatformEvents::Current().Inject(engine::PlatformEvent::KeyDown(engine::Key::Back));
        Step();
    };
    Show(ViewName::GameScreen, ViewCreationOptions::NoShroud);
    Show(ViewName::SettingsDialog);
    Show(ViewName::LevelsListDialog);
    Wait(0.3);
    back();
    Wait(0.3);
    // Open also finds views that are still closing, so null means that the top dialog is
    // completely gone.
    EXPECT_EQ(Open(ViewName::LevelsListDialog), nullptr);
    ASSERT_NE(Open(ViewName::SettingsDialog), nullptr);

    // A dialog that refuses closing keeps the back key from the ones below it.
    Open(ViewName::SettingsDialog)->SetIsCloseEnable(false);
    back();
    // Nothing reacts while input is locked.
    Open(ViewName::SettingsDialog)->SetIsCloseEnable(true);
    Dispatch(NotificationType::UiBlockingOperationStart);
    back();
    Wait(0.3);
    EXPECT_NE(Open(ViewName::SettingsDialog), nullptr);
    Dispatch(NotificationType::UiBlockingOperationEnd);
    back();
    back();  // screens do not close on back
    Wait(0.3);
    EXPECT_EQ(Open(ViewName::SettingsDialog), nullptr);
    EXPECT_NE(Open(ViewName::GameScreen), nullptr);
}

}  // namespace
}  // namespace ui
