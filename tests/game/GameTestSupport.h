#pragma once
// The shipped game scene on the real App, over a content folder made for the
// test: the shipped ui/, scenes/, localization/ and audio/ beside the test
// levels (a four-bone skeleton, two-stage Level0001, Level0002 and Level0003
// of one stage each, broken Level0009), plain views that do nothing by
// themselves, and a settings folder with the shipped ad and analytics
// account values and the built-in ad network's settings of the test. A recording provider hears
// every report of the analytics service; the ads are the real service over
// the built-in network. The wall clock follows the engine's clock, and the
// player's store is fresh for every test.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "core/App.h"
#include "core/GameSettings.h"
#include "core/NotificationParams.h"
#include "engine/platform/Device.h"
#include "engine/platform/ads/BuiltInAdNetwork.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Engine.h"
#include "game/GameController.h"
#include "game/Level.h"
#include "game/LevelShroud.h"
#include "services/ads/AdsService.h"
#include "testing/AppHarness.h"
#include "tests/game/GameTestDoubles.h"
#include "tests/support/AdTestSupport.h"
#include "tests/support/LinkedCopy.h"
#include "tests/support/TempDirectory.h"

namespace game::testing {

constexpr double FRAME = 1.0 / 30;
inline const std::filesystem::path SHIPPED = FABULA_SOURCE_DIR "/content";
inline const std::filesystem::path DATA = FABULA_SOURCE_DIR "/tests/game/data";

// What a content folder links to: each entry names a path in the folder and its target.
using ContentLinks = std::vector<std::pair<std::string, std::filesystem::path>>;

// The gameplay tests' folder: the shipped ui/, scenes/, images/, fonts/, audio/ and animations/ beside the
// test levels, skeletons, texts and plain views, with `catalogue` as the game's settings; with
// `shippedLevels` the levels, their skeletons, texts and catalogue are the shipped ones. The ad and
// analytics account values are the shipped ones.
ContentLinks GameContent(const std::string& catalogue = "settings/GameSettings.json", bool shippedLevels = false);

// A content folder of links (hard ones, see LinkedCopy), with the built-in ad network's settings of the test
// written into it.
class ContentFolder {
public:
    explicit ContentFolder(const ContentLinks& links, const engine::BuiltInAdNetworkSettings& adNetwork = {}) {
        for (const auto& [name, target] : links) {
            std::filesystem::create_directories((_root.Path() / name).parent_path());
            testsupport::LinkedCopy(target, _root.Path() / name);
        }
        std::filesystem::create_directories(_root.Path() / "settings");
        testsupport::WriteAdNetworkSettings(_root.Path() / "settings/AdNetwork.json", adNetwork);
    }
    const std::filesystem::path& Path() const { return _root.Path(); }

private:
    testsupport::TempDirectory _root{"fabula-game-content"};
};

// Every notification of the bus, one line each: "GameStageComplete(1)", "ShowView(WinDialog)".
class NotificationLog {
public:
    void Attach(core::App& app);
    std::vector<std::string> entries;
    bool Contains(const std::string& entry) const;
    size_t Count(const std::string& entry) const;
    // The entries from the first one equal to `from` on (all of them when there is none).
    std::vector<std::string> From(const std::string& from) const;
};

// How a test starts the game.
struct Boot {
    std::string catalogue = "settings/GameSettings.json";
    bool shippedLevels = false;
    // Runs with the store open, before the App starts (to seed progress).
    std::function<void()> seed{};
    // Runs after the seed with the data folder, to open the store again as a fault leaves it.
    std::function<void(const std::filesystem::path& data)> reopenStore{};
    // How the built-in ad network behaves; seeded, so a run gives the same ad events.
    engine::BuiltInAdNetworkSettings adNetwork{.seed = 7};
    // Another content folder than GameContent(catalogue, shippedLevels).
    std::optional<ContentLinks> content{};
    std::string language = "English";
    // Draws offscreen at this size in pixels (headless at it when `draw` is off); 0: headless at 1280x576.
    int width = 0;
    int height = 0;
    bool draw = true;
    // The device's safe-area insets in screen pixels for the run (none after it).
    engine::SafeAreaInsets safeArea{};
};

class GameTest : public ::testing::Test {
protected:
    ~GameTest() override;

    // Starts the game (ending one started before) and steps until the loader has handed over to the controller.
    void Start(Boot boot);
    void Start() { Start(Boot{}); }
    // Boots the App on the game scene and steps nothing.
    void Launch(Boot boot);
    // Starts the game and steps until the first level's answers are offered.
    void StartAtFirstAnswers(Boot boot);
    void StartAtFirstAnswers() { StartAtFirstAnswers(Boot{}); }

    // Ends the game and closes its store.
    void Stop();

    void Step(int frames = 1) { _harness->Step(frames); }
    // Steps past `seconds` of frames.
    void Wait(double seconds) { Step(static_cast<int>(seconds / FRAME + 0.5) + 1); }
    // Steps until `done` holds (true) or `maxSeconds` pass (false).
    bool StepUntil(const std::function<bool()>& done, double maxSeconds = 20);
    // Steps until the log has a line containing `text`.
    bool StepUntilLogged(const std::string& text, double maxSeconds = 20);
    // Steps until the bus has carried `entry` (counting from now).
    bool StepUntilNotified(const std::string& entry, double maxSeconds = 20);

    void Dispatch(core::NotificationType type, const core::NotificationParamsPtr& params = nullptr);
    // What the game screen does when a button is pressed.
    void Answer(int index);

    GameController& Controller() { return *GameController::instance; }
    Level* CurrentLevel() { return GameController::instance ? GameController::instance->CurrentLevel() : nullptr; }
    core::GameSettings& Settings() { return *core::App::GetSettings()->Get<core::GameSettings>(); }
    engine::MemoryLogSink& Log() { return _harness->Log(); }
    fabula_testing::AppHarness& Harness() { return *_harness; }
    RecordingProvider& Analytics() { return _analytics; }
    services::ads::AdsService& Ads();
    engine::BuiltInAdNetwork& AdNetwork();
    // The placements asked of the ads service so far, in order, as it logs them.
    std::vector<std::string> AdsAsked();
    // Steps until the interstitial and the rewarded video are loaded.
    bool StepUntilAdsLoaded();
    NotificationLog& Notifications() { return _notifications; }

private:
    std::unique_ptr<ContentFolder> _content;
    std::unique_ptr<testsupport::TempDirectory> _data;
    std::unique_ptr<fabula_testing::AppHarness> _harness;
    RecordingProvider _analytics;
    NotificationLog _notifications;
};

}  // namespace game::testing
