#pragma once
#include "core/Inject.h"
#include "core/Service.h"
#include "game/GameSettings.h"
#include "services/player/IPlayerDataService.h"
#include "services/player/IPlayerPrefsService.h"

namespace services::player {

// The player's progress over the preference store. The balance is read once
// when the service runs and then written through on every change; no write
// waits for Save, because the engine store commits each one as it happens.
class PlayerDataService : public core::Service, public IPlayerDataService {
public:
    void Run() override;

    ProtectedInt Coins() const override { return _coins; }
    bool IsShowRateDialog() override;
    void SetIsShowRateDialog(bool value) override;
    bool IsRateGame() override;
    void SetIsRateGame(bool value) override;
    bool IsFirstLaunch() override;
    void SetIsFirstLaunch(bool value) override;
    int32_t ShowRateUsDateTime() override;
    void SetShowRateUsDateTime(int32_t dayOfYear) override;
    int32_t LevelsRunCount() override;
    void SetLevelsRunCount(int32_t count) override;
    void AddCoins(int32_t coins) override;
    void SpentCoins(int32_t coins) override;
    std::vector<bool> GetCompleteLevelsList() override;
    bool IsLevelComplete(int32_t level) override;
    void SetLevelComplete(int32_t level) override;
    int32_t GetLastLevelIndex() override;
    void SetLastLevelIndex(int32_t levelIndex) override;
    int32_t GetStagePlayAmount(int32_t levelIndex, int32_t stageIndex) override;
    void IncStagePlayAmount(int32_t levelIndex, int32_t stageIndex) override;

    // "level_complete_12", "stage_play_amount_0_3".
    static std::string LevelCompleteKey(int32_t level);
    static std::string StagePlayAmountKey(int32_t levelIndex, int32_t stageIndex);

protected:
    bool WantsFrameUpdates() const override { return false; }

private:
    FABULA_INJECTABLE(services::player::PlayerDataService);

    void SetCoins(ProtectedInt coins);
    // The catalogue's last index: its size - 1 (-1 for an empty catalogue).
    int32_t MaxLevelIndex() const;
    const std::vector<int32_t>& LevelNumbers() const;

    core::Inject<game::GameSettings> _gameSettings;
    core::Inject<IPlayerPrefsService> _playerPrefsService;
    ProtectedInt _coins;
};

}  // namespace services::player
