/*
 * Sets one tile's images, marks and number from the state passed to Init, and turns a click on its
 * button into onLevelClick with the stored level index. Init records whether the tile counts as
 * open, and SetThumbnail reads that record, so a picture has to be handed over after Init. The
 * template references are tested before use, so a tile lacking some of them still works with the
 * rest.
 */
#include "screens/LevelListItem.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/render/Material.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace screens {

namespace {
void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}
}  // namespace

void LevelListItem::OnAppInitialized() {
    if (itemButton) itemButton->onClick.AddListener([this] { OnItemButtonClickHandler(); });
}

void LevelListItem::Init(int32_t level, bool open, bool completed, bool isComingSoon) {
    // Set before SetThumbnail runs, since that reads it; a coming-soon tile never counts as open,
    // whatever the caller passes in open.
    _open = open && !isComingSoon;
    // Clears the picture left by an earlier Init; the caller gives the new one afterwards.
    SetThumbnail(nullptr);
    if (isComingSoon) {
        if (bgImage) bgImage->sprite = bgSpriteDisabled;
        Show(checkMark, false);
        Show(lockIcon, false);
        Show(levelNumberGameObject, false);
        Show(currentMark, false);
        Show(comingSoonGameObject, true);
        return;
    }
    if (bgImage) {
        bgImage->sprite = bgSpriteNormal;
        // A null material takes off the grey that an earlier locked state put on.
        bgImage->material = open ? nullptr : grayScaleMaterial;
    }
    Show(comingSoonGameObject, false);
    _levelIndex = level;
    // Levels are counted from 0 inside and from 1 on screen: index 0 reads "1".
    if (levelNumberText) levelNumberText->SetText(std::to_string(level + 1));
    Show(levelNumberGameObject, open);
    Show(checkMark, open && completed);
    Show(currentMark, open && !completed);
    Show(lockIcon, !open);
    if (itemButton) itemButton->interactable = open;
}

void LevelListItem::SetThumbnail(std::shared_ptr<engine::Sprite> sprite) {
    if (!thumbnailImage) return;
    // Worked out before the move below, which empties sprite.
    const bool shown = _open && sprite;
    thumbnailImage->sprite = shown ? std::move(sprite) : nullptr;
    thumbnailImage->GetGameObject()->SetActive(shown);
}

void LevelListItem::OnItemButtonClickHandler() {
    engine::Log::Info("Level {0} clicked", levelNumberText ? levelNumberText->GetText() : std::string());
    onLevelClick.Invoke(_levelIndex);
}

}  // namespace screens

FABULA_COMPONENT(screens::LevelListItem, {
    field("itemButton", &screens::LevelListItem::itemButton);
    field("bgImage", &screens::LevelListItem::bgImage);
    field("bgSpriteNormal", &screens::LevelListItem::bgSpriteNormal);
    field("bgSpriteDisabled", &screens::LevelListItem::bgSpriteDisabled);
    field("checkMark", &screens::LevelListItem::checkMark);
    field("lockIcon", &screens::LevelListItem::lockIcon);
    field("levelNumberText", &screens::LevelListItem::levelNumberText);
    field("levelNumberGameObject", &screens::LevelListItem::levelNumberGameObject);
    field("comingSoonGameObject", &screens::LevelListItem::comingSoonGameObject);
    field("grayScaleMaterial", &screens::LevelListItem::grayScaleMaterial);
    field("thumbnailImage", &screens::LevelListItem::thumbnailImage);
    field("currentMark", &screens::LevelListItem::currentMark);
});
