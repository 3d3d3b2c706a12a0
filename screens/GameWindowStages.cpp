/*
 * Resets the stage bar: Init removes the old blocks, adds `count` new ones and sets the progress
 * to 0; without a bar it does nothing.
 */
#include "screens/GameWindowStages.h"

#include "engine/resources/TypeRegistry.h"
#include "screens/BlockProgressBar.h"

namespace screens {

void GameWindowStages::Init(int32_t count) {
    BlockProgressBar* bar = blockProgressBar.Get();
    if (!bar) return;
    bar->Clear();
    bar->AddBlocks(count);
    bar->SetProgress(0);
}

}  // namespace screens

FABULA_COMPONENT(screens::GameWindowStages,
                 { field("blockProgressBar", &screens::GameWindowStages::blockProgressBar); });
