// The shipped game's first level played to its win in the running App, as
// the game screen's answer buttons would play it, with an interstitial after
// its first stage: the event logs in the data folder then hold the whole
// level, and the report tool counts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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
#include "testing/AppHarness.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirectory.h"

namespace {

using core::NotificationType;
using namespace std::chrono_literals;

constexpr double FRAME = 1.0 / 30;
const std::filesystem::path REPORT = FABULA_BINARY_DIR "/tools/fabula-analytics";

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
        for (auto type : {NotificationType::GameShowAnswers, NotificationType::ShowView})
            _harness->App().Subscribe(type,
                                      {this, "count", [this](NotificationType t, const core::NotificationParamsPtr&) {
                                           ++(t == NotificationType::ShowView ? _views : _answersOffered);
                                       }});
    }
    ~ShippedLevelPlayTest() override {
        _harness.reset();
        engine::AnalyticsSdks::Close();
        engine::PlayerPrefs::Close();
    }

    bool StepUntil(const std::function<bool()>& done, double maxSeconds = 30) {
        for (int frame = 0; frame < static_cast<int>(maxSeconds / FRAME) && !done(); ++frame) _harness->Step();
        return done();
    }
    void Wait(double seconds) { _harness->Step(static_cast<int>(seconds / FRAME) + 1); }
    // What the game screen does when an answer button is pressed.
    void Answer(int index) {
        _harness->App().Dispatch(NotificationType::GameBlockAnswers);
        _harness->App().Dispatch(NotificationType::GameOnAnswer, core::NotificationParams::Get(index));
    }

    testsupport::TempDirectory _data{"fabula-shipped-play"};
    std::unique_ptr<fabula_testing::AppHarness> _harness;
    int _answersOffered = 0;
    int _views = 0;
};

TEST_F(ShippedLevelPlayTest, TheFirstLevelWonWithAnInterstitialLeavesItsEventsAndTheReportCountsThem) {
    ASSERT_TRUE(StepUntil([this] { return _answersOffered == 1; }));
    core::App::GetSettings()->Get<core::GameSettings>()->firstInterstitialDelay = 0;  // the interstitial is due
    Answer(0);
    auto& network = dynamic_cast<engine::BuiltInAdNetwork&>(engine::AdMediation::Current());
    ASSERT_TRUE(StepUntil([&] { return network.IsShowingAd(); }));
    Wait(network.Settings().interstitialCloseDelay + 0.5);
    network.Close();
    ASSERT_TRUE(StepUntil([this] { return _answersOffered == 2; }));
    const int viewsBefore = _views;
    Answer(1);
    ASSERT_TRUE(StepUntil([&] { return _views > viewsBefore; }));  // the win dialog
    ASSERT_TRUE(_harness->Log().Contains("Level Complete"));
    Wait(1.5);  // the interstitial's outcome is sent after its second of grace
    _harness.reset();
    engine::AnalyticsSdks::Close();

    std::vector<std::string> names;
    for (const auto& event : engine::AnalyticsEventLog::ReadFile(_data.Path() / engine::AnalyticsSdks::FOLDER /
                                                                 engine::AnalyticsSdks::EVENT_REPORTING_FILE))
        if (!event.name.starts_with("$")) names.push_back(event.name);
    EXPECT_EQ(names, (std::vector<std::string>{"level_start", "stage_start", "stage_finish", "video_ads_available",
                                               "video_ads_started", "video_ads_watch", "stage_start", "stage_finish",
                                               "level_finish"}));

    const auto output = _data.Path() / "report.txt";
    ASSERT_EQ(testsupport::ChildProcess::Run(REPORT, {"--data", _data.Path().string()}, output, 60s), 0);
    const std::string report = testsupport::ChildProcess::ReadText(output);
    for (const char* row : {
             "Level0001       1       1     1       0    100.0%",
             "Level0001      1        1              100.0%",
             "Level0001      2        1              100.0%",
             "after_level  interstitial          1              0        1        1        0",
         })
        EXPECT_NE(report.find(row), std::string::npos) << row << "\n---\n" << report;
}

}  // namespace
