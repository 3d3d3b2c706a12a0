/*
 * Drives the game from the main menu through levels and stages to the win and lose dialogs,
 * reacting to notifications and to callbacks from the current level. LoadLevel covers the screen,
 * StartLoadingLevel swaps the old level for one from CreateLevel, and StartLevel sets it going. An
 * answer passes through OnAnswerHandler to the level, whose completion callback leads to
 * SetStageComplete or Lose. _levelIndex is the level to play and _loadedLevelIndex the one that
 * was built; after a win they differ until the next load or restart. Calls that cross the shroud
 * finish later, so they hold the controller by Ref.
 */
#include "game/GameController.h"

#include <stdexcept>
#include <vector>

#include "core/GameSettings.h"
#include "core/IDelayedCallService.h"
#include "core/NotificationParams.h"
#include "core/StageAnswerData.h"
#include "engine/base/Log.h"
#include "engine/platform/Haptics.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/runtime/Routine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/Level.h"
#include "game/LevelCheck.h"
#include "game/LevelShroud.h"
#include "services/ads/IAdsService.h"
#include "services/analytics/IAnalyticsService.h"
#include "services/audio/ISoundService.h"
#include "services/player/IGameOptionsService.h"
#include "services/player/IPlayerDataService.h"
#include "ui/IDialogsService.h"
#include "ui/ShownViews.h"
#include "utils/DateTime.h"
#include "utils/TransformExtensions.h"

namespace game {

GameController* GameController::instance = nullptr;
// A one-time pass: StartLevel skips its interstitial when this is true and turns it off. It begins
// as true, so the first level started shows no ad beforehand.
bool GameController::notPlayAdsBeforeLevel = true;

using core::NotificationParams;
using core::NotificationType;
using core::ViewCreationOptions;
using core::ViewName;

// The subscriptions come before `instance` and Publish, so code that reaches the controller
// through either finds it already listening. A second controller would take over `instance`
// without a check.
void GameController::OnAppInitialized() {
    Subscribe(NotificationType::StartGameFromMainMenu, {this, &GameController::StartGameFromMainMenuHandler});
    Subscribe(NotificationType::GameOnAnswer, {this, &GameController::OnAnswerHandler});
    Subscribe(NotificationType::GameNextLevel, {this, &GameController::GameNextLevelHandler});
    Subscribe(NotificationType::GameShowMainMenu, {this, &GameController::GameGoToMainMenuHandler});
    Subscribe(NotificationType::GameReplayLevel, {this, &GameController::GameReplayLevelHandler});
    Subscribe(NotificationType::GameRepeatLevel, {this, &GameController::GameRepeatLevelHandler});
    Subscribe(NotificationType::GameContinueLevel, {this, &GameController::GameContinueLevelHandler});
    Subscribe(NotificationType::GameStartLevelAtIndex, {this, &GameController::GameStartLevelNumberHandler});
    instance = this;
    Publish(this);
}

void GameController::OnDestroy() {
    DIBehaviour::OnDestroy();
    // An older controller destroyed after a newer one has taken over must not clear the newer
    // one's pointer. The ad flag is static and outlives the object, so it goes back to its
    // starting value here.
    if (instance == this) {
        instance = nullptr;
        notPlayAdsBeforeLevel = true;
    }
    Withdraw(this);
}

// A new player (or one who never passed the first level) starts in the first level, everyone else in the menu.
void GameController::Start() {
    // Without a player data service the index is 0, the same as for a new player. ShowMainMenu
    // also loads a level, but with `start` false, so it waits behind the menu.
    _levelIndex = _playerDataService ? _playerDataService->GetLastLevelIndex() : 0;
    if (_levelIndex != 0)
        ShowMainMenu();
    else
        LoadLevel(0, true, true);
}

// Each owner has one bit, so pausing twice is undone by one ResumeGame from the same owner, and a
// resume never clears a bit that belongs to another owner.
void GameController::PauseGame(core::PauseOwner owner) {
    _pauseOwners.set(static_cast<size_t>(owner));
    ApplyPause();
}

void GameController::ResumeGame(core::PauseOwner owner) {
    _pauseOwners.reset(static_cast<size_t>(owner));
    ApplyPause();
}

// With no level loaded the owner bits are still kept. StartLevel calls this again, which brings a
// pause requested in the meantime to the level that has just started.
void GameController::ApplyPause() {
    Level* level = CurrentLevel();
    if (!level) return;
    if (IsGamePaused())
        level->PauseGame();
    else
        level->ResumeGame();
}

// Goes straight to the level and records no pause owner, so ApplyPause knows nothing of it. Used
// around shroud transitions rather than for pausing the game.
void GameController::PauseAnimations() {
    if (Level* level = CurrentLevel()) level->PauseAnimation();
}

void GameController::ResumeAnimations() {
    if (Level* level = CurrentLevel()) level->ResumeAnimation();
}

// The maximum is itself a valid index: with a maximum of 9, index 9 is the last level. Without
// settings no level counts as the last.
bool GameController::IsLastLevel() const {
    return _gameSettings && _levelIndex >= _gameSettings->GetLevelsMaxIndex();
}

bool GameController::IsFirstStage() const {
    Level* level = CurrentLevel();
    return level && level->currentStageIndex == 0;
}

// Follows _levelIndex, not the level on screen. Once a win has moved the index on, this names the
// next level, so reports about the finished one have to be sent before that.
std::string GameController::LevelName() const {
    return _gameSettings ? _gameSettings->GetLevelNameByIndex(_levelIndex) : core::GameSettings::GetLevelName(0);
}

// 0 means either the first stage or no level at all; IsFirstStage tells the two apart.
int32_t GameController::StageIndex() const {
    Level* level = CurrentLevel();
    return level ? level->currentStageIndex : 0;
}

int32_t GameController::LevelsRunCount() {
    return _playerDataService ? _playerDataService->LevelsRunCount() : 0;
}

// The view manager raises its configuration errors (a view without a template); the game goes on without the view.
void GameController::ShowView(ViewName viewName, ViewCreationOptions options) {
    try {
        Dispatch(NotificationType::ShowView, core::ShowViewNotificationParams::Get(viewName, options));
    } catch (const std::exception& error) {
        engine::Log::Error("GameController: the view {0} could not be shown: {1}", core::ViewNameText(viewName),
                           error.what());
    }
}

void GameController::CloseView(ViewName viewName) {
    try {
        Dispatch(NotificationType::CloseView, core::CloseViewNotificationParams::Get(viewName, false));
    } catch (const std::exception& error) {
        engine::Log::Error("GameController: the view {0} could not be closed: {1}", core::ViewNameText(viewName),
                           error.what());
    }
}

// True when the ads service reports that it started a video. SetStageComplete and Lose use the
// result to decide whether to wait AFTER_AD_DELAY before opening their dialog.
bool GameController::ShowInterstitial(const char* source) {
    return _adsService && _adsService->ShowVideo(false, source, {}, false);
}

void GameController::ShowBanner() {
    if (_adsService) _adsService->ShowBanner();
}

void GameController::DestroyBubbles() {
    if (bubbleContainer) utils::TransformExtensions::ClearChilds(bubbleContainer.Get());
}

// Runs `then` while the shroud covers the screen, and hands `whenOut` to its Hide. With no shroud
// both run in turn before this method returns.
void GameController::BehindShroud(std::function<void()> then, std::function<void()> whenOut) {
    // The shroud may call back after the controller has been destroyed. The check in `run`
    // protects `then`, so callers may capture a plain `this` there. `whenOut` is called by the
    // shroud itself with no such check, so it must hold its own Ref or touch no member.
    engine::Ref<GameController> self(this);
    auto hide = [self, whenOut = std::move(whenOut)] {
        GameController* controller = self.Get();
        if (!controller) return;
        if (LevelShroud* shroud = controller->levelShroud.Get())
            shroud->Hide(whenOut);
        else if (whenOut)
            whenOut();
    };
    auto run = [self, then = std::move(then), hide = std::move(hide)] {
        if (!self) return;
        then();
        hide();
    };
    if (LevelShroud* shroud = levelShroud.Get())
        shroud->Show(std::move(run));
    else
        run();
}

void GameController::ShowMainMenu() {
    DestroyBubbles();
    CloseView(ViewName::GameScreen);
    ShowView(ViewName::MainMenuDialog, ViewCreationOptions::NoShroud);
    // Read again from the saved progress, because the player may have been on another level chosen
    // by its index.
    _levelIndex = _playerDataService ? _playerDataService->GetLastLevelIndex() : 0;
    LoadLevel(_levelIndex, true, false);
}

// A level that cannot be built leaves the player in the menu, with no level behind it.
void GameController::ShowMainMenuWithoutLevel() {
    DestroyBubbles();
    // ShowMainMenu may already have closed the game screen and opened the menu before the load
    // failed, so both are checked first to avoid doing it twice.
    if (_dialogsService && _dialogsService->GetOpenedDialogByName(ViewName::GameScreen))
        CloseView(ViewName::GameScreen);
    if (!_dialogsService || !_dialogsService->GetOpenedDialogByName(ViewName::MainMenuDialog))
        ShowView(ViewName::MainMenuDialog, ViewCreationOptions::NoShroud);
    // StartLoadingLevel returns early on failure and never reaches its own Hide; without this call
    // the shroud would stay over the menu.
    if (LevelShroud* shroud = levelShroud.Get()) shroud->Hide();
}

// `instant` covers the screen and loads within this call. Otherwise loading waits for the shroud's
// callback, and until then CurrentLevel is still the old level. `start` tells whether play begins
// once the shroud is out or the level just stands ready.
void GameController::LoadLevel(int32_t levelIndex, bool instant, bool start) {
    LevelShroud* shroud = levelShroud.Get();
    if (!shroud) {
        StartLoadingLevel(levelIndex, start);
        return;
    }
    if (instant) {
        shroud->ShowInstant();
        StartLoadingLevel(levelIndex, start);
        return;
    }
    engine::Ref<GameController> self(this);
    shroud->Show([self, levelIndex, start] {
        if (GameController* controller = self.Get()) controller->StartLoadingLevel(levelIndex, start);
    });
}

void GameController::StartLoadingLevel(int32_t levelIndex, bool start) {
    if (Level* old = CurrentLevel()) {
        // Destroyed at once rather than at a later point, so that the old level no longer holds
        // its assets when UnloadUnused looks for unused ones. This also happens before the new
        // level is loaded, so the two need not be in memory together.
        engine::DestroyImmediate(old->GetGameObject());
        _currentLevel.Reset();
        // Twice, as assets released by the first pass may hold others.
        engine::Resources::UnloadUnused();
        engine::Resources::UnloadUnused();
    }
    Level* level = CreateLevel(levelIndex);
    // On failure _currentLevel is already empty and _loadedLevelIndex keeps its former value.
    // Handlers therefore have to check CurrentLevel before they use it.
    if (!level) {
        ShowMainMenuWithoutLevel();
        return;
    }
    _currentLevel = level;
    _loadedLevelIndex = levelIndex;
    ++_loadedLevelCountInCurrentSession;
    // Both callbacks are set before Init, so one raised during Init would already reach the
    // controller.
    level->onShowIdleStart = {this, &GameController::OnShowIdleHandler};
    level->onAnswerAnimationComplete = {this, &GameController::OnAnswerAnimationCompleteHandler};
    level->Init();
    errorCount = 0;
    Dispatch(NotificationType::GameShowLevelStages,
             NotificationParams::Get(static_cast<int32_t>(level->stages.size())));
    engine::Ref<GameController> self(this);
    // Play begins only when the shroud has gone, so the player does not miss the opening of the
    // first stage. With `start` false the level stays loaded until StartGameFromMainMenuHandler
    // starts it.
    auto startWhenOut = [self, start] {
        if (GameController* controller = self.Get(); controller && start) controller->StartLevel();
    };
    if (LevelShroud* shroud = levelShroud.Get())
        shroud->Hide(startWhenOut);
    else
        startWhenOut();
}

// Returns a level that passed LevelCheck, or nullptr. An object that fails after being
// instantiated is destroyed first, so nothing unusable is left in levelContainer.
Level* GameController::CreateLevel(int32_t levelIndex) {
    if (!_gameSettings) {
        engine::Log::Error("GameController: no core::GameSettings, so there is no level catalogue to load from");
        return nullptr;
    }
    // The index is a place in the order of play, while the number selects the template and its
    // name. They need not be equal, so a path must be built from the number.
    const int32_t number = _gameSettings->GetLevelNumber(levelIndex);
    const std::string name = core::GameSettings::GetLevelName(number);
    std::shared_ptr<engine::Template> levelTemplate =
        engine::Resources::Load<engine::Template>(core::GameSettings::GetLevelPath(number));
    std::string loadedName = name;
    // A missing template is replaced by the one for number 0. loadedName changes with it, so the
    // object's name and the messages below tell what was really loaded, while _levelIndex still
    // holds what was asked for.
    if (!levelTemplate) {
        levelTemplate = engine::Resources::Load<engine::Template>(core::GameSettings::GetLevelPath(0));
        loadedName = core::GameSettings::GetLevelName(0);
    }
    if (!levelTemplate) {
        engine::Log::Error("{0}: there is no level template at {1} (nor at {2}); going to the main menu", name,
                           core::GameSettings::GetLevelPath(number), core::GameSettings::GetLevelPath(0));
        return nullptr;
    }
    engine::GameObject* object = engine::Instantiate(*levelTemplate, levelContainer.Get(), false);
    if (!object) return nullptr;
    object->SetName(loadedName);
    Level* level = object->GetComponent<Level>();
    if (!level) {
        engine::Log::Error("{0}: the level template {1} has no {2} at its root; going to the main menu", loadedName,
                           levelTemplate->SourceName(), engine::TypeName<Level>());
        engine::DestroyImmediate(object);
        return nullptr;
    }
    std::vector<LevelProblem> problems = LevelCheck::Inspect(*level, loadedName);
    for (const LevelProblem& problem : problems) {
        if (problem.kind == LevelProblem::Kind::Broken || problem.kind == LevelProblem::Kind::Error)
            engine::Log::Error(problem.message);
        else
            engine::Log::Warning(problem.message);
    }
    // Tested after the whole list has been logged, so one run reports the level's other problems
    // as well as those that stop it.
    if (!LevelCheck::IsPlayable(problems)) {
        engine::Log::Error("{0} cannot be played; going to the main menu", loadedName);
        engine::DestroyImmediate(object);
        return nullptr;
    }
    return level;
}

// Needs a level that is already built. Restarts come here too and run the same Level object again
// without loading it.
void GameController::StartLevel() {
    Level* level = CurrentLevel();
    if (!level) {
        engine::Log::Error("Level not loaded");
        return;
    }
    ShowBanner();
    engine::Log::Info("Start type {0}", startType);
    if (notPlayAdsBeforeLevel)
        notPlayAdsBeforeLevel = false;
    else
        ShowInterstitial("before_level");
    // Counted before the LevelStart report below, so the number sent there includes this run.
    if (_playerDataService) _playerDataService->IncLevelsRunCount();
    // A restart finds the game screen still open, and opening it a second time is avoided. Without
    // a dialogs service that cannot be known, so the view is requested each time.
    if (!_dialogsService || !_dialogsService->GetOpenedDialogByName(ViewName::GameScreen))
        ShowView(ViewName::GameScreen, ViewCreationOptions::NoShroud);
    // Already sent when the level was loaded, but a game screen opened just above was not there to
    // receive it.
    Dispatch(NotificationType::GameShowLevelStages,
             NotificationParams::Get(static_cast<int32_t>(level->stages.size())));
    level->StartLevel();
    if (_analyticsService)
        _analyticsService->LevelStart(DIFFICULTY, LevelName(), _levelIndex + 1, startType, LevelsRunCount());
    // An interstitial started above (or one still on screen) holds the game: the new stage must not run under it.
    ApplyPause();
}

void GameController::StartGameFromMainMenuHandler(NotificationType, const core::NotificationParamsPtr&) {
    startType = START_NEW_GAME;
    if (!CurrentLevel()) {
        // Nothing is behind the menu (its level could not be built): try the player's level again
        // rather than leave the play button dead.
        engine::Log::Error("Level not loaded");
        _levelIndex = _playerDataService ? _playerDataService->GetLastLevelIndex() : 0;
        LoadLevel(_levelIndex, false, true);
        return;
    }
    // The level was built when the menu opened, so it only has to be started, with no loading and
    // no shroud.
    StartLevel();
}

void GameController::OnShowIdleHandler() {
    Level* level = CurrentLevel();
    if (!level) return;
    const core::StageData& stage = level->CurrentStageData();
    // Numbers this offer of answers. A HideAnswersWithDelay still waiting on an earlier offer sees
    // the change and ends without touching the new answers.
    ++_answersOffered;
    Dispatch(NotificationType::GameShowAnswers, NotificationParams::Get(stage.answers));
    if (_analyticsService)
        _analyticsService->StageStart(DIFFICULTY, LevelName(), _levelIndex + 1, StageIndex() + 1, startType,
                                      LevelsRunCount());
}

void GameController::OnAnswerHandler(NotificationType, const core::NotificationParamsPtr& params) {
    std::optional<int32_t> answer = params ? params->DataAs<int32_t>() : std::nullopt;
    Level* level = CurrentLevel();
    if (!answer || !level) {
        engine::Log::Warning("GameController: {0} ignored",
                             !answer ? "an answer without its index was" : "an answer with no level loaded was");
        return;
    }
    engine::Log::Info("Get answer {0} in level {1}", *answer, GetGameObject()->Name());
    // An out_of_range from the level leaves the handler here, before the play is counted, reported
    // or followed by hiding the answers.
    try {
        level->ShowAnswerAnimation(*answer);
    } catch (const std::out_of_range& error) {
        engine::Log::Error("GameController: {0}; the answer is ignored", error.what());
        return;
    }
    // The answer may have completed the level at once (no animation); read what is current now.
    level = CurrentLevel();
    if (!level) return;
    const bool correct = level->isLastAnswerCorrect;
    const int32_t stage = StageIndex();
    int32_t plays = 0;
    if (_playerDataService) {
        // Increased first and read afterwards, so a stage with no earlier plays gives 1 and is
        // reported with 1 as a first play. The next answer there gives 2 and is reported with 0.
        // Without the service `plays` stays 0, which also reports 0.
        _playerDataService->IncStagePlayAmount(_levelIndex, stage);
        plays = _playerDataService->GetStagePlayAmount(_levelIndex, stage);
    }
    if (_analyticsService)
        _analyticsService->StageFinish(DIFFICULTY, correct ? "win" : "lose", plays == 1 ? 1 : 0, errorCount,
                                       LevelName(), _levelIndex + 1, stage + 1, startType, 0, LevelsRunCount());
    // The offer number, stage and result are passed by value, fixed as they are now, because the
    // level's own state can change during the waits.
    StartCoroutine(HideAnswersWithDelay(_answersOffered, stage, correct));
}

// By the time the mark or the hide is due the stage may have moved on, and a next stage or a continue may
// already offer new answers: those are not this tap's to mark or hide (hidden, nothing would show them again).
engine::Routine GameController::HideAnswersWithDelay(int32_t offer, int32_t stage, bool correct) {
    co_await engine::WaitForSeconds(SHOW_SELECTED_ANSWER_DELAY);
    if (offer != _answersOffered) co_return;
    Dispatch(NotificationType::GameShowSelectedAnswer);
    if (correct) Dispatch(NotificationType::GameStageComplete, NotificationParams::Get(stage + 1));
    co_await engine::WaitForSeconds(HIDE_ANSWERS_DELAY);
    // Checked again because a new offer can arrive during the second wait as well. If offer 4 was
    // tapped and offer 5 appears meanwhile, hiding now would remove the answers of 5.
    if (offer != _answersOffered) co_return;
    Dispatch(NotificationType::GameHideAnswers);
}

void GameController::OnAnswerAnimationCompleteHandler() {
    Level* level = CurrentLevel();
    if (!level) return;
    // Blocks the interface until DelayedSetCompleteLevel sends the matching end. The level check
    // stands before it, so an early return leaves no block behind.
    Dispatch(NotificationType::UiBlockingOperationStart);
    if (level->isLastAnswerCorrect)
        Dispatch(NotificationType::GameStageComplete, NotificationParams::Get(level->currentStageIndex + 1));
    Vibrate();
    const float delay = level->isNeedDelay ? NEED_DELAY : 0;
    // Without the service the delay is dropped but completion still runs; otherwise the interface
    // would stay blocked and the stage would never end.
    if (_delayedCallService)
        _delayedCallService->DelayedCall(delay, {this, &GameController::DelayedSetCompleteLevel}, false);
    else
        DelayedSetCompleteLevel();
}

void GameController::Vibrate() {
    // Without the options service the player's choice is unknown, so there is no vibration.
    // Missing settings are milder: a default-constructed GameSettings supplies the strength and
    // duration.
    if (!_gameOptionsService || !_gameOptionsService->VibrationOn()) return;
    const core::GameSettings defaults;
    const core::GameSettings& settings = _gameSettings ? *_gameSettings : defaults;
    engine::Haptics::Vibrate(settings.vibrationDuration, settings.vibrationAmplitude);
    engine::Haptics::LightImpact();
}

void GameController::DelayedSetCompleteLevel() {
    // Sent before the level is checked, so the interface is released even if the level was
    // unloaded during the delay.
    Dispatch(NotificationType::UiBlockingOperationEnd);
    Level* level = CurrentLevel();
    if (!level) return;
    if (level->isLastAnswerCorrect)
        StartCoroutine(SetStageComplete());
    else
        StartCoroutine(Lose());
}

// A coroutine because the win branch may have to wait out an ad before its dialog. It advances the
// stage first and then decides between the next stage and the end of the level.
engine::Routine GameController::SetStageComplete() {
    Level* level = CurrentLevel();
    if (!level) co_return;
    engine::Log::Info("Stage {0} Complete", level->currentStageIndex);
    Dispatch(NotificationType::GameHideAnswers);
    // With 3 stages, finishing stage 0 gives 1 and starts the next one; finishing stage 2 gives 3,
    // which is no longer below the size, so the level is won. The index is then left one past the
    // last stage.
    ++level->currentStageIndex;
    // The number is the count of stages done, 1 after stage 0. OnAnswerAnimationCompleteHandler
    // and HideAnswersWithDelay may already have sent the same number for this answer, so listeners
    // must accept repeats.
    Dispatch(NotificationType::GameStageComplete, NotificationParams::Get(level->currentStageIndex));
    if (static_cast<size_t>(level->currentStageIndex) < level->stages.size()) {
        engine::Log::Info("Stage Complete");
        if (_soundService) _soundService->PlaySound(core::SoundType::StageDone, false, false);
        ShowInterstitial("after_level");
        level->StartStage();
        co_return;
    }

    engine::Log::Info("Level Complete");
    // Sent while _levelIndex still points at the won level; after the increment below, the name
    // and number would be those of the next one.
    if (_analyticsService)
        _analyticsService->LevelFinish(DIFFICULTY, "win", errorCount, LevelName(), _levelIndex + 1, startType, 0,
                                       LevelsRunCount());
    if (_soundService) _soundService->PlaySound(core::SoundType::Victory, false, false);
    if (_playerDataService && _gameSettings) {
        _playerDataService->AddCoins(_gameSettings->coinsWinLevel);
        _playerDataService->SetLevelComplete(_gameSettings->GetLevelNumber(_levelIndex));
    }
    // With a maximum index of 9, winning level 9 makes this 10 and saves 10 as the last level
    // index, while _levelIndex is brought back to 9. The saved value is not capped, the one in
    // memory is.
    const int32_t levelsCompleted = _levelIndex + 1;
    ++_levelIndex;
    if (_playerDataService) _playerDataService->SetLastLevelIndex(_levelIndex);
    // After the last level the game stays on it.
    if (_gameSettings && _levelIndex > _gameSettings->GetLevelsMaxIndex())
        _levelIndex = _gameSettings->GetLevelsMaxIndex();
    // Counted from the won level, not the capped index: winning the last level completes the whole catalogue.
    if (_analyticsService) _analyticsService->LevelCompleteCount(levelsCompleted);
    // The dialog waits only if an ad was started; otherwise it opens at once. The rate-us check
    // comes after it, so that dialog is requested second.
    if (ShowInterstitial("before_win_dialog")) co_await engine::WaitForSeconds(AFTER_AD_DELAY);
    ShowView(ViewName::WinDialog, ViewCreationOptions::None);
    RateUsTrigger();
}

// Leaves the stage and level indices alone, so a continue can run the same stage again. The loss
// is not reported to analytics here but in GameReplayLevelHandler, since a player who continues
// has not finished the level.
engine::Routine GameController::Lose() {
    engine::Log::Info("Lose Level");
    if (_soundService) _soundService->PlaySound(core::SoundType::Defeat, false, false);
    Dispatch(NotificationType::GameHideAnswers);
    if (ShowInterstitial("before_lose_dialog")) co_await engine::WaitForSeconds(AFTER_AD_DELAY);
    ShowView(ViewName::LoseDialog, ViewCreationOptions::None);
}

// At most once a calendar day, after wins that bring the last level index to a multiple of showRateUsAfterLevel.
void GameController::RateUsTrigger() {
    if (!_playerDataService || !_gameSettings) return;
    const int32_t every = _gameSettings->showRateUsAfterLevel;
    if (every <= 0) {
        engine::Log::Warning(
            "GameController: showRateUsAfterLevel is {0}; it must be positive, so the rate-us "
            "dialog is never offered",
            every);
        return;
    }
    const int32_t last = _playerDataService->GetLastLevelIndex();
    // With `every` at 5, indices 5 and 10 pass and 7 does not. The first test is needed for 0,
    // which is also divisible by 5.
    if (last < every || last % every != 0 || _playerDataService->IsRateGame()) return;
    // Both values are days of the year and carry no year. If 360 is stored and today is 5, (355 +
    // 364) / 365 gives 1, so today becomes 370, differs from 360, and the dialog is offered. Equal
    // values mean it was already offered.
    int64_t today = utils::DateTime::Now().DayOfYear();
    const int64_t shown = _playerDataService->ShowRateUsDateTime();
    // A day stored in an earlier year reads as that many years of 365 days ahead.
    if (today < shown) today += 365 * ((shown - today + 364) / 365);
    if (today != shown) ShowRateUsWidget();
}

void GameController::ShowRateUsWidget() {
    // Stored before the view is requested, so the day counts as used even when ShowView fails and
    // only logs the error.
    if (_playerDataService) _playerDataService->SetShowRateUsDateTime(utils::DateTime::Now().DayOfYear());
    ShowView(ViewName::RateUsDialog, ViewCreationOptions::None);
}

// SetStageComplete has already moved _levelIndex on, so nothing is added here. After the last
// level the index was capped, and the same level is loaded again.
void GameController::GameNextLevelHandler(NotificationType, const core::NotificationParamsPtr&) {
    engine::Log::Info("Next Level {0}", _levelIndex);
    startType = START_NEW_GAME;
    LoadLevel(_levelIndex, false, true);
}

// Starts the built level again without reloading it. The index goes back to the loaded level
// because a win may have moved it on. newStartType is kept as a pointer until the shroud has
// closed, so it must outlive this call.
void GameController::RestartLevel(const char* newStartType) {
    _levelIndex = _loadedLevelIndex;
    // The ad flag is set only after StartLevel has read it, so it spares the next start an ad, not
    // this one. That second callback touches nothing but a static, so it needs no Ref.
    BehindShroud(
        [this, newStartType] {
            PauseAnimations();
            startType = newStartType;
            StartLevel();
        },
        [] { notPlayAdsBeforeLevel = true; });
}

void GameController::GameReplayLevelHandler(NotificationType, const core::NotificationParamsPtr&) {
    engine::Log::Info("Replay {0}", _levelIndex);
    // Reported before RestartLevel replaces startType, so the lost run is sent with the start type
    // it actually had.
    if (_analyticsService)
        _analyticsService->LevelFinish(DIFFICULTY, "lose", errorCount, LevelName(), _levelIndex + 1, startType, 0,
                                       LevelsRunCount());
    RestartLevel(START_REPLAY_GAME);
}

// The win has moved LevelIndex on to the next level, or left it on the last one: the repeat is of the level
// that was won, under its own index.
void GameController::GameRepeatLevelHandler(NotificationType, const core::NotificationParamsPtr&) {
    engine::Log::Info("Repeat {0}", _loadedLevelIndex);
    // No LevelFinish is sent here, because SetStageComplete reported the win already.
    RestartLevel(START_REPEAT_GAME);
}

void GameController::GameGoToMainMenuHandler(NotificationType, const core::NotificationParamsPtr&) {
    engine::Log::Info("GoTo Main Menu  {0}", _levelIndex);
    // The level is frozen and the menu built only once the screen is covered, so the player does
    // not see the level being replaced.
    BehindShroud([this] {
        PauseAnimations();
        ShowMainMenu();
    });
}

// Starts the current stage again, with its index and the level's run count unchanged. Animations
// are paused before the stage starts and resumed when the shroud is out, so its opening does not
// play unseen.
void GameController::GameContinueLevelHandler(NotificationType, const core::NotificationParamsPtr&) {
    engine::Log::Info("Continue {0}", _levelIndex);
    engine::Ref<GameController> self(this);
    BehindShroud(
        [this] {
            PauseAnimations();
            if (Level* level = CurrentLevel()) level->StartStage();
        },
        [self] {
            if (GameController* controller = self.Get()) controller->ResumeAnimations();
        });
}

void GameController::GameStartLevelNumberHandler(NotificationType, const core::NotificationParamsPtr& params) {
    std::optional<int32_t> index = params ? params->DataAs<int32_t>() : std::nullopt;
    if (!index) {
        engine::Log::Warning("GameController: a level to start without its index was ignored");
        return;
    }
    engine::Log::Info("Start Level Number {0}", *index);
    // Changes only the index in memory. The saved progress stays as it is until a win writes it in
    // SetStageComplete.
    _levelIndex = *index;
    // The menu, bubbles and old answers are cleared now, because the load itself may wait for the
    // shroud.
    CloseView(ViewName::MainMenuDialog);
    DestroyBubbles();
    Dispatch(NotificationType::GameHideAnswers);
    startType = START_NEW_GAME;
    LoadLevel(_levelIndex, false, true);
}

}  // namespace game

// One line for each view this controller passes to ShowView; the two should be kept in step.
FABULA_SHOWS_VIEW(core::ViewName::GameScreen, game::GameController);
FABULA_SHOWS_VIEW(core::ViewName::MainMenuDialog, game::GameController);
FABULA_SHOWS_VIEW(core::ViewName::WinDialog, game::GameController);
FABULA_SHOWS_VIEW(core::ViewName::LoseDialog, game::GameController);
FABULA_SHOWS_VIEW(core::ViewName::RateUsDialog, game::GameController);

FABULA_COMPONENT(game::GameController, {
    field("levelContainer", &game::GameController::levelContainer);
    field("bubbleContainer", &game::GameController::bubbleContainer);
    field("levelShroud", &game::GameController::levelShroud);
    field("bubbleCanvas", &game::GameController::bubbleCanvas);
    field("startType", &game::GameController::startType);
});
// Base adds what DIBehaviour injects for itself. A new service needs its own line here; the
// methods above skip the work of a service that is null, so a forgotten one would show up as
// missing behaviour, often with no message.
FABULA_INJECTION(game::GameController, {
    inject.Base<core::DIBehaviour>();
    inject.Private("_gameSettings", &game::GameController::_gameSettings);
    inject.Private("_playerDataService", &game::GameController::_playerDataService);
    inject.Private("_delayedCallService", &game::GameController::_delayedCallService);
    inject.Private("_soundService", &game::GameController::_soundService);
    inject.Private("_adsService", &game::GameController::_adsService);
    inject.Private("_analyticsService", &game::GameController::_analyticsService);
    inject.Private("_dialogsService", &game::GameController::_dialogsService);
    inject.Private("_gameOptionsService", &game::GameController::_gameOptionsService);
});
