/*
 * Keeps the player's progress in the preference store under string keys, holding only the coin
 * balance in memory. Plain flags and counters go straight to the preference service, while coins,
 * level completions and the last level index pass through SaveProgress, which logs around the
 * write. Run must come before any coin change: the balance starts at 0, and a change is computed
 * from it and saved over the stored one. The level catalogue in the game settings bounds the last
 * level index and gives the completion list its order.
 */
#include "services/player/PlayerDataService.h"

#include "core/GameSubsystem.h"
#include "core/ServiceCatalogue.h"
#include "services/player/PlayerPrefsKeys.h"

namespace services::player {

using Keys = PlayerPrefsKeys;

// A log cut short by a kill still tells what the store must hold: the value
// of the last "Saved" line, or that of a "Saving" line after it.
template <class Write>
bool PlayerDataService::SaveProgress(std::string_view key, int32_t value, Write write) {
    Log("Saving {0} {1}", key, value);
    if (!write()) return false;
    Log("Saved {0} {1}", key, value);
    return true;
}

void PlayerDataService::Run() {
    core::Service::Run();
    _coins = _playerPrefsService->GetInt(Keys::COINS, 0);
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
    // A key that was never written reads false here, so a new player gets true.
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
    // The count lives under "ads_run_count"; reading another key would restart existing players at
    // 0.
    return _playerPrefsService->GetInt(Keys::ADS_RUN_COUNT, 0);
}

bool PlayerDataService::SetLevelsRunCount(int32_t count) {
    return _playerPrefsService->SetInt(Keys::ADS_RUN_COUNT, count);
}

bool PlayerDataService::AddCoins(int32_t coins) {
    return SetCoins(_coins + coins);
}

bool PlayerDataService::SpentCoins(int32_t coins) {
    // Overspending empties the balance instead of failing: 30 coins less 50 gives -20, which is
    // saved as 0. The result tells whether the write landed, not whether the player could afford
    // it.
    ProtectedInt left = _coins - coins;
    return SetCoins(left < 0 ? ProtectedInt(0) : left);
}

bool PlayerDataService::SetCoins(ProtectedInt coins) {
    const int32_t value = coins.Value();
    if (!SaveProgress(Keys::COINS, value, [&] { return _playerPrefsService->SetInt(Keys::COINS, value); }))
        return false;
    // Reached only after the store took the value, so a refused write leaves the old balance in
    // place.
    _coins = coins;
    return true;
}

std::vector<bool> PlayerDataService::GetCompleteLevelsList() {
    std::vector<bool> complete;
    // Entries follow catalogue order, but the keys use level numbers: with levels {3, 7}, entry 1
    // comes from "level_complete_7".
    for (int32_t number : LevelNumbers()) complete.push_back(IsLevelComplete(number));
    return complete;
}

bool PlayerDataService::IsLevelComplete(int32_t level) {
    return _playerPrefsService->GetBool(LevelCompleteKey(level), false);
}

bool PlayerDataService::SetLevelComplete(int32_t level) {
    const std::string key = LevelCompleteKey(level);
    return SaveProgress(key, 1, [&] { return _playerPrefsService->SetBool(key, true); });
}

int32_t PlayerDataService::GetLastLevelIndex() {
    int32_t stored = _playerPrefsService->GetInt(Keys::LAST_LEVEL_INDEX, 0);
    int32_t max = MaxLevelIndex();
    // A catalogue smaller than the stored index caps it: stored 9 with 5 levels gives 4. An empty
    // catalogue gives -1.
    return stored > max ? max : stored;
}

bool PlayerDataService::SetLastLevelIndex(int32_t levelIndex) {
    int32_t current = GetLastLevelIndex();
    // Replaying an earlier level keeps the current index: at 5, a call with 3 writes 5 again. With
    // 10 levels, a call with 12 writes 9.
    int32_t index = current > levelIndex ? current : levelIndex;
    int32_t max = MaxLevelIndex();
    if (index > max) index = max;
    return SaveProgress(Keys::LAST_LEVEL_INDEX, index,
                        [&] { return _playerPrefsService->SetInt(Keys::LAST_LEVEL_INDEX, index); });
}

int32_t PlayerDataService::GetStagePlayAmount(int32_t levelIndex, int32_t stageIndex) {
    return _playerPrefsService->GetInt(StagePlayAmountKey(levelIndex, stageIndex), 0);
}

bool PlayerDataService::IncStagePlayAmount(int32_t levelIndex, int32_t stageIndex) {
    int32_t amount = GetStagePlayAmount(levelIndex, stageIndex);
    return _playerPrefsService->SetInt(StagePlayAmountKey(levelIndex, stageIndex), amount + 1);
}

std::string PlayerDataService::LevelCompleteKey(int32_t level) {
    return std::string(Keys::LEVEL_COMPLETE_) + std::to_string(level);
}

std::string PlayerDataService::StagePlayAmountKey(int32_t levelIndex, int32_t stageIndex) {
    std::string key(Keys::STAGE_PLAY_AMOUNT);
    key += std::to_string(levelIndex);
    // The separator keeps pairs apart: without it, level 1 stage 23 and level 12 stage 3 would
    // share one key.
    key += '_';
    key += std::to_string(stageIndex);
    return key;
}

int32_t PlayerDataService::MaxLevelIndex() const {
    // The cast comes before the subtraction, so an empty catalogue gives -1 and not a wrapped
    // unsigned size.
    return static_cast<int32_t>(LevelNumbers().size()) - 1;
}

const std::vector<int32_t>& PlayerDataService::LevelNumbers() const {
    // Static because the method returns a reference, which must outlive the call when there are no
    // settings.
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
