#pragma once
// One tile of the level list: a level's number and the picture of its scene,
// open up to the furthest level reached, ticked when completed and marked to
// play when not yet; locked and grey beyond it, without its picture or number;
// or the coming-soon tile that closes the list.
#include <cstdint>
#include <memory>

#include "core/DIBehaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/UIEvent.h"

namespace engine {
class GameObject;
class Sprite;
struct Material;
}  // namespace engine
namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

namespace screens {

class LevelListItem : public core::DIBehaviour {
public:
    // Set by the template.
    engine::Ref<engine::ui::Button> itemButton;
    engine::Ref<engine::ui::Image> bgImage;
    std::shared_ptr<engine::Sprite> bgSpriteNormal;    // a level's tile
    std::shared_ptr<engine::Sprite> bgSpriteDisabled;  // the coming-soon tile
    engine::Ref<engine::GameObject> checkMark;
    engine::Ref<engine::GameObject> lockIcon;
    engine::Ref<engine::ui::Text> levelNumberText;
    engine::Ref<engine::GameObject> levelNumberGameObject;
    engine::Ref<engine::GameObject> comingSoonGameObject;
    std::shared_ptr<engine::Material> grayScaleMaterial;
    engine::Ref<engine::ui::Image> thumbnailImage;  // the level's scene, shown on an open tile that has one
    engine::Ref<engine::GameObject> currentMark;    // an open level not completed yet: the one to play

    // Raised with the tile's level index when the tile is clicked.
    engine::ui::UIEvent<int32_t> onLevelClick;

    void Init(int32_t level, bool open, bool completed, bool isComingSoon);
    // The picture of the tile's scene, after Init; shown only on an open level's tile, and not at all when null.
    void SetThumbnail(std::shared_ptr<engine::Sprite> sprite);
    void OnItemButtonClickHandler();
    int32_t LevelIndex() const { return _levelIndex; }

protected:
    void OnAppInitialized() override;
    bool WantsFrameUpdates() const override { return false; }

private:
    int32_t _levelIndex = 0;
    bool _open = false;
};

}  // namespace screens
