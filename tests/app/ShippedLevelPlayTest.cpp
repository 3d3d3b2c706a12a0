// The shipped game's first level played to its win in the running App, its
// right answers given as the game screen's buttons would give them, with an
// interstitial after its first stage: the event logs in the data folder then
// hold the whole level, and the report tool counts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/App.h"
#include "core/GameSettings.h"
#include "core/NotificationParams.h"
#include "engine/platform/Device.h"
#include "engine/platform/ads/BuiltInAdNetwork.h"
#include "engine/platform/analytics/AnalyticsEventLog.h"
#include "engine/platform/analytics/AnalyticsSdks.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "game/GameController.h"
#include "game/Level.h"
#include "testing/AppHarness.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirectory.h"

namespace {

using core::NotificationType;
using namespace std::chrono_literals;

constexpr double FRAME = 1.0 / 30;
const std::filesystem::path REPORT = FABULA_BINARY_DIR "/tools/fabula-analytics";

// Each test gets a fresh data folder with the preferences, device and analytics stores pointed at
// it, and a running App on top. The test drives that App by stepping frames and sending
// notifications, and learns how far the game has got from the two counters. The stores are opened
// before the App is built and closed after it is gone.
class ShippedLevelPlayTest : public ::testing::Test {
protected:
    ShippedLevelPlayTest() {
        engine::PlayerPrefs::Open(_data.Path());
        engine::Device::SetDataDirectory(_data.Path());
        engine::AnalyticsSdks::Open(_data.Path());
        fabula_testing::AppHarness::Options options;
        options.beforeBoot = [](engine::Engine& engine) {
            engine::Resources::SetRoot(FABULA_SOURCE_DIR "/content");
            engine.Scenes().SetBuildList({"scenes/Main"});
        };
        _harness = std::make_unique<fabula_testing::AppHarness>(std::move(options));
        // One handler serves both types, and whatever is not ShowView counts as answers offered,
        // so a third type added to this list would need its own counter. Only notifications sent
        // after the harness is built are counted.
        for (auto type : {NotificationType::GameShowAnswers, NotificationType::ShowView})
            _harness->App().Subscribe(type,
                                      {this, "count", [this](NotificationType t, const core::NotificationParamsPtr&) {
                                           ++(t == NotificationType::ShowView ? _views : _answersOffered);
                                       }});
    }
    ~ShippedLevelPlayTest() override {
        // Members are destroyed after this body, so without the reset the App would outlive the
        // stores closed below. When the test has already ended the App, the reset does nothing and
        // the analytics are closed a second time.
        _harness.reset();
        engine::AnalyticsSdks::Close();
        engine::PlayerPrefs::Close();
    }

    // The condition is checked before each step, so one that already holds costs no frame. It is
    // asked once more for the result and must therefore have no side effects. The default 30
    // seconds come to about 900 frames.
    bool StepUntil(const std::function<bool()>& done, double maxSeconds = 30) {
        for (int frame = 0; frame < static_cast<int>(maxSeconds / FRAME) && !done(); ++frame) _harness->Step();
        return done();
    }
    // The division is cut to whole frames and one is added, so the wait is not short: 1.5 seconds
    // make 46 frames.
    void Wait(double seconds) { _harness->Step(static_cast<int>(seconds / FRAME) + 1); }
    // What the game screen does when an answer button is pressed.
    void Answer(int index) {
        _harness->App().Dispatch(NotificationType::GameBlockAnswers);
        _harness->App().Dispatch(NotificationType::GameOnAnswer, core::NotificationParams::Get(index));
    }

    // Declared before the harness, so the folder is removed only after the App is destroyed.
    testsupport::TempDirectory _data{"fabula-shipped-play"};
    std::unique_ptr<fabula_testing::AppHarness> _harness;
    int _answersOffered = 0;
    int _views = 0;
};

// The index of the first right answer of each stage of the current level.
std::vector<int> RightAnswers() {
    std::vector<int> right;
    for (const core::StageData& stage : game::GameController::instance->CurrentLevel()->stages) {
        const auto& answers = stage.answers;
        auto found = std::find_if(answers.begin(), answers.end(), [](const auto& a) { return a.isCorrect; });
        // Answers that go wrong, right give 1. With no right answer this would be the number of
        // answers, an index past the end, so every stage played here must have one.
        right.push_back(static_cast<int>(found - answers.begin()));
    }
    return right;
}

TEST_F(ShippedLevelPlayTest, TheFirstLevelWonWithAnInterstitialLeavesItsEventsAndTheReportCountsThem) {
    ASSERT_TRUE(StepUntil([this] { return _answersOffered == 1; }));
    const std::vector<int> right = RightAnswers();
    // The first stage takes the interstitial branch and the last one the win dialog branch, so a
    // single stage would never reach the second.
    ASSERT_GE(right.size(), 2u);
    core::App::GetSettings()->Get<core::GameSettings>()->firstInterstitialDelay = 0;  // the interstitial is due
    auto& network = dynamic_cast<engine::BuiltInAdNetwork&>(engine::AdMediation::Current());
    for (size_t stage = 0; stage < right.size(); ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        // The count must be exact: 1 before the first answer, which the wait above has already
        // met, then 2 before the second.
        ASSERT_TRUE(StepUntil([&] { return _answersOffered == static_cast<int>(stage) + 1; }));
        // Taken before the answer, so that only a view shown because of it ends the wait for the
        // win dialog.
        const int viewsBefore = _views;
        Answer(right[stage]);
        if (stage == 0) {
            // The first stage done, the "after_level" interstitial covers the game until it is closed.
            ASSERT_TRUE(StepUntil([&] { return network.IsShowingAd(); }));
            Wait(network.Settings().interstitialCloseDelay + 0.5);
            network.Close();
        } else if (stage + 1 == right.size()) {
            ASSERT_TRUE(StepUntil([&] { return _views > viewsBefore; }));  // the win dialog
        }
    }
    ASSERT_TRUE(_harness->Log().Contains("Level Complete"));
    Wait(1.5);  // an outcome waits a second for a click before it is sent
    // The App and then the analytics are shut down before the event file is read, so nothing is
    // still writing to it.
    _harness.reset();
    engine::AnalyticsSdks::Close();

    std::map<std::string, size_t> counts;
    for (const auto& event : engine::AnalyticsEventLog::ReadFile(_data.Path() / engine::AnalyticsSdks::FOLDER /
                                                                 engine::AnalyticsSdks::EVENT_REPORTING_FILE))
        if (!event.name.starts_with("$")) ++counts[event.name];
    const size_t stages = right.size();
    // The whole map is compared, so an extra event or a repeated one fails as surely as a missing
    // one.
    EXPECT_EQ(counts, (std::map<std::string, size_t>{{"level_start", 1},
                                                     {"stage_start", stages},
                                                     {"stage_finish", stages},
                                                     {"level_finish", 1},
                                                     {"video_ads_available", 1},
                                                     {"video_ads_started", 1},
                                                     {"video_ads_watch", 1},
                                                     {"tutorial", 1}}));  // its finish: answered before the hand

    const auto output = _data.Path() / "report.txt";
    ASSERT_EQ(testsupport::ChildProcess::Run(REPORT, {"--data", _data.Path().string()}, output, 60s), 0);
    const std::string report = testsupport::ChildProcess::ReadText(output);
    // Rows are looked up as exact text, so the spaces between columns matter too.
    std::vector<std::string> rows = {"Level0001       1       1     1       0    100.0%",
                                     "after_level  interstitial          1              0        1        1        0"};
    for (size_t stage = 1; stage <= stages; ++stage)
        rows.push_back("Level0001      " + std::to_string(stage) + "        1              100.0%");
    for (const std::string& row : rows) EXPECT_NE(report.find(row), std::string::npos) << row << "\n---\n" << report;
}

}  // namespace
