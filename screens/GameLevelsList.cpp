#include "screens/GameLevelsList.h"

#include <algorithm>

#include "core/GameSettings.h"
#include "core/NotificationParams.h"
#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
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
        const int32_t number = _gameSettings->GetLevelNumber(i);
        const bool completed = _playerDataService && _playerDataService->IsLevelComplete(number);
        const bool open = reached >= i;
        tile->Init(i, open, completed, false);
        // A locked level's picture is neither shown nor loaded: it would give its scene away.
        if (open) tile->SetThumbnail(LoadThumbnail(number));
        tile->onLevelClick.RemoveAllListeners();
        tile->onLevelClick.AddListener([this](int32_t levelIndex) { OnLevelClickHandler(levelIndex); });
    }
    if (LevelListItem* comingSoon = AddTile("ComingSoon")) comingSoon->Init(0, true, true, true);
    StartCoroutine(ScrollToTileCo(std::clamp(reached, 0, std::max(count - 1, 0))));
    if (game::GameController* controller = game::GameController::instance)
        controller->PauseGame(core::PauseOwner::LevelList);
}

std::shared_ptr<engine::Sprite> GameLevelsList::LoadThumbnail(int32_t levelNumber) const {
    const std::string path = core::GameSettings::GetLevelThumbnailPath(levelNumber);
    auto sprite = engine::Resources::Load<engine::Sprite>(path);
    if (!sprite)
        engine::Log::Warning("{0}: no picture at {1} for level {2} (scripts/assets draws it); its tile shows none",
                             GetGameObject()->Name(), path, levelNumber);
    return sprite;
}

// The view manager puts the list under its canvas after making it, so the list is laid out on the next frame;
// its opening starts from nothing, so the frame before shows none of it.
engine::Routine GameLevelsList::ScrollToTileCo(int32_t index) {
    co_await engine::NextFrame();
    ScrollToTile(index);
}

// A returning player looks for the level they are on: a tile the list shows whole from its top stays there;
// one further down is brought to the middle of the view, as far as the list goes, so a long catalogue opens
// where the player is with rows cut at both edges. Worked out in the content's own units (its top is the view's
// top when not scrolled), which the opening's scale does not change.
void GameLevelsList::ScrollToTile(int32_t index) {
    if (!levelsListContainer || index >= levelsListContainer->ChildCount()) return;
    auto* scroll = levelsListContainer->GetGameObject()->GetComponentInParent<engine::ui::ScrollRect>();
    engine::ui::Canvas* canvas = engine::ui::FindCanvas(GetTransform());
    if (!scroll || !canvas) return;
    canvas->RootCanvas()->RefreshLayout();
    engine::ui::RectTransform* view =
        scroll->viewport ? scroll->viewport.Get() : engine::ui::RectTransform::Of(scroll->GetTransform());
    auto* tile = engine::ui::RectTransform::Of(levelsListContainer->GetChild(index));
    if (!view || !tile) return;
    const engine::Rect content = levelsListContainer->GetRect();
    const engine::Rect rect = tile->GetRect();
    const float fromTop = content.Max().y - (tile->LocalPosition().y + rect.Center().y);
    const float viewHeight = view->GetRect().height;
    const float hidden = std::max(0.f, content.height - viewHeight);
    engine::Vector2 position = levelsListContainer->AnchoredPosition();
    const bool wholeFromTop = fromTop + rect.height / 2 <= viewHeight;
    position.y = wholeFromTop ? 0.f : std::clamp(fromTop - viewHeight / 2, 0.f, hidden);
    levelsListContainer->SetAnchoredPosition(position);
    scroll->StopMovement();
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
    // The result isn't checked, so the level starts whether or not an interstitial is shown.
    ShowInterstitial("start_from_level_list");
    // Resumed before the dispatch, so the new level does not start under this list's pause.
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
