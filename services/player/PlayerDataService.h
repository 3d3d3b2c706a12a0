#pragma once
#include <string_view>

#include "core/Inject.h"
#include "core/Service.h"
#include "core/GameSettings.h"
#include "services/player/IPlayerDataService.h"
#include "services/player/IPlayerPrefsService.h"

namespace services::player {

// The player's progress over the preference store. The balance is read once
// when the service runs and then written through on every change, following
// the store: a change the store refuses leaves the balance as it was. No write
// waits for Save, because the engine store commits each one as it happens.
// Writes of progress are logged, so a run's log says what its store holds.
// Reads never hand out a value outside its range, also when the store could
// not take the correction made when the service ran (a read-only store).
class PlayerDataService : public core::Service, public IPlayerDataService {
public:
    void Run() override;

    ProtectedInt Coins() const override { return _coins; }
    bool IsShowRateDialog() override;
    bool SetIsShowRateDialog(bool value) override;
    bool IsRateGame() override;
    bool SetIsRateGame(bool value) override;
    bool IsFirstLaunch() override;
    bool SetIsFirstLaunch(bool value) override;
    int32_t ShowRateUsDateTime() override;
    bool SetShowRateUsDateTime(int32_t dayOfYear) override;
    int32_t LevelsRunCount() override;
    bool SetLevelsRunCount(int32_t count) override;
    bool IncLevelsRunCount() override;
    bool AddCoins(int32_t coins) override;
    bool SpentCoins(int32_t coins) override;
    std::vector<bool> GetCompleteLevelsList() override;
    bool IsLevelComplete(int32_t level) override;
    bool SetLevelComplete(int32_t level) override;
    int32_t GetLastLevelIndex() override;
    bool SetLastLevelIndex(int32_t levelIndex) override;
    int32_t GetStagePlayAmount(int32_t levelIndex, int32_t stageIndex) override;
    bool IncStagePlayAmount(int32_t levelIndex, int32_t stageIndex) override;

    // "level_complete_12", "stage_play_amount_0_3".
    static std::string LevelCompleteKey(int32_t level);
    static std::string StagePlayAmountKey(int32_t levelIndex, int32_t stageIndex);

protected:
    bool WantsFrameUpdates() const override { return false; }

private:
    FABULA_INJECTABLE(services::player::PlayerDataService);

    bool SetCoins(ProtectedInt coins);
    // Brings what the store holds into range, once, when the service runs.
    void LoadCoins();
    void RepairLastLevelIndex();
    void RepairCounter(const std::string& key);
    // A count read from the store, never below 0.
    int32_t GetCount(std::string_view key);
    // Writes one value of the player's progress (coins, last level index, a
    // completion flag) through `write`, logging "Saving KEY VALUE" before and
    // "Saved KEY VALUE" once it has landed.
    template <class Write>
    bool SaveProgress(std::string_view key, int32_t value, Write write);
    // The catalogue's last index: its size - 1 (-1 for an empty catalogue).
    int32_t MaxLevelIndex() const;
    const std::vector<int32_t>& LevelNumbers() const;

    core::Inject<core::GameSettings> _gameSettings;
    core::Inject<IPlayerPrefsService> _playerPrefsService;
    ProtectedInt _coins;
};

}  // namespace services::player
