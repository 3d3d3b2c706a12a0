/*
 * Builds a row of blocks from a template and shows how many are completed, together with the
 * markers at both ends. AddBlocks appends to what is there, so a new level needs Clear first, then
 * AddBlocks, then SetProgress. Both of the latter set the next marker's sprite: AddBlocks puts it
 * back to the level still ahead, and SetProgress changes it once the last block fills.
 */
#include "screens/BlockProgressBar.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/resources/Template.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameController.h"
#include "screens/BlockProgressBarElement.h"
#include "utils/TransformExtensions.h"

namespace screens {

void BlockProgressBar::Clear() {
    _blocks.clear();
    if (container) utils::TransformExtensions::ClearChilds(container.Get());
}

void BlockProgressBar::AddBlocks(int32_t count) {
    for (int32_t i = 0; i < count; ++i) AddBlock();
    const game::GameController* controller = game::GameController::instance;
    const int32_t levelIndex = controller ? controller->LevelIndex() : 0;
    const bool last = controller && controller->IsLastLevel();
    // Level indexes count from 0 and the markers from 1: index 4 shows 5 and 6. Without a
    // controller the bar shows 1 and 2.
    if (currentLevelText) currentLevelText->SetText(std::to_string(levelIndex + 1));
    if (nextLevelText) nextLevelText->SetText(last ? std::string() : std::to_string(levelIndex + 2));
    if (finishMark) finishMark->SetActive(last);
    if (currentLevelImage) currentLevelImage->sprite = currentLevelSprite;
    if (nextLevelImage) nextLevelImage->sprite = nextLevelSprite;
}

void BlockProgressBar::AddBlock() {
    if (!blockPrefab || !container) {
        engine::Log::Error("{0}: the stage bar needs its container and blockPrefab", GetGameObject()->Name());
        return;
    }
    engine::GameObject* object = engine::Instantiate(*blockPrefab, container.Get(), false);
    auto* block = object ? object->GetComponent<BlockProgressBarElement>() : nullptr;
    if (!block) {
        engine::Log::Error("{0}: {1} has no {2} at its root", GetGameObject()->Name(), blockPrefab->SourceName(),
                           engine::TypeName<BlockProgressBarElement>());
        // The instance is already a child of the container, so it is removed at once rather than
        // left there as a block that _blocks does not know.
        if (object) engine::DestroyImmediate(object);
        return;
    }
    // Named before it is added, so the first block is Block0.
    object->SetName("Block" + std::to_string(_blocks.size()));
    object->SetActive(true);
    _blocks.emplace_back(block);
}

void BlockProgressBar::SetProgress(int32_t progress) {
    const int32_t last = Count() - 1;
    // Progress 2 of 5 fills blocks 0 and 1. A progress above the count fills them all, zero or
    // less fills none, and an empty bar skips the loop, leaving the next marker as it was.
    for (int32_t i = 0; i <= last; ++i) {
        if (BlockProgressBarElement* block = _blocks[static_cast<size_t>(i)].Get()) block->SetState(i < progress);
        // Reached only when progress covers the last block. A later, lower progress empties blocks
        // but does not restore this sprite; AddBlocks does.
        if (i == last && i < progress && nextLevelImage) nextLevelImage->sprite = currentLevelSprite;
    }
}

}  // namespace screens

FABULA_COMPONENT(screens::BlockProgressBar, {
    field("container", &screens::BlockProgressBar::container);
    field("blockPrefab", &screens::BlockProgressBar::blockPrefab);
    field("currentLevelText", &screens::BlockProgressBar::currentLevelText);
    field("nextLevelText", &screens::BlockProgressBar::nextLevelText);
    field("currentLevelImage", &screens::BlockProgressBar::currentLevelImage);
    field("nextLevelImage", &screens::BlockProgressBar::nextLevelImage);
    field("finishMark", &screens::BlockProgressBar::finishMark);
    field("currentLevelSprite", &screens::BlockProgressBar::currentLevelSprite);
    field("nextLevelSprite", &screens::BlockProgressBar::nextLevelSprite);
});
