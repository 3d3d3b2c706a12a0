#include "tests/game/GameTestDoubles.h"

#include "core/Inject.h"
#include "engine/base/Format.h"

namespace game::testing {

namespace {
std::string Args() {
    return {};
}
template <class A, class... Rest>
std::string Args(const A& first, const Rest&... rest) {
    std::string text = engine::Format("{0}", first);
    ((text += ", " + engine::Format("{0}", rest)), ...);
    return text;
}
}  // namespace

#define FABULA_RECORD_CALL(...) calls.push_back(std::string(__func__) + "(" + Args(__VA_ARGS__) + ")")

std::vector<std::string> RecordingAnalytics::CallsOf(std::string_view name) const {
    std::vector<std::string> found;
    for (const std::string& call : calls)
        if (call.starts_with(name) && call.size() > name.size() && call[name.size()] == '(') found.push_back(call);
    return found;
}

engine::Routine RecordingAnalytics::ManualActivate() {
    co_return;
}

void RecordingAnalytics::LevelStart(const std::string& diff, const std::string& levelName, int levelNumber,
                                    const std::string& startType, int levelCount) {
    FABULA_RECORD_CALL(diff, levelName, levelNumber, startType, levelCount);
}

void RecordingAnalytics::StageStart(const std::string& diff, const std::string& levelName, int levelNumber,
                                    int stageNumber, const std::string& startType, int levelCount) {
    FABULA_RECORD_CALL(diff, levelName, levelNumber, stageNumber, startType, levelCount);
}

void RecordingAnalytics::LevelSkip(const std::string& diff, const std::string& levelName) {
    FABULA_RECORD_CALL(diff, levelName);
}

void RecordingAnalytics::LevelFinish(const std::string& diff, const std::string& result, int mistakes,
                                     const std::string& levelName, int levelNumber, const std::string& startType,
                                     int hint, int levelCount) {
    FABULA_RECORD_CALL(diff, result, mistakes, levelName, levelNumber, startType, hint, levelCount);
}

void RecordingAnalytics::StageFinish(const std::string& diff, const std::string& result, int isFirstPlay,
                                     int mistakes, const std::string& levelName, int levelNumber, int stageNumber,
                                     const std::string& startType, int hint, int levelCount) {
    FABULA_RECORD_CALL(diff, result, isFirstPlay, mistakes, levelName, levelNumber, stageNumber, startType, hint,
                       levelCount);
}

void RecordingAnalytics::TutorialStep(const std::string& stepName, int stepIndex) {
    FABULA_RECORD_CALL(stepName, stepIndex);
}

void RecordingAnalytics::TutorialFinish() {
    FABULA_RECORD_CALL();
}

void RecordingAnalytics::VideoAdsWatch(const std::string& source, const std::string& adType,
                                       const std::string& result, int priority) {
    FABULA_RECORD_CALL(source, adType, result, priority);
}

void RecordingAnalytics::LevelCompleteCount(int count) {
    FABULA_RECORD_CALL(count);
}

void RecordingAnalytics::RateUs(const std::string& showReason, int rateResult) {
    FABULA_RECORD_CALL(showReason, rateResult);
}

void RecordingAnalytics::VideoAdsStarted(const std::string& adType, const std::string& placement,
                                         const std::string& result) {
    FABULA_RECORD_CALL(adType, placement, result);
}

void RecordingAnalytics::VideoAdsAvailable(const std::string& adType, const std::string& placement,
                                           const std::string& result) {
    FABULA_RECORD_CALL(adType, placement, result);
}

void RecordingAnalytics::AddCoinsAfterLevel() {
    FABULA_RECORD_CALL();
}

void RecordingAnalytics::AddContinueLevelFree() {
    FABULA_RECORD_CALL();
}

void RecordingAnalytics::LoseDialogContinueCoins() {
    FABULA_RECORD_CALL();
}

bool RecordingAds::ShowVideo(bool rewarded, std::string_view source, const services::ads::RewardCallback&, bool) {
    videos.emplace_back(source);
    return rewarded ? false : videoResult;
}

}  // namespace game::testing

FABULA_INJECTION(game::testing::RecordingAnalytics, {
    inject.Base<core::Service>();
    inject.Alias<services::analytics::IAnalyticsService>();
});
FABULA_INJECTION(game::testing::RecordingAds, {
    inject.Base<core::Service>();
    inject.Alias<services::ads::IAdsService>();
});
