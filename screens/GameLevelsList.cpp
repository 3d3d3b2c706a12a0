#include "screens/GameLevelsList.h"

#include "core/GameSettings.h"
#include "core/NotificationParams.h"
#include "engine/base/Log.h"
#include "engine/resources/Template.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/GameController.h"
#include "screens/LevelListItem.h"
#include "services/ads/IAdsService.h"
#include "services/player/IPlayerDataService.h"
#include "utils/TransformExtensions.h"

namespace screens {

void GameLevelsList::OnAppInitialized() {
    BaseViewController::OnAppInitialized();
    if (levelsListContainer) utils::TransformExtensions::ClearChilds(levelsListContainer.Get());
    const int32_t count = _gameSettings ? static_cast<int32_t>(_gameSettings->levels.size()) : 0;
    const int32_t reached = _playerDataService ? _playerDataService->GetLastLevelIndex() : 0;
    for (int32_t i = 0; i < count; ++i) {
        LevelListItem* tile = AddTile("Level" + std::to_string(i + 1));
        if (!tile) break;
        const bool completed =
            _playerDataService && _playerDataService->IsLevelComplete(_gameSettings->GetLevelNumber(i));
        tile->Init(i, reached >= i, completed, false);
        tile->onLevelClick.RemoveAllListeners();
        tile->onLevelClick.AddListener([this](int32_t levelIndex) { OnLevelClickHandler(levelIndex); });
    }
    if (LevelListItem* comingSoon = AddTile("ComingSoon")) comingSoon->Init(0, true, true, true);
    if (game::GameController* controller = game::GameController::instance)
        controller->PauseGame(core::PauseOwner::LevelList);
}

LevelListItem* GameLevelsList::AddTile(const std::string& name) {
    if (!levelListItemPrefab || !levelsListContainer) {
        engine::Log::Error("{0}: the level list needs its levelListItemPrefab and levelsListContainer",
                           GetGameObject()->Name());
        return nullptr;
    }
    engine::GameObject* object = engine::Instantiate(*levelListItemPrefab, levelsListContainer.Get(), false);
    auto* tile = object ? object->GetComponent<LevelListItem>() : nullptr;
    if (!tile) {
        engine::Log::Error("{0}: {1} has no {2} at its root", GetGameObject()->Name(),
                           levelListItemPrefab->SourceName(), engine::TypeName<LevelListItem>());
        if (object) engine::DestroyImmediate(object);
        return nullptr;
    }
    object->SetName(name);
    return tile;
}

void GameLevelsList::SetButtonListeners() {
    if (buttonClose) buttonClose->onClick.AddListener([this] { OnCloseButtonClicked(); });
}

void GameLevelsList::ShowInterstitial(const char* source) {
    if (_adsService) _adsService->ShowVideo(false, source, {}, false);
}

// Lifts the list's own pause only: an interstitial asked for on the way out keeps the game paused until it closes.
void GameLevelsList::ResumeGame() {
    if (game::GameController* controller = game::GameController::instance)
        controller->ResumeGame(core::PauseOwner::LevelList);
}

void GameLevelsList::OnLevelClickHandler(int32_t levelIndex) {
    ShowInterstitial("start_from_level_list");
    ResumeGame();
    Dispatch(core::NotificationType::GameStartLevelAtIndex, core::NotificationParams::Get(levelIndex));
    CloseDialog(false);
}

// The back key leaves the list as its close button does, so the game never stays paused behind it.
void GameLevelsList::OnBackPressed() {
    OnCloseButtonClicked();
}

void GameLevelsList::OnCloseButtonClicked() {
    PlayButtonSound();
    ShowInterstitial("hide_level_list");
    ResumeGame();
    CloseDialog(false);
}

}  // namespace screens

FABULA_COMPONENT(screens::GameLevelsList, {
    field.Base<ui::BaseViewController>();
    field("levelListItemPrefab", &screens::GameLevelsList::levelListItemPrefab);
    field("levelsListContainer", &screens::GameLevelsList::levelsListContainer);
    field("buttonClose", &screens::GameLevelsList::buttonClose);
});
FABULA_INJECTION(screens::GameLevelsList, {
    inject.Base<ui::BaseViewController>();
    inject.Private("_gameSettings", &screens::GameLevelsList::_gameSettings);
    inject.Private("_playerDataService", &screens::GameLevelsList::_playerDataService);
    inject.Private("_adsService", &screens::GameLevelsList::_adsService);
});
