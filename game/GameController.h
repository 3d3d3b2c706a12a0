#pragma once
// Runs the game once the game scene is up: starts the player in the main menu
// or straight in the first level, loads and destroys level instances under
// its level container, turns the level's two callbacks and the player's
// answers into stage progress, a win or a loss, and carries out the commands
// of the menus and dialogs (next level, replay, repeat, continue, main menu,
// a level chosen from the list). It is the one place where the gameplay talks
// to the services around it: player progress, ads, analytics, sounds, game
// options, the view manager and delayed calls.
//
// There is one controller; it publishes itself in `instance` when it is
// initialised (and as core::IGameController for the parts below the game).
//
// A level that cannot be played (its template missing, no stages, a missing
// animation, a stage without a correct answer) is reported with the level's
// name and skipped: the player lands in the main menu instead of a level
// that would hang.
#include <bitset>
#include <cstdint>
#include <functional>
#include <string>

#include "core/DIBehaviour.h"
#include "core/IGameController.h"
#include "core/Inject.h"
#include "core/ViewName.h"
#include "engine/scene/Ref.h"

namespace core {
class GameSettings;
class IDelayedCallService;
}  // namespace core

namespace engine {
class Transform;
}

namespace engine::ui {
class Canvas;
class RectTransform;
}  // namespace engine::ui

namespace services::ads {
class IAdsService;
}
namespace services::analytics {
class IAnalyticsService;
}
namespace services::audio {
class ISoundService;
}
namespace services::player {
class IGameOptionsService;
class IPlayerDataService;
}  // namespace services::player
namespace ui {
class IDialogsService;
}

namespace game {

class Level;
class LevelShroud;

class GameController : public core::DIBehaviour, public core::IGameController {
public:
    // The difficulty every level and stage report carries.
    static constexpr const char* DIFFICULTY = "normal";
    static constexpr const char* START_NEW_GAME = "new_game";
    static constexpr const char* START_REPLAY_GAME = "replay_game";
    static constexpr const char* START_REPEAT_GAME = "repeat_game";
    // Seconds after an answer before the chosen button shows its mark, then before the answers go.
    static constexpr float SHOW_SELECTED_ANSWER_DELAY = 1.0f;
    static constexpr float HIDE_ANSWERS_DELAY = 3.0f;
    // Seconds waited after an answer's animation in a level with isNeedDelay, and before a
    // dialog that follows an interstitial.
    static constexpr float NEED_DELAY = 1.0f;
    static constexpr float AFTER_AD_DELAY = 1.0f;

    // The running controller, set when it is initialised; null before and after.
    static GameController* instance;
    // When true, the next StartLevel skips its "before_level" interstitial and clears the flag.
    static bool notPlayAdsBeforeLevel;

    int32_t LevelIndex() const override { return _levelIndex; }
    // Whether LevelIndex is the catalogue's last level, after which no other comes.
    bool IsLastLevel() const;
    // The game is paused while any owner holds it (an ad, the level list, the settings dialog):
    // one owner resuming never starts the level under another's pause.
    void PauseGame(core::PauseOwner owner) override;
    void ResumeGame(core::PauseOwner owner) override;
    bool IsGamePaused() const { return _pauseOwners.any(); }
    bool IsPausedBy(core::PauseOwner owner) const { return _pauseOwners.test(static_cast<size_t>(owner)); }
    // The current level's PauseAnimation / ResumeAnimation.
    void PauseAnimations();
    void ResumeAnimations();
    // Whether the current level is on its first stage.
    bool IsFirstStage() const;
    // The loaded level instance, or null.
    Level* CurrentLevel() const { return _currentLevel.Get(); }
    int32_t ErrorCount() const { return errorCount; }

    // Set by the scene.
    engine::Ref<engine::Transform> levelContainer;           // level instances go under it
    engine::Ref<engine::ui::RectTransform> bubbleContainer;  // bubbles go under it
    engine::Ref<LevelShroud> levelShroud;
    engine::Ref<engine::ui::Canvas> bubbleCanvas;  // the canvas bubbles are placed in

    // How the current level was started: "new_game", "replay_game" or "repeat_game".
    std::string startType = START_NEW_GAME;
    // Sent as the mistakes of stage and level reports; 0 from each level load on.
    int32_t errorCount = 0;

protected:
    void OnAppInitialized() override;
    void Start() override;
    void OnDestroy() override;
    bool WantsFrameUpdates() const override { return false; }

private:
    FABULA_INJECTABLE(game::GameController);

    void ShowMainMenu();
    void LoadLevel(int32_t levelIndex, bool instant, bool start);
    void StartLoadingLevel(int32_t levelIndex, bool start);
    // Builds the level's instance, or reports why it cannot be played (null).
    Level* CreateLevel(int32_t levelIndex);
    void ShowMainMenuWithoutLevel();
    void StartLevel();
    void DestroyBubbles();
    // Switches the current level off while any owner holds the pause, on otherwise.
    void ApplyPause();

    void StartGameFromMainMenuHandler(core::NotificationType type, const core::NotificationParamsPtr& params);
    void OnAnswerHandler(core::NotificationType type, const core::NotificationParamsPtr& params);
    void GameNextLevelHandler(core::NotificationType type, const core::NotificationParamsPtr& params);
    void GameGoToMainMenuHandler(core::NotificationType type, const core::NotificationParamsPtr& params);
    void GameReplayLevelHandler(core::NotificationType type, const core::NotificationParamsPtr& params);
    void GameRepeatLevelHandler(core::NotificationType type, const core::NotificationParamsPtr& params);
    void GameContinueLevelHandler(core::NotificationType type, const core::NotificationParamsPtr& params);
    void GameStartLevelNumberHandler(core::NotificationType type, const core::NotificationParamsPtr& params);
    // Replay and repeat: the same level instance from stage 0, behind the shroud.
    void RestartLevel(const char* newStartType);

    void OnShowIdleHandler();
    void OnAnswerAnimationCompleteHandler();
    void DelayedSetCompleteLevel();
    // Marks the choice and hides the answers of one offer; answers offered since are left alone.
    engine::Routine HideAnswersWithDelay(int32_t offer, int32_t stage, bool correct);
    engine::Routine SetStageComplete();
    engine::Routine Lose();
    void RateUsTrigger();
    void ShowRateUsWidget();
    void Vibrate();

    // The ads service's answer; false without one.
    bool ShowInterstitial(const char* source);
    void ShowBanner();
    std::string LevelName() const;
    int32_t StageIndex() const;
    int32_t LevelsRunCount();
    void ShowView(core::ViewName viewName, core::ViewCreationOptions options);
    void CloseView(core::ViewName viewName);
    // Fades the shroud in (or not, without one) and runs `then`.
    void BehindShroud(std::function<void()> then, std::function<void()> whenOut = {});

    core::Inject<core::GameSettings> _gameSettings;
    core::Inject<services::player::IPlayerDataService> _playerDataService;
    core::Inject<core::IDelayedCallService> _delayedCallService;
    core::Inject<services::audio::ISoundService> _soundService;
    core::Inject<services::ads::IAdsService> _adsService;
    core::Inject<services::analytics::IAnalyticsService> _analyticsService;
    core::Inject<ui::IDialogsService> _dialogsService;
    core::Inject<services::player::IGameOptionsService> _gameOptionsService;
    int32_t _loadedLevelCountInCurrentSession = 0;
    engine::Ref<Level> _currentLevel;
    int32_t _levelIndex = 0;
    // The index _currentLevel was built for: a win moves LevelIndex on (or leaves it on the last level), and a
    // restart plays the level that is loaded.
    int32_t _loadedLevelIndex = 0;
    std::bitset<core::PAUSE_OWNER_COUNT> _pauseOwners;
    // Counts the offers of answers, so a tap's late mark and hide know whether theirs is still shown.
    int32_t _answersOffered = 0;
};

}  // namespace game
