/*
 * Turns each analytics call into one named event with a parameter list and passes it through
 * Report to the event-reporting SDK. Level and stage events also make Report ask the SDK to send
 * its buffer at once, while tutorial, ad, rating and coin events wait there for a later send.
 * Initialize only sets the user profile and the activated flag; the reporting methods don't check
 * that flag, so they need no particular order after it.
 */
#include "services/analytics/YandexMetricaProvider.h"

#include "engine/base/Format.h"
#include "engine/platform/Device.h"
#include "engine/platform/analytics/AnalyticsSdks.h"

namespace services::analytics {

namespace {

// Named values for Report's last argument, so that a call shows its delivery choice where a bare
// true or false would not.
constexpr bool FLUSH = true;
constexpr bool BUFFERED = false;

// Widens the int explicitly, so the value is stored as a 64-bit integer. The braces accept this
// because every int fits; a type that could lose digits would not compile.
engine::AnalyticsValue Integer(int value) {
    return int64_t{value};
}

// Shared by the three ad events so that their keys and order stay the same. The first three
// arguments are all strings, so a swapped placement and ad type would compile and be reported
// under each other's key.
engine::AnalyticsParameters AdParameters(const std::string& placement, const std::string& adType,
                                         const std::string& result, bool connection) {
    return {{"placement", placement}, {"ad_type", adType}, {"result", result}, {"connection", connection}};
}

}  // namespace

void YandexMetricaProvider::Initialize() {
    StartCoroutine(Activate());
}

// The profile is set before the flag, so IsActivated is true only once the SDK has been given the
// identifier. The co_await also makes this function a coroutine, which StartCoroutine needs.
engine::Routine YandexMetricaProvider::Activate() {
    engine::AnalyticsSdks::EventReporting().SetUserProfileId(engine::Device::UniqueIdentifier());
    _isActivated = true;
    co_await engine::NextFrame();
}

// The event is reported before the buffer is sent, so a flushed event is part of its own send,
// along with buffered events still waiting from earlier. In the other order it would stay behind
// until the next flush.
void YandexMetricaProvider::Report(const std::string& name, const engine::AnalyticsParameters& parameters, bool flush) {
    engine::IEventReportingSdk& sdk = engine::AnalyticsSdks::EventReporting();
    sdk.ReportEvent(name, parameters);
    if (flush) sdk.SendEventsBuffer();
}

void YandexMetricaProvider::LevelStart(const std::string& diff, const std::string& levelName, int levelNumber,
                                       const std::string& startType, int levelCount) {
    Report("level_start",
           {{"level_diff", diff},
            {"level_name", levelName},
            {"level_number", Integer(levelNumber)},
            {"start_type", startType},
            {"level_count", Integer(levelCount)}},
           FLUSH);
}

// Has the fields of level_start plus stage_number, which sits between level_number and start_type.
void YandexMetricaProvider::StageStart(const std::string& diff, const std::string& levelName, int levelNumber,
                                       int stageNumber, const std::string& startType, int levelCount) {
    Report("stage_start",
           {{"level_diff", diff},
            {"level_name", levelName},
            {"level_number", Integer(levelNumber)},
            {"stage_number", Integer(stageNumber)},
            {"start_type", startType},
            {"level_count", Integer(levelCount)}},
           FLUSH);
}

void YandexMetricaProvider::LevelSkip(const std::string& diff, const std::string& levelName) {
    Report("level_skip", {{"level_diff", diff}, {"level_name", levelName}}, FLUSH);
}

// The time is not given by the game's callers: the service's own LevelFinish has no such argument,
// and the service supplies it when it calls the providers.
void YandexMetricaProvider::LevelFinish(const std::string& diff, int time, const std::string& result, int mistakes,
                                        const std::string& levelName, int levelNumber, const std::string& startType,
                                        int hint, int levelCount) {
    Report("level_finish",
           {{"level_diff", diff},
            {"time", Integer(time)},
            {"result", result},
            {"mistakes", Integer(mistakes)},
            {"level_name", levelName},
            {"level_number", Integer(levelNumber)},
            {"start_type", startType},
            {"hint", Integer(hint)},
            {"level_count", Integer(levelCount)}},
           FLUSH);
}

// is_first is sent as the integer 1 or 0, not as a boolean like the ads' connection flag. Changing
// its type would change what reports built on this event receive.
void YandexMetricaProvider::StageFinish(const std::string& diff, int time, const std::string& result, int isFirstPlay,
                                        int mistakes, const std::string& levelName, int levelNumber, int stageNumber,
                                        const std::string& startType, int hint, int levelCount) {
    Report("stage_finish",
           {{"level_diff", diff},
            {"time", Integer(time)},
            {"result", result},
            {"is_first", Integer(isFirstPlay)},
            {"mistakes", Integer(mistakes)},
            {"level_name", levelName},
            {"level_number", Integer(levelNumber)},
            {"stage_number", Integer(stageNumber)},
            {"start_type", startType},
            {"hint", Integer(hint)},
            {"level_count", Integer(levelCount)}},
           FLUSH);
}

void YandexMetricaProvider::LevelErrorSkipFinish(const std::string& levelName, const std::string& reason) {
    Report("level_error_skip", {{"level_name", levelName}, {"reason", reason}}, FLUSH);
}

// The index is padded to two digits and joined to the name: index 3 with name "swipe" gives
// "03_swipe", and index 12 gives "12_swipe". The padding keeps steps up to 99 in order when sorted
// as text.
void YandexMetricaProvider::TutorialStep(const std::string& stepName, int stepIndex) {
    Report("tutorial", {{"step", engine::Format("{0:00}_{1}", stepIndex, stepName)}}, BUFFERED);
}

// Uses the same event name as the steps, so the end of the tutorial is recognised only by the
// value "finish", which has no number in front.
void YandexMetricaProvider::TutorialFinish() {
    Report("tutorial", {{"step", "finish"}}, BUFFERED);
}

void YandexMetricaProvider::VideoAdsWatch(const std::string& placement, const std::string& adType,
                                          const std::string& result, bool connection) {
    Report("video_ads_watch", AdParameters(placement, adType, result, connection), BUFFERED);
}

void YandexMetricaProvider::RateUs(const std::string& showReason, int rateResult) {
    Report("rate_us", {{"show_reason", showReason}, {"rate_result", Integer(rateResult)}}, BUFFERED);
}

// Here the ad type comes before the placement, the reverse of VideoAdsWatch, so the two are
// swapped back when passed to AdParameters.
void YandexMetricaProvider::VideoAdsStared(const std::string& adType, const std::string& placement,
                                           const std::string& result, bool connection) {
    Report("video_ads_started", AdParameters(placement, adType, result, connection), BUFFERED);
}

void YandexMetricaProvider::VideoAdsAvailable(const std::string& adType, const std::string& placement,
                                              const std::string& result, bool connection) {
    Report("video_ads_available", AdParameters(placement, adType, result, connection), BUFFERED);
}

// The event name carries all the information, so the parameter list is empty here and in the two
// methods below.
void YandexMetricaProvider::AddCoinsAfterLevel() {
    Report("add_coins_after_level", {}, BUFFERED);
}

void YandexMetricaProvider::AddContinueLevelFree() {
    Report("add_continue_level_free", {}, BUFFERED);
}

void YandexMetricaProvider::LoseDialogContinueCoins() {
    Report("lose_dialog_continue_coins", {}, BUFFERED);
}

}  // namespace services::analytics
