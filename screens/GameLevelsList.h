#pragma once
// The level list: a tile per level of the catalogue in a scrolling list, open
// up to the furthest level reached (each with the picture of its scene), then
// a coming-soon tile; it opens scrolled to the furthest level reached. The game
// is paused while the list is open; choosing an open tile starts that level,
// and every way out resumes the game.
#include <cstdint>
#include <memory>
#include <string>

#include "core/Inject.h"
#include "engine/scene/Ref.h"
#include "ui/BaseViewController.h"

namespace core {
class GameSettings;
}
namespace engine {
class Sprite;
class Template;
}  // namespace engine
namespace engine::ui {
class Button;
class RectTransform;
}  // namespace engine::ui
namespace services::ads {
class IAdsService;
}
namespace services::player {
class IPlayerDataService;
}

namespace screens {

class GameLevelsList : public ui::BaseViewController {
public:
    // Set by the template.
    std::shared_ptr<engine::Template> levelListItemPrefab;  // one tile (a LevelListItem at its root)
    engine::Ref<engine::ui::RectTransform> levelsListContainer;
    engine::Ref<engine::ui::Button> buttonClose;

    void OnLevelClickHandler(int32_t levelIndex);
    void OnCloseButtonClicked();
    void OnBackPressed() override;

protected:
    void OnAppInitialized() override;
    void SetButtonListeners() override;

private:
    FABULA_INJECTABLE(screens::GameLevelsList);

    class LevelListItem* AddTile(const std::string& name);
    std::shared_ptr<engine::Sprite> LoadThumbnail(int32_t levelNumber) const;
    engine::Routine ScrollToTileCo(int32_t index);
    void ScrollToTile(int32_t index);
    void ShowInterstitial(const char* source);
    void ResumeGame();

    core::Inject<core::GameSettings> _gameSettings;
    core::Inject<services::player::IPlayerDataService> _playerDataService;
    core::Inject<services::ads::IAdsService> _adsService;
};

}  // namespace screens
