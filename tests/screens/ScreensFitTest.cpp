// Every screen and dialog of the game, opened as a player reaches it, at the
// aspect ratios the game is laid out for (a tall phone with its notch and
// rounded corners as safe-area insets) and in both languages: every shown
// text fits its rectangle whole, and every shown button lies inside the safe
// area, is big enough for a fingertip and overlaps no other button; and
// nothing wears a button's face but a button. A scroll list is scrolled
// through its whole length and checked at each stop, and every button and
// text in it must come wholly into view at one of them.
// Headless: the layout is the same as drawn, without the pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/App.h"
#include "core/NotificationParams.h"
#include "core/TutorialSettings.h"
#include "engine/platform/Device.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "screens/GameScreen.h"
#include "screens/OfferButton.h"
#include "tests/screens/ScreensTestSupport.h"
#include "tests/support/FaultyVfs.h"

namespace screens {
namespace {

using core::ViewName;

// The shortest side a button may have, in canvas units: a fingertip's 44 points at the 1280x576
// reference, scaled with the canvas as the rest of the screen is.
constexpr float MIN_TOUCH_SIZE = 44;
// Screen pixels two rectangles may share, or stick out, through rounding.
constexpr float TOLERANCE = 0.5f;
// The kit's button faces (docs/assets.md): a picture of these that takes no tap is a dead button to a player.
constexpr std::string_view BUTTON_FACES = "images/ui/button_";

using Size = testing::ScreenShape;
constexpr const auto& SIZES = testing::SCREEN_SHAPES;
const char* const LANGUAGES[] = {"English", "Russian"};

class ScreensFitTest;

struct Screen {
    const char* name;
    ViewName view;
    // Steps from the boot until the view is open and still.
    void (ScreensFitTest::*open)();
    int lastLevel = 0;
    float adFillRate = 1;
    bool savesFail = false;
    const char* catalogue = "settings/GameSettings.json";
    bool shippedLevels = false;  // the shipped levels, whose stages ask their questions in bubbles
};

void PrintTo(const Screen& screen, std::ostream* out) {
    *out << screen.name;
}

class ScreensFitTest : public testing::ScreensTest, public ::testing::WithParamInterface<Screen> {
public:
    ~ScreensFitTest() override { Stop(); }  // the store closes before the file system it used goes

    void GameScreen() { ToFirstAnswers(); }
    // The first answers after the idle: the tutorial's hand and words, and the stage's question.
    void GameScreenTeaching() {
        ASSERT_TRUE(StepUntilNotified("GameShowAnswers(2 answers)"));
        Wait(screens::GameScreen::SHOW_ANSWERS_DURATION +
             core::App::GetSettings()->Get<core::TutorialSettings>()->delayBeforeShow + 0.5);
        ASSERT_TRUE(Find(Open(ViewName::GameScreen), "SafeArea/Tutorial/Tip")->ActiveSelf());
    }
    void MainMenu() {
        ASSERT_NE(StepUntilOpen(ViewName::MainMenuDialog), nullptr);
        Wait(0.7);  // the level shroud fades out behind the menu
    }
    void LevelList() { OpenFromMenu("SafeArea/Levels", ViewName::LevelsListDialog); }
    void Settings() { OpenFromMenu("SafeArea/Settings", ViewName::SettingsDialog); }
    void Win() {
        ToFirstAnswers();
        WinFirstLevel();
        Wait(3.6);  // the navigation buttons have faded in
    }
    // The bonus taken, and tapped again: it says why it cannot be taken twice.
    void WinWithTheBonusTaken() {
        ToFirstAnswers();
        WinFirstLevel();
        ui::BaseViewController* win = Open(ViewName::WinDialog);
        ASSERT_TRUE(StepUntilAdsLoaded());
        Tap(Find(win, "SafeArea/Panel/Bonus"));
        WatchVideo();
        Wait(3.6);
        Tap(Find(win, "SafeArea/Panel/Bonus"));
        ASSERT_TRUE(Find(win, "SafeArea/Panel/Bonus/Reason")->ActiveSelf());
        Wait(OfferButton::REASON_POP_DURATION);
    }
    void LoseInTheFirstStage() {
        ToFirstAnswers();
        TapAnswer(1);
        ASSERT_NE(StepUntilOpen(ViewName::LoseDialog), nullptr);
    }
    void LoseInALaterStage() {
        ToFirstAnswers();
        LoseInTheSecondStage();
    }
    // Both offers refused, each saying why: too few coins, and a video closed before its end.
    void LoseWithBothOffersRefused() {
        LoseInALaterStage();
        ui::BaseViewController* lose = Open(ViewName::LoseDialog);
        ASSERT_TRUE(StepUntilAdsLoaded());
        Tap(Find(lose, "SafeArea/Panel/ContinueVideo"));
        CloseVideo();
        Step();
        Tap(Find(lose, "SafeArea/Panel/ContinueVideo"));
        Tap(Find(lose, "SafeArea/Panel/ContinueCoins"));
        ASSERT_TRUE(Find(lose, "SafeArea/Panel/ContinueVideo/Reason")->ActiveSelf());
        ASSERT_TRUE(Find(lose, "SafeArea/Panel/ContinueCoins/Reason")->ActiveSelf());
        Wait(OfferButton::REASON_POP_DURATION);
    }
    void RateUs() {
        ASSERT_NE(StepUntilOpen(ViewName::MainMenuDialog), nullptr);
        Dispatch(core::NotificationType::ShowView,
                 core::ShowViewNotificationParams::Get(ViewName::RateUsDialog, core::ViewCreationOptions::None));
    }
    void AdNotReady() {
        ToFirstAnswers();
        Ads().ShowVideo(true, "add_coins_after_level", {}, false);
    }
    void ProgressNotSaved() {}  // the store that cannot be written brings the alert up at start

protected:
    void Boot(const Size& size, const char* language) {
        const Screen& screen = GetParam();
        game::testing::Boot boot = testing::ScreensBoot(screen.catalogue);
        boot.width = size.width;
        boot.height = size.height;
        boot.draw = false;
        boot.safeArea = size.safeArea;
        boot.language = language;
        boot.adNetwork.fillRate = screen.adFillRate;
        if (screen.shippedLevels)
            for (auto& [name, target] : *boot.content) {
                if (name == "Levels") target = game::testing::SHIPPED / "Levels";
                if (name == "settings/GameSettings.json") target = game::testing::SHIPPED / name;
            }
        _vfs.Heal();
        if (screen.savesFail)
            boot.reopenStore = [this](const std::filesystem::path& data) {
                engine::PlayerPrefs::Close();
                _vfs.FailWrites(SQLITE_FULL);
                engine::PlayerPrefs::Open(data);
            };
        StartAt(screen.lastLevel, std::move(boot));
    }

    // What fails on the view as it stands, and at each stop of its scroll lists, one line per fault, each naming
    // the object's path.
    std::vector<std::string> Faults(const ui::BaseViewController& view, const Size& size) {
        engine::ui::Canvas* canvas = engine::ui::FindCanvas(view.GetTransform())->RootCanvas();
        _canvas = canvas;
        _faults.clear();
        _inView.clear();
        _cut.clear();
        const engine::SafeAreaInsets& inset = size.safeArea;
        _safe = engine::Rect(static_cast<float>(inset.left), static_cast<float>(inset.bottom),
                             static_cast<float>(size.width - inset.left - inset.right),
                             static_cast<float>(size.height - inset.top - inset.bottom));
        CheckAsLaidOut(view);
        for (engine::ui::ScrollRect* scroll : view.GetGameObject()->GetComponentsInChildren<engine::ui::ScrollRect>()) {
            const engine::Vector2 start = scroll->NormalizedPosition();
            for (float stop : Stops(*scroll)) {
                scroll->SetNormalizedPosition({start.x, stop});
                CheckAsLaidOut(view);
            }
            scroll->SetNormalizedPosition(start);
            canvas->RefreshLayout();
        }
        for (const std::string& path : _cut)
            if (!_inView.count(path)) Fault(path + " never comes wholly into its scroll list's view");
        return _faults;
    }

    testsupport::FaultyVfs _vfs;  // outlives the store opened over it

private:
    // Where to stop a vertical list from its top (1) to its bottom (0): no further apart than a quarter of its
    // view, so every row no taller than three quarters of the view is wholly in view at one stop.
    static std::vector<float> Stops(engine::ui::ScrollRect& scroll) {
        const engine::ui::RectTransform* view =
            scroll.viewport ? scroll.viewport.Get() : engine::ui::RectTransform::Of(scroll.GetTransform());
        if (!scroll.vertical || !scroll.content || !view) return {};
        const float hidden = scroll.content->GetRect().height - view->GetRect().height;
        if (hidden <= 0) return {};
        const int steps = static_cast<int>(std::ceil(hidden / (view->GetRect().height / 4)));
        std::vector<float> stops;
        for (int i = 0; i <= steps; ++i) stops.push_back(1 - static_cast<float>(i) / static_cast<float>(steps));
        return stops;
    }

    void CheckAsLaidOut(const ui::BaseViewController& view) {
        _canvas->RefreshLayout();
        _buttons.clear();
        Visit(view.GetTransform(), view.GetGameObject()->Name(), std::nullopt, false);
        for (size_t i = 0; i < _buttons.size(); ++i)
            for (size_t j = i + 1; j < _buttons.size(); ++j)
                if (Shrunk(_buttons[i].second).Overlaps(Shrunk(_buttons[j].second)))
                    Fault(_buttons[i].first + " overlaps " + _buttons[j].first);
    }

    // A fault seen at several stops of a list is told once.
    void Fault(const std::string& fault) {
        if (std::find(_faults.begin(), _faults.end(), fault) == _faults.end()) _faults.push_back(fault);
    }

    static engine::Rect Shrunk(engine::Rect r) {
        return {r.x + TOLERANCE, r.y + TOLERANCE, r.width - 2 * TOLERANCE, r.height - 2 * TOLERANCE};
    }

    engine::Rect OnScreen(const engine::ui::RectTransform* rect) const {
        engine::Vector3 corners[4];
        rect->GetWorldCorners(corners);
        engine::Vector2 min = _canvas->WorldToScreen(corners[0]), max = min;
        for (const engine::Vector3& corner : corners) {
            const engine::Vector2 p = _canvas->WorldToScreen(corner);
            min = {std::min(min.x, p.x), std::min(min.y, p.y)};
            max = {std::max(max.x, p.x), std::max(max.y, p.y)};
        }
        return engine::Rect::MinMax(min, max);
    }

    static bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
        return inner.x >= outer.x - TOLERANCE && inner.y >= outer.y - TOLERANCE &&
               inner.x + inner.width <= outer.x + outer.width + TOLERANCE &&
               inner.y + inner.height <= outer.y + outer.height + TOLERANCE;
    }

    // `clip`: the screen rectangle of the nearest mask above (a scroll list's viewport); `inButton`: an object
    // above carries a button.
    void Visit(engine::Transform* transform, const std::string& path, std::optional<engine::Rect> clip, bool inButton) {
        engine::GameObject* object = transform->GetGameObject();
        if (!object->ActiveInHierarchy()) return;
        auto* rect = dynamic_cast<engine::ui::RectTransform*>(transform);
        if (rect && object->GetComponent<engine::ui::RectMask>()) {
            const engine::Rect mask = OnScreen(rect);
            clip = clip ? engine::Rect::MinMax(
                              {std::max(clip->x, mask.x), std::max(clip->y, mask.y)},
                              {std::min(clip->Max().x, mask.Max().x), std::min(clip->Max().y, mask.Max().y)})
                        : mask;
        }
        if (auto* text = object->GetComponent<engine::ui::Text>();
            text && text->IsActiveAndEnabled() && !text->GetText().empty() && rect)
            CheckText(path, *text, *rect, clip);
        auto* button = object->GetComponent<engine::ui::Button>();
        if (button && button->IsActiveAndEnabled() && rect) CheckButton(path, OnScreen(rect), clip);
        inButton = inButton || button;
        if (auto* image = object->GetComponent<engine::ui::Image>(); !inButton && image &&
                                                                     image->IsActiveAndEnabled() && image->sprite &&
                                                                     image->sprite->name.starts_with(BUTTON_FACES))
            Fault(path + " wears a button's face (" + image->sprite->name + ") but takes no tap");
        for (int i = 0; i < transform->ChildCount(); ++i) {
            engine::Transform* child = transform->GetChild(i);
            Visit(child, path + "/" + child->GetGameObject()->Name(), clip, inButton);
        }
    }

    void CheckText(const std::string& path, engine::ui::Text& text, const engine::ui::RectTransform& rect,
                   std::optional<engine::Rect> clip) {
        const std::string quoted = "\"" + text.GetText() + "\"";
        const engine::Rect onScreen = OnScreen(&rect);
        // A label of a list row scrolled partly out of view is read at another stop of the list.
        if (clip && !Inside(onScreen, *clip)) {
            _cut.insert(path);
            return;
        }
        if (clip) _inView.insert(path);
        if (!text.FitsRect())
            Fault(path + ": " + quoted + " does not fit its " + std::to_string(static_cast<int>(rect.Size().x)) + "x" +
                  std::to_string(static_cast<int>(rect.Size().y)) + " rectangle at font size " +
                  std::to_string(text.DrawnFontSize()));
        // A label that fits a box partly under a notch or off the screen is cut all the same.
        if (!Inside(onScreen, _safe))
            Fault(path + ": " + quoted + " is outside the safe area: " + Describe(onScreen) + " not within " +
                  Describe(_safe));
    }

    void CheckButton(const std::string& path, const engine::Rect& onScreen, std::optional<engine::Rect> clip) {
        // A list row scrolled partly out of its viewport is not a fault of the layout, nor a target there.
        if (clip && !Inside(onScreen, *clip)) {
            _cut.insert(path);
            return;
        }
        if (clip) _inView.insert(path);
        if (!Inside(onScreen, _safe))
            Fault(path + " is outside the safe area: " + Describe(onScreen) + " not within " + Describe(_safe));
        const float scale = _canvas->CurrentScaleFactor();
        const float shortSide = std::min(onScreen.width, onScreen.height) / scale;
        if (shortSide < MIN_TOUCH_SIZE - 0.01f)
            Fault(path + " is " + std::to_string(shortSide) + " units on its short side, below " +
                  std::to_string(static_cast<int>(MIN_TOUCH_SIZE)));
        _buttons.emplace_back(path, onScreen);
    }

    static std::string Describe(const engine::Rect& r) {
        return "[" + std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) + " " +
               std::to_string(static_cast<int>(r.width)) + "x" + std::to_string(static_cast<int>(r.height)) + "]";
    }

    engine::ui::Canvas* _canvas = nullptr;
    engine::Rect _safe;
    std::vector<std::string> _faults;
    std::vector<std::pair<std::string, engine::Rect>> _buttons;
    std::set<std::string> _inView;  // buttons and texts of scroll lists seen wholly in view
    std::set<std::string> _cut;     // and seen cut by the view's edge
};

// Each view is opened once per language, at the first size, and then the screen takes each size in turn, as
// a window resized or a phone's screen split does: a size the layout follows at once, anchors and safe area.
TEST_P(ScreensFitTest, EveryTextFitsAndEveryButtonIsATargetInsideTheSafeArea) {
    const Screen& screen = GetParam();
    for (const char* language : LANGUAGES) {
        Boot(SIZES[0], language);
        (this->*screen.open)();
        ASSERT_NE(StepUntilOpen(screen.view), nullptr) << screen.name << " in " << language << ": did not open";
        for (const Size& size : SIZES) {
            engine::Renderer::Current().Resize(size.width, size.height);
            engine::Device::SetSafeArea(size.safeArea);
            Step();
            const ui::BaseViewController* view = Open(screen.view);
            const std::string where = std::string(screen.name) + " at " + size.name + " (" +
                                      std::to_string(size.width) + "x" + std::to_string(size.height) + ") in " +
                                      language;
            ASSERT_NE(view, nullptr) << where << ": closed";
            for (const std::string& fault : Faults(*view, size)) ADD_FAILURE() << where << ": " << fault;
        }
        Stop();  // before the file system the store used goes
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreensFitTest,
    ::testing::Values(Screen{"game", ViewName::GameScreen, &ScreensFitTest::GameScreen},
                      Screen{"game_teaching", ViewName::GameScreen, &ScreensFitTest::GameScreenTeaching, 0, 1, false,
                             "settings/GameSettings.json", true},
                      Screen{"menu", ViewName::MainMenuDialog, &ScreensFitTest::MainMenu, 1},
                      Screen{"levels", ViewName::LevelsListDialog, &ScreensFitTest::LevelList, 1},
                      Screen{"levels_long", ViewName::LevelsListDialog, &ScreensFitTest::LevelList, 20, 1, false,
                             "settings/LongCatalogue.json"},
                      Screen{"settings", ViewName::SettingsDialog, &ScreensFitTest::Settings, 1},
                      Screen{"win", ViewName::WinDialog, &ScreensFitTest::Win},
                      Screen{"win_bonus_taken", ViewName::WinDialog, &ScreensFitTest::WinWithTheBonusTaken},
                      Screen{"lose_first_stage", ViewName::LoseDialog, &ScreensFitTest::LoseInTheFirstStage},
                      Screen{"lose", ViewName::LoseDialog, &ScreensFitTest::LoseInALaterStage},
                      Screen{"lose_offers_refused", ViewName::LoseDialog, &ScreensFitTest::LoseWithBothOffersRefused},
                      Screen{"rate", ViewName::RateUsDialog, &ScreensFitTest::RateUs, 1},
                      Screen{"ad_not_ready", ViewName::Alert, &ScreensFitTest::AdNotReady, 0, 0},
                      Screen{"progress_not_saved", ViewName::Alert, &ScreensFitTest::ProgressNotSaved, 0, 1, true}),
    [](const ::testing::TestParamInfo<Screen>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace screens
