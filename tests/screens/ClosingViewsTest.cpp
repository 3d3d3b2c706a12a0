// A view that has begun closing takes no more input: on every screen and
// dialog of the game, a tap on a closing view's button changes nothing a
// player or the game would notice. Each case plays the same game twice, once
// with the tap during the closing and once without, and compares what the
// bus, the ads and analytics heard, and the player's options.
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "core/NotificationParams.h"
#include "engine/render/PlatformEvents.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "screens/GameLevelsList.h"
#include "screens/GameLoseDialog.h"
#include "screens/GameSettingsDialog.h"
#include "screens/GameWinDialog.h"
#include "screens/RateUsDialog.h"
#include "services/localization/ILocaleService.h"
#include "services/player/IGameOptionsService.h"
#include "tests/screens/ScreensTestSupport.h"
#include "ui/AlertView.h"
#include "ui/Switcher.h"

namespace screens {
namespace {

using core::ViewName;

// How a case reaches its view.
enum class Reach { MainMenu, OverTheMenu, Playing, Won, Lost };

// The button of a view that a case taps; null closes the view by code instead.
using Pick = std::function<engine::GameObject*(ui::BaseViewController& view)>;

struct ClosingCase {
    std::string label;
    ViewName view;
    Reach reach;
    Pick first;   // begins the closing
    Pick second;  // tapped while the view closes
};

template <class View, class T>
Pick Field(engine::Ref<T> View::*member) {
    return [member](ui::BaseViewController& view) -> engine::GameObject* {
        const engine::Ref<T>& field = dynamic_cast<View&>(view).*member;
        if constexpr (std::is_same_v<T, engine::GameObject>)
            return field.Get();
        else
            return field ? field->GetGameObject() : nullptr;
    };
}

Pick Tile(size_t index) {
    return [index](ui::BaseViewController& view) -> engine::GameObject* {
        auto& list = dynamic_cast<GameLevelsList&>(view);
        return list.levelsListContainer->Children().at(index)->GetGameObject();
    };
}

// What a run left behind after the first tap.
struct Trace {
    std::vector<std::string> notifications;
    std::vector<std::string> ads;
    std::vector<std::string> analytics;
    std::vector<std::string> alertAnswers;
    std::string options;
    bool operator==(const Trace&) const = default;
};

void PrintTo(const Trace& trace, std::ostream* out) {
    auto list = [&](const char* what, const std::vector<std::string>& entries) {
        *out << "\n  " << what << ":";
        for (const std::string& entry : entries) *out << " " << entry << ";";
    };
    list("notifications", trace.notifications);
    list("ads", trace.ads);
    list("analytics", trace.analytics);
    list("alert answers", trace.alertAnswers);
    *out << "\n  options: " << trace.options;
}

class ClosingViewsTest : public testing::ScreensTest {
protected:
    ui::BaseViewController* Reached(const ClosingCase& c) {
        _alertAnswers.clear();
        switch (c.reach) {
            case Reach::MainMenu:
                StartAt(1);
                break;
            case Reach::OverTheMenu:
                StartAt(1);
                if (!StepUntilOpen(ViewName::MainMenuDialog)) return nullptr;
                if (c.view == ViewName::Alert)
                    ShowOkAlert();
                else
                    Dispatch(core::NotificationType::ShowView,
                             core::ShowViewNotificationParams::Get(c.view, core::ViewCreationOptions::None));
                break;
            case Reach::Playing:
                StartAtFirstAnswers(testing::ScreensBoot());
                break;
            case Reach::Won:
                StartAtFirstAnswers(testing::ScreensBoot());
                WinFirstLevel();
                Wait(3.6);  // its way on fades in
                break;
            case Reach::Lost:
                StartAtFirstAnswers(testing::ScreensBoot());
                LoseInTheSecondStage();
                break;
        }
        return StepUntilOpen(c.view);
    }
    void ShowOkAlert() {
        auto params = std::make_shared<core::ShowAlertNotificationParams>();
        params->AlertType = core::AlertDialogType::Ok;
        params->Title = "Title";
        params->Body = "Body";
        params->PositiveButtonText = "OK";
        params->CloseDelegate = [this](core::AlertCloseResult result, const std::any&) {
            _alertAnswers.push_back(result == core::AlertCloseResult::Positive ? "positive" : "negative");
        };
        Dispatch(core::NotificationType::ShowAlert, params);
    }
    std::string Options() {
        auto* options = core::App::Get<services::player::IGameOptionsService>();
        auto* locale = core::App::Get<services::localization::ILocaleService>();
        return engine::Format("music {0}, sound {1}, vibration {2}, {3}", options->MusicOn(), options->SoundOn(),
                              options->VibrationOn(), locale->CurrentLanguage());
    }
    template <class T>
    static std::vector<T> Since(const std::vector<T>& all, size_t from) {
        return {all.begin() + static_cast<std::ptrdiff_t>(from), all.end()};
    }
    static bool Pressable(const engine::GameObject* object) {
        return object && ScreensTest::Pressable(object->GetComponent<engine::ui::Button>());
    }

    static engine::Vector2 CentreOf(engine::GameObject* object) {
        auto* rect = dynamic_cast<engine::ui::RectTransform*>(object->GetTransform());
        if (engine::ui::Canvas* canvas = engine::ui::FindCanvas(rect)) canvas->RootCanvas()->RefreshLayout();
        return engine::ui::RectCenterOnScreen(rect);
    }

    // Plays the case: its view reached, the first finger's tap (or a close by code), and a second finger's
    // tap in the frame the first one lifts (the view has begun closing, and stands where it stood), or none;
    // what happened from the first tap on, a while after.
    Trace Run(const ClosingCase& c, bool tapWhileClosing) {
        ui::BaseViewController* view = Reached(c);
        EXPECT_NE(view, nullptr);
        if (!view) return {};
        engine::GameObject* first = c.first ? c.first(*view) : nullptr;
        engine::GameObject* second = c.second(*view);
        // Both act on the open view: whatever refuses the second tap comes of what the first one began.
        EXPECT_TRUE(Pressable(second));
        EXPECT_TRUE(!c.first || Pressable(first));
        if (!second || (c.first && !first)) return {};
        const size_t notifications = Notifications().entries.size();
        const size_t ads = AdsAsked().size();
        const size_t analytics = Analytics().calls.size();
        engine::Ref<ui::BaseViewController> closing(view);
        auto& platform = engine::PlatformEvents::Current();
        const engine::Vector2 secondAt = CentreOf(second);
        if (first) {
            const engine::Vector2 firstAt = CentreOf(first);
            platform.Inject(engine::PlatformEvent::PointerDown(firstAt, FIRST_FINGER));
            Step();
            platform.Inject(engine::PlatformEvent::PointerUp(firstAt, FIRST_FINGER));
        } else {
            Dispatch(core::NotificationType::CloseView, core::CloseViewNotificationParams::Get(c.view, false));
        }
        if (tapWhileClosing) {
            platform.Inject(engine::PlatformEvent::PointerDown(secondAt, SECOND_FINGER));
            platform.Inject(engine::PlatformEvent::PointerUp(secondAt, SECOND_FINGER));
        }
        Step();
        EXPECT_TRUE(closing && closing->IsClosing());
        Wait(2.0);
        return {Since(Notifications().entries, notifications), Since(AdsAsked(), ads),
                Since(Analytics().calls, analytics), _alertAnswers, Options()};
    }

    static constexpr int FIRST_FINGER = 0;
    static constexpr int SECOND_FINGER = 1;
    std::vector<std::string> _alertAnswers;
};

TEST_F(ClosingViewsTest, ATapOnAViewThatBeganClosingChangesNothing) {
    using enum ViewName;
    using enum Reach;
    auto path = [](const char* at) -> Pick {
        return [at](ui::BaseViewController& view) -> engine::GameObject* {
            engine::Transform* found = view.GetTransform()->Find(at);
            return found ? found->GetGameObject() : nullptr;
        };
    };
    const std::vector<ClosingCase> cases = {
        {"the menu's play, then play again", MainMenuDialog, MainMenu, path("SafeArea/Play"), path("SafeArea/Play")},
        {"the menu's play, then its level list", MainMenuDialog, MainMenu, path("SafeArea/Play"),
         path("SafeArea/Levels")},
        {"a level of the list, then another", LevelsListDialog, OverTheMenu, Tile(1), Tile(0)},
        {"the list's close button, then a level", LevelsListDialog, OverTheMenu, Field(&GameLevelsList::buttonClose),
         Tile(0)},
        {"the settings' close button, then the language", SettingsDialog, OverTheMenu,
         Field(&GameSettingsDialog::buttonBack), Field(&GameSettingsDialog::buttonSwitchLanguage)},
        {"the settings' close button, then the music switch", SettingsDialog, OverTheMenu,
         Field(&GameSettingsDialog::buttonBack), Field(&GameSettingsDialog::musicSwitcher)},
        {"the win dialog's next, then the bonus video", WinDialog, Won, Field(&GameWinDialog::nextButton),
         Field(&GameWinDialog::getX4Button)},
        {"the win dialog's next, then restart", WinDialog, Won, Field(&GameWinDialog::nextButton),
         Field(&GameWinDialog::restartButton)},
        {"the win dialog closed by the game, then the bonus video", WinDialog, Won, nullptr,
         Field(&GameWinDialog::getX4Button)},
        {"the lose dialog's give-up, then continue for a video", LoseDialog, Lost, Field(&GameLoseDialog::buttonLoseIt),
         Field(&GameLoseDialog::buttonViewAds)},
        {"the lose dialog closed by the game, then continue for a video", LoseDialog, Lost, nullptr,
         Field(&GameLoseDialog::buttonViewAds)},
        {"rate-us closed by the game, then later", RateUsDialog, OverTheMenu, nullptr,
         Field(&RateUsDialog::buttonExit)},
        {"the game screen closed by the game, then its settings", GameScreen, Playing, nullptr,
         path("SafeArea/Settings")},
        {"an alert's OK, then OK again", Alert, OverTheMenu, Field(&ui::AlertView::singleOkButton),
         Field(&ui::AlertView::singleOkButton)},
    };
    for (const ClosingCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Each run plays a game of its own: starting one ends the one before.
        const Trace untouched = Run(c, false);
        const Trace tapped = Run(c, true);
        EXPECT_EQ(tapped, untouched);
    }
}

}  // namespace
}  // namespace screens
