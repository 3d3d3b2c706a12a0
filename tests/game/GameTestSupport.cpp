/*
 * Boots the whole game against a temporary content folder and preferences store, then drives it
 * frame by frame from a test. Launch tears down the previous run, prepares content, preferences
 * and device state, and builds the harness; Start goes on until the game controller exists and
 * adds the recording analytics provider. From there a test dispatches notifications and steps
 * until a condition, a log line or a notification turns up. The notification log holds each
 * dispatch as text, which is what the waiting and the assertions compare.
 */
#include "tests/game/GameTestSupport.h"

#include <algorithm>

#include "core/NotificationType.h"
#include "core/ViewName.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Renderer.h"
#include "services/analytics/AnalyticsService.h"
#include "tests/support/AdTestSupport.h"

namespace game::testing {

namespace {
// Tries the known parameter kinds in turn and falls back to the bare type name, so a payload it
// doesn't recognise is still logged. A list of two answers sent with GameShowAnswers reads
// "GameShowAnswers(2 answers)".
std::string Describe(core::NotificationType type, const core::NotificationParamsPtr& params) {
    std::string text(core::NotificationTypeName(type));
    if (!params) return text;
    if (auto* show = dynamic_cast<const core::ShowViewNotificationParams*>(params.get()))
        return text + "(" + std::string(core::ViewNameText(show->ViewName)) + ")";
    if (auto* close = dynamic_cast<const core::CloseViewNotificationParams*>(params.get()))
        return text + "(" + std::string(core::ViewNameText(close->ViewName)) + ")";
    if (auto value = params->DataAs<int32_t>()) return text + "(" + std::to_string(*value) + ")";
    if (auto* answers = params->DataAs<std::vector<core::StageAnswerData>>())
        return text + "(" + std::to_string(answers->size()) + " answers)";
    return text;
}
}  // namespace

void NotificationLog::Attach(core::App& app) {
    // Covers the values from 1 up to and including GameStartLevelAtIndex. A type numbered above
    // that is not logged until this bound moves.
    for (int32_t type = 1; type <= static_cast<int32_t>(core::NotificationType::GameStartLevelAtIndex); ++type)
        app.Subscribe(static_cast<core::NotificationType>(type),
                      {this, "log", [this](core::NotificationType t, const core::NotificationParamsPtr& p) {
                           entries.push_back(Describe(t, p));
                       }});
}

bool NotificationLog::Contains(const std::string& entry) const {
    return Count(entry) > 0;
}

size_t NotificationLog::Count(const std::string& entry) const {
    return static_cast<size_t>(std::count(entries.begin(), entries.end(), entry));
}

// The result starts with the first match itself and runs to the end; when the entry never
// occurred, the whole log comes back.
std::vector<std::string> NotificationLog::From(const std::string& from) const {
    auto first = std::find(entries.begin(), entries.end(), from);
    return first == entries.end() ? entries : std::vector<std::string>(first, entries.end());
}

// Pairs each path inside the content folder with the real one behind it. `shippedLevels` switches
// levels, skeletons, localization and game settings together, so that they come from the same set;
// `catalogue` then has no effect.
ContentLinks GameContent(const std::string& catalogue, bool shippedLevels) {
    ContentLinks links;
    for (const char* shipped : {"ui", "scenes", "images", "fonts", "audio", "animations", "effects", "scenes.json"})
        links.emplace_back(shipped, SHIPPED / shipped);
    const std::filesystem::path& levels = shippedLevels ? SHIPPED : DATA;
    for (const char* own : {"Levels", "skeletons", "localization"}) links.emplace_back(own, levels / own);
    links.emplace_back("views", DATA / "views");
    links.emplace_back("settings/UiSystemSettings.json", DATA / "settings/UiSystemSettings.json");
    links.emplace_back("settings/GameAudioSettings.json", DATA / "settings/GameAudioSettings.json");
    links.emplace_back("settings/GameSettings.json",
                       shippedLevels ? SHIPPED / "settings/GameSettings.json" : DATA / catalogue);
    links.emplace_back("settings/AdsSettings.json", SHIPPED / "settings/AdsSettings.json");
    links.emplace_back("settings/AnalyticsSettings.json", SHIPPED / "settings/AnalyticsSettings.json");  // offline
    links.emplace_back("settings/TutorialSettings.json", SHIPPED / "settings/TutorialSettings.json");
    return links;
}

GameTest::~GameTest() {
    Stop();
}

// The harness goes first, while the preferences, content and log its app may use still exist. The
// store is closed before its directory is released. Repeated calls are harmless: the store is
// closed only while `_data` is set, which lets Launch and the destructor both call this.
void GameTest::Stop() {
    _harness.reset();
    testsupport::WallClockFromTheSystem();
    if (_data) engine::PlayerPrefs::Close();
    _data.reset();
    _content.reset();
    _notifications.entries.clear();
    engine::Device::SetSafeArea({});
}

void GameTest::Launch(Boot boot) {
    Stop();
    _content = std::make_unique<ContentFolder>(
        boot.content ? *boot.content : GameContent(boot.catalogue, boot.shippedLevels), boot.adNetwork);
    _data = std::make_unique<testsupport::TempDirectory>("fabula-game-data");
    engine::PlayerPrefs::Open(_data->Path());
    engine::PlayerPrefs::SetString("Language", boot.language);
    // The seed runs with the store open and the language already written, so it can override
    // either, and before the harness exists, so the game starts from the seeded values.
    if (boot.seed) boot.seed();
    if (boot.reopenStore) boot.reopenStore(_data->Path());

    fabula_testing::AppHarness::Options options;
    engine::Device::SetSafeArea(boot.safeArea);
    options.beforeBoot = [this, width = boot.width, height = boot.height, draw = boot.draw](engine::Engine& engine) {
        engine::Resources::SetRoot(_content->Path());
        engine.Scenes().SetBuildList({"scenes/Main"});
        testsupport::WallClockFollows(engine);  // the ads' pacing reads the wall clock
        // A width of zero or less skips opening the renderer here.
        if (width > 0) {
            ASSERT_TRUE(engine.Extension<engine::Renderer>().Open(
                draw ? engine::RenderMode::Offscreen : engine::RenderMode::Headless, width, height));
        }
    };
    _harness = std::make_unique<fabula_testing::AppHarness>(std::move(options));
    // Subscribed once the harness is built, so notifications sent during its construction are not
    // in the log.
    _notifications.Attach(Harness().App());
    _analytics.calls.clear();
}

void GameTest::Start(Boot boot) {
    Launch(std::move(boot));
    ASSERT_TRUE(StepUntil([] { return GameController::instance != nullptr; }));
    // The ads service started the providers when it ran; from now on the recording one hears it all too.
    auto& analytics =
        dynamic_cast<services::analytics::AnalyticsService&>(*core::App::Get<services::analytics::IAnalyticsService>());
    ASSERT_EQ(analytics.Providers().size(), 3u);
    analytics.AddProvider(&_analytics);
}

services::ads::AdsService& GameTest::Ads() {
    return dynamic_cast<services::ads::AdsService&>(*core::App::Get<services::ads::IAdsService>());
}

engine::BuiltInAdNetwork& GameTest::AdNetwork() {
    return dynamic_cast<engine::BuiltInAdNetwork&>(engine::AdMediation::Current());
}

// Reads the placements back from the info log, in order: a message going on with "after_level |
// ..." after the prefix yields "after_level". Without a " |" the rest of the line is taken. The
// prefix has to match the service's wording exactly.
std::vector<std::string> GameTest::AdsAsked() {
    const std::string prefix = "[services::ads::AdsService] ADS -> Try show video: ";
    std::vector<std::string> placements;
    for (const std::string& line : Log().Messages(engine::LogLevel::Info))
        if (line.starts_with(prefix)) placements.push_back(line.substr(prefix.size(), line.find(" |") - prefix.size()));
    return placements;
}

bool GameTest::StepUntilAdsLoaded() {
    return StepUntil([this] { return Ads().IsRewardVideoReady() && Ads().IsInterstitialReady(); });
}

void GameTest::StartAtFirstAnswers(Boot boot) {
    Start(std::move(boot));
    ASSERT_TRUE(StepUntilNotified("GameShowAnswers(2 answers)"));
}

// Checks before each step, so a condition that already holds costs no frame, and once more after
// the last one. The limit is game frames, not real time: maxSeconds / FRAME is cut to a whole
// number, and a limit below one frame only checks.
bool GameTest::StepUntil(const std::function<bool()>& done, double maxSeconds) {
    for (int frame = 0; frame < static_cast<int>(maxSeconds / FRAME); ++frame) {
        if (done()) return true;
        Step();
    }
    return done();
}

bool GameTest::StepUntilLogged(const std::string& text, double maxSeconds) {
    // Counting first means only a new line ends the wait: with two matches already logged, it
    // waits for a third.
    size_t before = Log().CountContaining(text);
    return StepUntil([&] { return Log().CountContaining(text) > before; }, maxSeconds);
}

bool GameTest::StepUntilNotified(const std::string& entry, double maxSeconds) {
    // An entry logged before this call doesn't count, so trigger the event after the wait begins
    // or check Contains instead.
    size_t before = _notifications.Count(entry);
    return StepUntil([&] { return _notifications.Count(entry) > before; }, maxSeconds);
}

void GameTest::Dispatch(core::NotificationType type, const core::NotificationParamsPtr& params) {
    Harness().App().Dispatch(type, params);
}

// Sends the block before the answer, and the index travels as the parameter of the second
// notification only.
void GameTest::Answer(int index) {
    Dispatch(core::NotificationType::GameBlockAnswers);
    Dispatch(core::NotificationType::GameOnAnswer, core::NotificationParams::Get(index));
}

}  // namespace game::testing
