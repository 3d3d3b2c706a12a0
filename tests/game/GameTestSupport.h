#pragma once
// The shipped game scene on the real App, over a content folder made for the
// test: the shipped ui/, scenes/, localization/ and audio/ beside the test
// levels (a four-bone skeleton, two-stage Level0001, Level0002 and Level0003
// of one stage each, broken Level0009), plain views that do nothing by
// themselves, and a settings folder. A recording provider hears every report
// of the analytics service; the ads service is a recording stand-in. The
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
#include "engine/prefs/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Engine.h"
#include "game/GameController.h"
#include "game/Level.h"
#include "game/LevelShroud.h"
#include "testing/AppHarness.h"
#include "tests/game/GameTestDoubles.h"
#include "tests/support/TempDirectory.h"

namespace game::testing {

constexpr double FRAME = 1.0 / 30;
inline const std::filesystem::path SHIPPED = FABULA_SOURCE_DIR "/content";
inline const std::filesystem::path DATA = FABULA_SOURCE_DIR "/tests/game/data";

// What a content folder links to: each entry names a path in the folder and its target.
using ContentLinks = std::vector<std::pair<std::string, std::filesystem::path>>;

// The gameplay tests' folder: the shipped ui/, scenes/, images/, fonts/ and audio/ beside the test
// levels, skeletons, plain views and texts, with `catalogue` as the game's settings.
ContentLinks GameContent(const std::string& catalogue = "settings/GameSettings.json");

// A content folder of links.
class ContentFolder {
public:
    explicit ContentFolder(const ContentLinks& links) {
        for (const auto& [name, target] : links) {
            std::filesystem::create_directories((_root.Path() / name).parent_path());
            std::filesystem::create_symlink(target, _root.Path() / name);
        }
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
    // Another content folder than GameContent(catalogue).
    std::optional<ContentLinks> content{};
    std::string language = "English";
    // Draws offscreen at this size in pixels; 0: headless.
    int width = 0;
    int height = 0;
    // Runs with the store open, before the App starts (to seed progress).
    std::function<void()> seed{};
    bool videoResult = false;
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
    RecordingAds& Ads() { return *_ads; }
    NotificationLog& Notifications() { return _notifications; }

private:
    std::unique_ptr<ContentFolder> _content;
    std::unique_ptr<testsupport::TempDirectory> _data;
    std::unique_ptr<fabula_testing::AppHarness> _harness;
    RecordingProvider _analytics;
    RecordingAds* _ads = nullptr;
    NotificationLog _notifications;
};

}  // namespace game::testing
