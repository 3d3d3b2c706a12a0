/*
 * Takes the game's reports and passes them to the list of providers that ManualActivate fills. Run
 * has to happen before that can finish: it reads the settings and sets the flag ManualActivate
 * waits for. Level and stage starts store a time that the matching finish reads. Outcomes of ads
 * other than banners are held back: VideoAdsWatch stores the best one so far,
 * VideoAdsWatchWithDelay or SetIgnoreWatch ends the wait, and SendWatch forwards it. The
 * connectivity check runs on its own and feeds the flag that ad reports carry.
 */
#include "services/analytics/AnalyticsService.h"

#include <cmath>

#include "core/AnalyticsSubsystem.h"
#include "core/ServiceCatalogue.h"
#include "engine/platform/WebRequest.h"
#include "engine/platform/analytics/AnalyticsSdks.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "services/analytics/AppsFlyerProvider.h"
#include "services/analytics/FireBaseProvider.h"
#include "services/analytics/YandexMetricaProvider.h"
#include "utils/TextForm.h"

namespace services::analytics {

namespace {

float RunningTime() {
    return static_cast<float>(engine::Engine::Current().GetTime().GameTime());
}

}  // namespace

void AnalyticsService::Run() {
    core::Service::Run();
    LoadSettings();
    // Set last, so that ManualActivate cannot pass its wait while _settings is still null.
    _canActivate = true;
}

void AnalyticsService::LoadSettings() {
    const std::string file = std::string(AnalyticsSettings::RESOURCE_PATH) + ".json";
    _settings = engine::Resources::Load<AnalyticsSettings>(AnalyticsSettings::RESOURCE_PATH);
    if (!_settings) {
        // A file that is there but cannot be read is told by what is wrong with it, in the loader's words,
        // which quote no value of an asset holding keys.
        const auto* failure =
            engine::Resources::FindFailure(engine::TypeId::Of<AnalyticsSettings>(), AnalyticsSettings::RESOURCE_PATH);
        LogError("{0}; attribution and the connectivity check stay off",
                 failure ? failure->reasons.front() : file + " is missing");
        // Default settings stand in, so later reads of _settings need no null test; both
        // configured flags keep their initial false.
        _settings = std::make_shared<AnalyticsSettings>();
        return;
    }
    // Holds until a value fails. The loop goes on after a failure, so two malformed values give
    // two log lines, though one is enough to turn attribution off. The address is judged
    // separately below.
    _attributionConfigured = true;
    for (auto problem :
         {utils::TextForm::LETTERS_AND_DIGITS_22.Problem("attributionDevKey", _settings->attributionDevKey),
          utils::TextForm::DIGITS_10.Problem("attributionAppId", _settings->attributionAppId)}) {
        if (!problem) continue;
        LogError("{0}: {1}; attribution stays off", file, *problem);
        _attributionConfigured = false;
    }
    _connectivityCheckConfigured = engine::WebRequest::IsWebAddress(_settings->connectivityCheckUrl);
    if (!_connectivityCheckConfigured)
        LogError("{0}: connectivityCheckUrl is not an http or https address; the connectivity check stays off", file);
}

// May be started before Run, since it checks _canActivate once a frame. Reports made before the
// list is filled are not kept for later; they reach only receivers already added through
// AddProvider.
engine::Routine AnalyticsService::ManualActivate() {
    while (!_canActivate) co_await engine::NextFrame();
    engine::AnalyticsSdks::EventReporting().Activate();
    engine::GameObject* object = GetGameObject();
    auto* appsFlyer = object->AddComponent<AppsFlyerProvider>();
    // Done before the Initialize calls below. Without valid values the provider is still created
    // and listed, so it receives reports like the others.
    if (_attributionConfigured) appsFlyer->Configure(_settings->attributionDevKey, _settings->attributionAppId);
    _providers = {appsFlyer, object->AddComponent<FireBaseProvider>(), object->AddComponent<YandexMetricaProvider>()};
    for (IAnalyticsProvider* provider : _providers) provider->Initialize();
    StartCoroutine(CheckConnectivity());
}

engine::Routine AnalyticsService::CheckConnectivity() {
    isInternet = false;
    if (_connectivityCheckConfigured) {
        engine::WebRequest request(_settings->connectivityCheckUrl, CONNECTIVITY_TIMEOUT);
        while (!request.Poll()) co_await engine::NextFrame();
        isInternet = request.Succeeded();
    }
    // Set even when the request failed or no address was configured: it says that the check is
    // over, while isInternet says how it went.
    _connectivityChecked = true;
}

// For example, 12.5 s gives 12 and 13.5 s gives 14.
int AnalyticsService::SecondsSince(float start) {
    // The default rounding mode sends halves to the even number.
    return static_cast<int>(std::nearbyint(RunningTime() - start));
}

void AnalyticsService::LevelStart(const std::string& diff, const std::string& levelName, int levelNumber,
                                  const std::string& startType, int levelCount) {
    _levelStartTime = RunningTime();
    Log("LevelStart {0}", levelName);
    Forward([&](IAnalyticsProvider& p) { p.LevelStart(diff, levelName, levelNumber, startType, levelCount); });
}

void AnalyticsService::StageStart(const std::string& diff, const std::string& levelName, int levelNumber,
                                  int stageNumber, const std::string& startType, int levelCount) {
    _stageStartTime = RunningTime();
    Log("LevelStart {0}", levelName);
    Forward(
        [&](IAnalyticsProvider& p) { p.StageStart(diff, levelName, levelNumber, stageNumber, startType, levelCount); });
}

void AnalyticsService::LevelSkip(const std::string& diff, const std::string& levelName) {
    Log("LevelSkip {0}", levelName);
    Forward([&](IAnalyticsProvider& p) { p.LevelSkip(diff, levelName); });
}

void AnalyticsService::LevelFinish(const std::string& diff, const std::string& result, int mistakes,
                                   const std::string& levelName, int levelNumber, const std::string& startType,
                                   int hint, int levelCount) {
    // Measured once before forwarding, so every provider gets the same number. With no earlier
    // LevelStart the stored start is 0, and the result counts from the beginning of running time.
    const int time = SecondsSince(_levelStartTime);
    Log("LevelFinish {0}", levelName);
    Forward([&](IAnalyticsProvider& p) {
        p.LevelFinish(diff, time, result, mistakes, levelName, levelNumber, startType, hint, levelCount);
    });
}

void AnalyticsService::StageFinish(const std::string& diff, const std::string& result, int isFirstPlay, int mistakes,
                                   const std::string& levelName, int levelNumber, int stageNumber,
                                   const std::string& startType, int hint, int levelCount) {
    // Stages have a start time of their own, so a stage beginning inside a level leaves the
    // level's measurement alone.
    const int time = SecondsSince(_stageStartTime);
    Log("LevelFinish {0}", levelName);
    Forward([&](IAnalyticsProvider& p) {
        p.StageFinish(diff, time, result, isFirstPlay, mistakes, levelName, levelNumber, stageNumber, startType, hint,
                      levelCount);
    });
}

void AnalyticsService::LevelErrorSkipFinish(const std::string& levelName, const std::string& reason) {
    Log("LevelErrorSkip {0}", levelName);
    Forward([&](IAnalyticsProvider& p) { p.LevelErrorSkipFinish(levelName, reason); });
}

void AnalyticsService::TutorialStep(const std::string& stepName, int stepIndex) {
    Forward([&](IAnalyticsProvider& p) { p.TutorialStep(stepName, stepIndex); });
}

void AnalyticsService::TutorialFinish() {
    Forward([](IAnalyticsProvider& p) { p.TutorialFinish(); });
}

void AnalyticsService::VideoAdsWatch(const std::string& source, const std::string& adType, const std::string& result,
                                     int priority) {
    // Returns before the shared fields are touched, so a banner report cannot overwrite another
    // ad's waiting outcome.
    if (adType == "banner") {
        Log("BannerAdsWatch {0} {1} {2}", source, adType, result);
        Forward([&](IAnalyticsProvider& p) { p.VideoAdsWatch(source, adType, result, isInternet); });
        return;
    }
    // Only a strictly higher priority replaces a waiting outcome, so of two equal ones the first
    // is kept. A watch (1) followed by a click (3) ends as the click; the other way round, 3 >= 1
    // drops the watch.
    if (_ignoreWatch || _priority >= priority) return;
    _source = source;
    _adType = adType;
    _result = result;
    _priority = priority;
    // A replacement made during the wait uses the coroutine already running, so the delay counts
    // from the first outcome and a single send follows.
    if (!engine::Engine::Current().Routines().IsRunning(_videoAdsWatchRoutine))
        _videoAdsWatchRoutine = StartCoroutine(VideoAdsWatchWithDelay());
}

// A new ad is on screen: the outcome still waiting belongs to the one before, which is over, so it is
// sent now instead of being superseded by the new ad's click or dropped by the guard its own send raises.
void AnalyticsService::SetIgnoreWatch(bool ignoreWatch) {
    if (!ignoreWatch && _priority > 0) {
        // Stopped before the send; otherwise the coroutine would wake later and send a second
        // time.
        StopCoroutine(_videoAdsWatchRoutine);
        _videoAdsWatchRoutine = {};
        SendWatch();
    }
    // Has to follow SendWatch, which raises the flag itself; in the other order the new ad's
    // outcomes would be dropped. Passing true leaves a waiting outcome for the coroutine to send.
    _ignoreWatch = ignoreWatch;
}

// A click ends the wait early, as the ads service reports nothing of higher priority. If the click
// is the first outcome the loop is skipped; if it arrives during the wait, it is sent when the
// coroutine next resumes.
engine::Routine AnalyticsService::VideoAdsWatchWithDelay() {
    float timer = WATCH_DELAY;
    while (timer > 0 && _priority < CLICK_PRIORITY) {
        timer -= engine::Engine::Current().GetTime().DeltaTime();
        co_await engine::NextFrame();
    }
    _videoAdsWatchRoutine = {};
    SendWatch();
}

void AnalyticsService::SendWatch() {
    Log("VideoAdsWatchWithDelay {0} {1} {2}", _source, _adType, _result);
    _ignoreWatch = true;
    Forward([this](IAnalyticsProvider& p) { p.VideoAdsWatch(_source, _adType, _result, isInternet); });
    // Zero means that nothing is waiting. Left at its old value, it would make the next
    // SetIgnoreWatch(false) send this outcome again and VideoAdsWatch refuse a new one of equal
    // priority.
    _priority = 0;
}

void AnalyticsService::LevelCompleteCount(int count) {
    // The test is for equality, so 10 is forwarded, 11 is not, and a count that jumps from 9 to 11
    // reports nothing.
    if (count != 5 && count != 10 && count != 20 && count != 30) return;
    Forward([count](IAnalyticsProvider& p) { p.LevelCompleteCount(count); });
}

void AnalyticsService::RateUs(const std::string& showReason, int rateResult) {
    Forward([&](IAnalyticsProvider& p) { p.RateUs(showReason, rateResult); });
}

void AnalyticsService::VideoAdsStarted(const std::string& adType, const std::string& placement,
                                       const std::string& result) {
    Forward([&](IAnalyticsProvider& p) { p.VideoAdsStared(adType, placement, result, isInternet); });
}

void AnalyticsService::VideoAdsAvailable(const std::string& adType, const std::string& placement,
                                         const std::string& result) {
    Forward([&](IAnalyticsProvider& p) { p.VideoAdsAvailable(adType, placement, result, isInternet); });
}

void AnalyticsService::AddCoinsAfterLevel() {
    Forward([](IAnalyticsProvider& p) { p.AddCoinsAfterLevel(); });
}

void AnalyticsService::AddContinueLevelFree() {
    Forward([](IAnalyticsProvider& p) { p.AddContinueLevelFree(); });
}

void AnalyticsService::LoseDialogContinueCoins() {
    Forward([](IAnalyticsProvider& p) { p.LoseDialogContinueCoins(); });
}

}  // namespace services::analytics

FABULA_RECORD(services::analytics::AnalyticsSettings, {
    field("attributionDevKey", &services::analytics::AnalyticsSettings::attributionDevKey).Secret();
    field("attributionAppId", &services::analytics::AnalyticsSettings::attributionAppId).Secret();
    field("connectivityCheckUrl", &services::analytics::AnalyticsSettings::connectivityCheckUrl);
});

// The alias lets classes that inject IAnalyticsService, as AdsService does, receive this service
// without naming its class.
FABULA_INJECTION(services::analytics::AnalyticsService, {
    inject.Base<core::Service>();
    inject.Alias<services::analytics::IAnalyticsService>();
});

// Created by its subsystem in place 1 of its services.
FABULA_SERVICE(core::AnalyticsSubsystem, 1, services::analytics::AnalyticsService);
