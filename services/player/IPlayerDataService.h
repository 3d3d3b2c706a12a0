#pragma once
#include <cstdint>
#include <vector>

#include "services/player/ProtectedInt.h"

namespace services::player {

// What the game remembers about the player between runs. Everything but the
// coin balance is read from the store on each call; every write is committed
// by the store at once and answers whether it landed.
//
// When a write fails (a read-only store, a full disk) nothing claims more
// than is saved: the balance changes only once the store has taken the new
// value, and everything else is read back from the store. The change is not
// retried; the preference service counts it and tells the player.
//
// Counters and the balance stop at the ends of their range instead of
// wrapping round, and a value the store holds outside its range (a negative
// balance or count, a level index before the first level) is brought into it
// when the service runs, with a warning naming the key.
class IPlayerDataService {
public:
    virtual ~IPlayerDataService() = default;

    virtual ProtectedInt Coins() const = 0;
    virtual bool IsShowRateDialog() = 0;
    virtual bool SetIsShowRateDialog(bool value) = 0;
    virtual bool IsRateGame() = 0;
    virtual bool SetIsRateGame(bool value) = 0;
    virtual bool IsFirstLaunch() = 0;
    virtual bool SetIsFirstLaunch(bool value) = 0;
    virtual int32_t ShowRateUsDateTime() = 0;
    virtual bool SetShowRateUsDateTime(int32_t dayOfYear) = 0;
    virtual int32_t LevelsRunCount() = 0;
    virtual bool SetLevelsRunCount(int32_t count) = 0;
    // Counts one more level start.
    virtual bool IncLevelsRunCount() = 0;
    virtual bool AddCoins(int32_t coins) = 0;
    virtual bool SpentCoins(int32_t coins) = 0;
    virtual std::vector<bool> GetCompleteLevelsList() = 0;
    virtual bool IsLevelComplete(int32_t level) = 0;
    virtual bool SetLevelComplete(int32_t level) = 0;
    virtual int32_t GetLastLevelIndex() = 0;
    virtual bool SetLastLevelIndex(int32_t levelIndex) = 0;
    virtual int32_t GetStagePlayAmount(int32_t levelIndex, int32_t stageIndex) = 0;
    virtual bool IncStagePlayAmount(int32_t levelIndex, int32_t stageIndex) = 0;
};

}  // namespace services::player
