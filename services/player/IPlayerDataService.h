#pragma once
#include <cstdint>
#include <vector>

#include "services/player/ProtectedInt.h"

namespace services::player {

// What the game remembers about the player between runs. Everything but the
// coin balance is read from the store on each call; every write is committed
// by the store at once.
class IPlayerDataService {
public:
    virtual ~IPlayerDataService() = default;

    virtual ProtectedInt Coins() const = 0;
    virtual bool IsShowRateDialog() = 0;
    virtual void SetIsShowRateDialog(bool value) = 0;
    virtual bool IsRateGame() = 0;
    virtual void SetIsRateGame(bool value) = 0;
    virtual bool IsFirstLaunch() = 0;
    virtual void SetIsFirstLaunch(bool value) = 0;
    virtual int32_t ShowRateUsDateTime() = 0;
    virtual void SetShowRateUsDateTime(int32_t dayOfYear) = 0;
    virtual int32_t LevelsRunCount() = 0;
    virtual void SetLevelsRunCount(int32_t count) = 0;
    virtual void AddCoins(int32_t coins) = 0;
    virtual void SpentCoins(int32_t coins) = 0;
    virtual std::vector<bool> GetCompleteLevelsList() = 0;
    virtual bool IsLevelComplete(int32_t level) = 0;
    virtual void SetLevelComplete(int32_t level) = 0;
    virtual int32_t GetLastLevelIndex() = 0;
    virtual void SetLastLevelIndex(int32_t levelIndex) = 0;
    virtual int32_t GetStagePlayAmount(int32_t levelIndex, int32_t stageIndex) = 0;
    virtual void IncStagePlayAmount(int32_t levelIndex, int32_t stageIndex) = 0;
};

}  // namespace services::player
