/*
 * Maps the player's progress to keys of the preference service and keeps counts and indexes in
 * range. Run corrects the stored balance, last level index and counters once; later reads of the
 * index and counters clamp again, in case the store refused the correction. Only the balance is
 * held in memory, and AddCoins and SpentCoins reach it through SetCoins, which writes first and
 * updates it second. Coins, the last level index and completion flags go through SaveProgress and
 * are logged; the other values go straight to the preference service.
 */
#include "services/player/PlayerDataService.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/GameSubsystem.h"
#include "core/ServiceCatalogue.h"
#include "services/player/PlayerPrefsKeys.h"

namespace services::player {

using Keys = PlayerPrefsKeys;

namespace {

// The int32_t nearest to value: a balance or a count at the end of its range
// stays there, where plain int arithmetic would wrap it round to the other end.
int32_t Saturated(int64_t value) {
    // Callers must widen to int64_t before they add or subtract, or the overflow happens before
    // this clamp sees it: 2147483647 + 1 arrives as 2147483648 and leaves as 2147483647.
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

// A log cut short by a kill still tells what the store must hold: the value
// of the last "Saved" line, or that of a "Saving" line after it.
template <class Write>
bool PlayerDataService::SaveProgress(std::string_view key, int32_t value, Write write) {
    Log("Saving {0} {1}", key, value);
    if (!write()) return false;
    Log("Saved {0} {1}", key, value);
    return true;
}

// A store edited by hand, or written by an older build, may hold values the
// game never writes; they are brought into range here, once, so that nothing
// the player sees or analytics receives carries them.
void PlayerDataService::Run() {
    core::Service::Run();
    LoadCoins();
    RepairLastLevelIndex();
    RepairCounter(Keys::ADS_RUN_COUNT);
    // Stage counters have one key per level and stage, so they are found by prefix. The list is
    // returned by value, so RepairCounter can write to the store while the loop runs.
    for (const std::string& key : _playerPrefsService->KeysStartingWith(Keys::STAGE_PLAY_AMOUNT)) RepairCounter(key);
}

void PlayerDataService::LoadCoins() {
    const int32_t stored = _playerPrefsService->GetInt(Keys::COINS, 0);
    if (stored >= 0) {
        _coins = stored;
        return;
    }
    LogWarning("{0} is {1} in the store; a balance is never below 0, so it starts at 0", Keys::COINS, stored);
    // Set here as well because SetCoins leaves _coins alone when the write fails; with a read-only
    // store the balance must still start at 0.
    _coins = 0;
    SetCoins(0);
}

void PlayerDataService::RepairLastLevelIndex() {
    const int32_t stored = _playerPrefsService->GetInt(Keys::LAST_LEVEL_INDEX, 0);
    // An empty catalogue gives -1, and the max >= 0 test below then keeps the second warning from
    // being logged for a valid index.
    const int32_t max = MaxLevelIndex();
    if (stored < 0) {
        LogWarning("{0} is {1} in the store, before the first level; the game continues with index 0",
                   Keys::LAST_LEVEL_INDEX, stored);
        SaveProgress(Keys::LAST_LEVEL_INDEX, 0, [&] { return _playerPrefsService->SetInt(Keys::LAST_LEVEL_INDEX, 0); });
    } else if (max >= 0 && stored > max) {
        // Kept as it is: a later catalogue may hold that level again.
        LogWarning("{0} is {1} in the store, past the catalogue's last index {2}; the game continues with {2}",
                   Keys::LAST_LEVEL_INDEX, stored, max);
    }
}

// An absent key reads as 0 and is left absent. The result of the write can be ignored because
// GetCount clamps again on each read.
void PlayerDataService::RepairCounter(const std::string& key) {
    const int32_t stored = _playerPrefsService->GetInt(key, 0);
    if (stored >= 0) return;
    LogWarning("{0} is {1} in the store; a count is never below 0, so it starts again at 0", key, stored);
    _playerPrefsService->SetInt(key, 0);
}

int32_t PlayerDataService::GetCount(std::string_view key) {
    return std::max(_playerPrefsService->GetInt(key, 0), 0);
}

bool PlayerDataService::IsShowRateDialog() {
    return _playerPrefsService->GetBool(Keys::IS_SHOW_RATE_DIALOG, false);
}

bool PlayerDataService::SetIsShowRateDialog(bool value) {
    return _playerPrefsService->SetBool(Keys::IS_SHOW_RATE_DIALOG, value);
}

bool PlayerDataService::IsRateGame() {
    return _playerPrefsService->GetBool(Keys::IS_RATE_GAME, false);
}

bool PlayerDataService::SetIsRateGame(bool value) {
    return _playerPrefsService->SetBool(Keys::IS_RATE_GAME, value);
}

// Stored inverted: the key says "the first launch is over".
bool PlayerDataService::IsFirstLaunch() {
    // A new player has no such key, so the default false is inverted to true.
    return !_playerPrefsService->GetBool(Keys::IS_FIRST_LAUNCH, false);
}

bool PlayerDataService::SetIsFirstLaunch(bool value) {
    return _playerPrefsService->SetBool(Keys::IS_FIRST_LAUNCH, !value);
}

int32_t PlayerDataService::ShowRateUsDateTime() {
    return _playerPrefsService->GetInt(Keys::SHOW_RATE_US_DATE_TIME, 0);
}

bool PlayerDataService::SetShowRateUsDateTime(int32_t dayOfYear) {
    return _playerPrefsService->SetInt(Keys::SHOW_RATE_US_DATE_TIME, dayOfYear);
}

int32_t PlayerDataService::LevelsRunCount() {
    return GetCount(Keys::ADS_RUN_COUNT);
}

// Stores count unchecked; a negative one reads back as 0 through GetCount.
bool PlayerDataService::SetLevelsRunCount(int32_t count) {
    return _playerPrefsService->SetInt(Keys::ADS_RUN_COUNT, count);
}

bool PlayerDataService::IncLevelsRunCount() {
    return SetLevelsRunCount(Saturated(int64_t{LevelsRunCount()} + 1));
}

bool PlayerDataService::AddCoins(int32_t coins) {
    return SetCoins(Saturated(int64_t{_coins.Value()} + coins));
}

// Spending more than the balance is not refused: with 30 coins, SpentCoins(50) writes 0 and
// answers true if the write landed. The answer says nothing about whether the coins sufficed, so a
// caller that cares must compare with Coins() first.
bool PlayerDataService::SpentCoins(int32_t coins) {
    const int64_t left = int64_t{_coins.Value()} - coins;
    return SetCoins(left < 0 ? 0 : Saturated(left));
}

bool PlayerDataService::SetCoins(ProtectedInt coins) {
    const int32_t value = coins.Value();
    if (!SaveProgress(Keys::COINS, value, [&] { return _playerPrefsService->SetInt(Keys::COINS, value); }))
        return false;
    _coins = coins;
    return true;
}

// The flags follow catalogue order: element i belongs to the level number at position i, not to
// level number i.
std::vector<bool> PlayerDataService::GetCompleteLevelsList() {
    std::vector<bool> complete;
    for (int32_t number : LevelNumbers()) complete.push_back(IsLevelComplete(number));
    return complete;
}

bool PlayerDataService::IsLevelComplete(int32_t level) {
    return _playerPrefsService->GetBool(LevelCompleteKey(level), false);
}

// Takes a level number, as IsLevelComplete does, whereas the stage counters are keyed by level
// index. The logged 1 is the integer form SetBool gives true.
bool PlayerDataService::SetLevelComplete(int32_t level) {
    const std::string key = LevelCompleteKey(level);
    return SaveProgress(key, 1, [&] { return _playerPrefsService->SetBool(key, true); });
}

// Clamps the stored index to the present catalogue without changing the store: with 12 levels a
// stored 15 is answered as 11. An empty catalogue answers -1.
int32_t PlayerDataService::GetLastLevelIndex() {
    const int32_t stored = std::max(_playerPrefsService->GetInt(Keys::LAST_LEVEL_INDEX, 0), 0);
    const int32_t max = MaxLevelIndex();
    return stored > max ? max : stored;
}

// The index never moves back and never passes the catalogue's end. With 12 levels and a current
// index of 5, a call with 3 writes 5 again and a call with 20 writes 11. The write is made even
// when nothing changes, so the answer still tells whether the store took it.
bool PlayerDataService::SetLastLevelIndex(int32_t levelIndex) {
    int32_t current = GetLastLevelIndex();
    int32_t index = current > levelIndex ? current : levelIndex;
    int32_t max = MaxLevelIndex();
    if (index > max) index = max;
    return SaveProgress(Keys::LAST_LEVEL_INDEX, index,
                        [&] { return _playerPrefsService->SetInt(Keys::LAST_LEVEL_INDEX, index); });
}

int32_t PlayerDataService::GetStagePlayAmount(int32_t levelIndex, int32_t stageIndex) {
    return GetCount(StagePlayAmountKey(levelIndex, stageIndex));
}

bool PlayerDataService::IncStagePlayAmount(int32_t levelIndex, int32_t stageIndex) {
    const int64_t amount = GetStagePlayAmount(levelIndex, stageIndex);
    return _playerPrefsService->SetInt(StagePlayAmountKey(levelIndex, stageIndex), Saturated(amount + 1));
}

std::string PlayerDataService::LevelCompleteKey(int32_t level) {
    return std::string(Keys::LEVEL_COMPLETE_) + std::to_string(level);
}

std::string PlayerDataService::StagePlayAmountKey(int32_t levelIndex, int32_t stageIndex) {
    std::string key(Keys::STAGE_PLAY_AMOUNT);
    key += std::to_string(levelIndex);
    // The separator keeps keys distinct: without it level 1 stage 12 and level 11 stage 2 would
    // both end in 112.
    key += '_';
    key += std::to_string(stageIndex);
    return key;
}

int32_t PlayerDataService::MaxLevelIndex() const {
    // The cast comes before the subtraction because size() is unsigned, and 0 - 1 would wrap round
    // instead of giving -1.
    return static_cast<int32_t>(LevelNumbers().size()) - 1;
}

// Returns a reference, so the fallback used without game settings has to be static to outlive the
// call.
const std::vector<int32_t>& PlayerDataService::LevelNumbers() const {
    static const std::vector<int32_t> none;
    return _gameSettings ? _gameSettings->levels : none;
}

}  // namespace services::player

FABULA_INJECTION(services::player::PlayerDataService, {
    inject.Base<core::Service>();
    inject.Alias<services::player::IPlayerDataService>();
    inject.Private("_gameSettings", &services::player::PlayerDataService::_gameSettings);
    inject.Private("_playerPrefsService", &services::player::PlayerDataService::_playerPrefsService);
});

// Created by its subsystem in place 2 of its services.
FABULA_SERVICE(core::GameSubsystem, 2, services::player::PlayerDataService);
