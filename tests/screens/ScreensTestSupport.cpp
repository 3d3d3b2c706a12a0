/*
 * Boots the real game over a chosen mix of shipped and test content, then plays it as a person
 * would. Boot builders give the content links, and StartAt seeds the saved level and launches.
 * From there the helpers step frames until a view or notification appears, look objects up by path
 * and inject pointer events at their centres, so input takes the same route as a player's. The
 * scenario helpers chain these and count on the state the previous one left: ToFirstAnswers comes
 * before WinFirstLevel or LoseInTheSecondStage. A separate helper records opened links through a
 * substitute opener program.
 */
#include "tests/screens/ScreensTestSupport.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "core/App.h"
#include "engine/platform/Application.h"
#include "engine/render/PlatformEvents.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "screens/BlockProgressBar.h"
#include "screens/BlockProgressBarElement.h"
#include "screens/GameScreen.h"
#include "screens/GameWindowStages.h"
#include "services/audio/SoundService.h"
#include "services/player/IPlayerDataService.h"

namespace screens::testing {

using game::testing::SHIPPED;

// Everything links to the shipped content except the levels and the game settings, which come from
// the test data. `catalogue` is a path relative to SCREENS_DATA, such as
// "settings/LongCatalogue.json".
game::testing::ContentLinks ScreensContent(const std::string& catalogue) {
    game::testing::ContentLinks links;
    for (const char* shipped : {"ui", "scenes", "images", "fonts", "audio", "music", "animations", "effects",
                                "localization", "skeletons", "scenes.json"})
        links.emplace_back(shipped, SHIPPED / shipped);
    links.emplace_back("Levels", SCREENS_DATA / "Levels");
    links.emplace_back("settings/UiSystemSettings.json", SHIPPED / "settings/UiSystemSettings.json");
    for (const char* settings : {"GameAudioSettings", "AnalyticsSettings", "AdsSettings", "TutorialSettings"})
        links.emplace_back(std::string("settings/") + settings + ".json",
                           SHIPPED / "settings" / (std::string(settings) + ".json"));
    links.emplace_back("settings/GameSettings.json", SCREENS_DATA / catalogue);
    return links;
}

game::testing::Boot ScreensBoot(const std::string& catalogue) {
    game::testing::Boot boot;
    boot.content = ScreensContent(catalogue);
    boot.adNetwork.rewardedDuration = 1;
    return boot;
}

game::testing::Boot ShippedCatalogueBoot() {
    game::testing::Boot boot = ScreensBoot();
    // Redirects the two test links in place. The names must match those given in ScreensContent
    // exactly, or the test data silently stays in use.
    for (auto& [name, target] : *boot.content) {
        if (name == "Levels") target = game::testing::SHIPPED / "Levels";
        if (name == "settings/GameSettings.json") target = game::testing::SHIPPED / name;
    }
    return boot;
}

LinkOpener::LinkOpener() {
    const auto opener = _bin.Path() / engine::Application::OPENER;
    // The script appends its first argument to the record, one link per line. The temporary stream
    // closes at the end of this statement, so the script is complete before it is made executable.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << Record().string() << "'\n";
    ::chmod(opener.c_str(), 0755);
    engine::Application::SetOpenerSearchPath(_bin.Path().string());
}

LinkOpener::~LinkOpener() {
    // The search path is static state that would outlive this object and point at its directory,
    // so the override is dropped here.
    engine::Application::SetOpenerSearchPath(std::nullopt);
}

// Gives an empty string when no link has been opened yet, since the record does not exist until
// the script first runs.
std::string LinkOpener::Opened() const {
    std::ifstream in(Record());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void LinkOpener::Clear() {
    std::filesystem::remove(Record());
}

void ScreensTest::StartAt(int lastLevel, game::testing::Boot boot) {
    // The caller's seed is kept before boot.seed is replaced. It runs after the level index is
    // written, so it can add preferences or override that index.
    auto seed = boot.seed;
    boot.seed = [seed, lastLevel] {
        engine::PlayerPrefs::SetInt("last_level_index", lastLevel);
        if (seed) seed();
    };
    Start(std::move(boot));
}

ui::DialogsService& ScreensTest::Dialogs() {
    return *core::App::Get<ui::DialogsService>();
}

ui::BaseViewController* ScreensTest::Open(core::ViewName name) {
    const std::vector<ui::IDialogController*> open = Dialogs().OpenDialogs();
    // Searched from the back, so of two open views with the same name the later one in the list is
    // returned.
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if ((*it)->ViewName() == name) return dynamic_cast<ui::BaseViewController*>(*it);
    return nullptr;
}

ui::BaseViewController* ScreensTest::StepUntilOpen(core::ViewName name, double maxSeconds) {
    // Open, and not under the level shroud, which takes every touch while it is up.
    auto shown = [&] {
        ui::BaseViewController* view = Open(name);
        const engine::ui::CanvasGroup* group = view ? view->canvasGroup.Get() : nullptr;
        const game::LevelShroud* shroud =
            game::GameController::instance ? game::GameController::instance->levelShroud.Get() : nullptr;
        // The alpha must be exactly 1, so a view still fading in does not count. Without a game
        // controller or a shroud, nothing is taken to cover the view.
        return view && !view->IsClosing() && group && group->interactable && group->alpha == 1 &&
               !(shroud && shroud->IsUp());
    };
    StepUntil(shown, maxSeconds);
    // Asked again after the stepping, so a timeout gives null.
    return shown() ? Open(name) : nullptr;
}

bool ScreensTest::StepUntilClosed(core::ViewName name, double maxSeconds) {
    // Open does not look at IsClosing, so a view still listed while it closes counts as open here.
    return StepUntil([&] { return Open(name) == nullptr; }, maxSeconds);
}

void ScreensTest::Tap(const engine::GameObject* object) {
    ASSERT_NE(object, nullptr);
    auto* rect = dynamic_cast<const engine::ui::RectTransform*>(object->GetTransform());
    ASSERT_NE(rect, nullptr) << object->Name() << " is not on a canvas";
    // Pending layout changes are applied first, or the centre could be taken from an outdated
    // rectangle.
    if (engine::ui::Canvas* canvas = engine::ui::FindCanvas(rect)) canvas->RootCanvas()->RefreshLayout();
    const engine::Vector2 point = engine::ui::RectCenterOnScreen(rect);
    auto& platform = engine::PlatformEvents::Current();
    platform.Inject(engine::PlatformEvent::PointerDown(point, engine::PlatformEvent::MOUSE_POINTER));
    // Press and release fall in separate frames, both at the point computed before the press.
    Step();
    platform.Inject(engine::PlatformEvent::PointerUp(point, engine::PlatformEvent::MOUSE_POINTER));
    Step();
}

void ScreensTest::Tap(const engine::Component* component) {
    ASSERT_NE(component, nullptr);
    Tap(component->GetGameObject());
}

void ScreensTest::Swipe(engine::Vector2 from, engine::Vector2 to, int frames) {
    auto& platform = engine::PlatformEvents::Current();
    platform.Inject(engine::PlatformEvent::PointerDown(from, engine::PlatformEvent::MOUSE_POINTER));
    Step();
    for (int i = 1; i <= frames; ++i) {
        // With 4 frames t runs 0.25, 0.5, 0.75, 1, so the last move already lands on `to` and the
        // release adds no distance.
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        platform.Inject(
            engine::PlatformEvent::PointerMove(from + (to - from) * t, engine::PlatformEvent::MOUSE_POINTER));
        Step();
    }
    platform.Inject(engine::PlatformEvent::PointerUp(to, engine::PlatformEvent::MOUSE_POINTER));
    Step();
}

// A null view or an unknown path gives null, which Tap reports as a test failure.
engine::GameObject* ScreensTest::Find(const ui::BaseViewController* view, const std::string& path) {
    if (!view) return nullptr;
    engine::Transform* found = view->GetTransform()->Find(path);
    return found ? found->GetGameObject() : nullptr;
}

std::string ScreensTest::TextOf(const ui::BaseViewController* view, const std::string& path) {
    engine::GameObject* object = Find(view, path);
    auto* text = object ? object->GetComponent<engine::ui::Text>() : nullptr;
    // A missing object, one without text and an empty text all give the same empty string.
    return text ? text->GetText() : std::string();
}

std::vector<bool> ScreensTest::StageBlocks() {
    std::vector<bool> filled;
    auto* screen = Open<GameScreen>(core::ViewName::GameScreen);
    if (!screen) return filled;
    for (const auto& block : screen->gameWindowStages->blockProgressBar->Blocks()) filled.push_back(block->State());
    return filled;
}

void ScreensTest::ToFirstAnswers() {
    ASSERT_TRUE(StepUntilNotified("GameShowAnswers(2 answers)"));
    // Outlasts the half-second bounce of the answers panel.
    Wait(0.7);
}

void ScreensTest::OpenFromMenu(const char* button, core::ViewName view) {
    ui::BaseViewController* menu = StepUntilOpen(core::ViewName::MainMenuDialog);
    ASSERT_NE(menu, nullptr);
    Tap(Find(menu, button));
    ASSERT_NE(StepUntilOpen(view), nullptr);
}

void ScreensTest::LoseInTheSecondStage() {
    // In the test level the first answer is right in stage one and wrong in stage two, where
    // WinFirstLevel takes the second.
    TapAnswer(0);
    ASSERT_TRUE(StepUntilNotified("GameShowAnswers(3 answers)"));
    TapAnswer(0);
    ASSERT_NE(StepUntilOpen(core::ViewName::LoseDialog), nullptr);
    Wait(3.5);
}

void ScreensTest::TapAnswer(int index) {
    ui::BaseViewController* screen = Open(core::ViewName::GameScreen);
    ASSERT_NE(screen, nullptr);
    const std::string path = "SafeArea/Answers/Answer" + std::to_string(index);
    // The panel bounces in over half a second; a person taps once it stands still.
    ASSERT_TRUE(StepUntil([&] {
        // The bounce scales the answer's parent, so that is the scale compared, and exactly.
        engine::GameObject* answer = Find(screen, path);
        return answer && answer->ActiveInHierarchy() &&
               answer->GetTransform()->Parent()->LocalScale() == engine::Vector3::One();
    })) << "no answer "
        << index << " offered";
    Tap(Find(screen, path));
}

void ScreensTest::WatchVideo() {
    ASSERT_TRUE(AdNetwork().IsShowingAd());
    // Waits past the full length so the reward is earned: with ScreensBoot's duration of 1 that is
    // 1.2 seconds. CloseVideo skips this wait.
    Wait(AdNetwork().Settings().rewardedDuration + 0.2);
    AdNetwork().Close();
    Step();
}

void ScreensTest::CloseVideo() {
    ASSERT_TRUE(AdNetwork().IsShowingAd());
    AdNetwork().Close();
    Step();
}

void ScreensTest::WinFirstLevel() {
    TapAnswer(0);
    ASSERT_TRUE(StepUntilNotified("GameStageComplete(1)"));
    ASSERT_TRUE(StepUntilNotified("GameShowAnswers(3 answers)"));
    TapAnswer(1);
    ASSERT_TRUE(StepUntilOpen(core::ViewName::WinDialog));
}

std::vector<std::string> ScreensTest::Sounds() {
    std::vector<std::string> names;
    auto* sounds = dynamic_cast<services::audio::SoundService*>(core::App::Get<services::audio::ISoundService>());
    // A clip playing on two sources is listed twice.
    for (engine::AudioSource* source : sounds->BusySources())
        if (source->Clip()) names.push_back(source->Clip()->Name());
    return names;
}

bool ScreensTest::Pressable(const engine::ui::Button* button) {
    // Alpha is taken with the groups above included, so a button inside a fully faded panel is not
    // pressable even if interactable.
    return button && button->IsInteractable() && engine::ui::CanvasGroup::EffectiveAlpha(button->GetGameObject()) > 0;
}

int32_t ScreensTest::Coins() {
    return static_cast<int32_t>(core::App::Get<services::player::IPlayerDataService>()->Coins());
}

}  // namespace screens::testing
