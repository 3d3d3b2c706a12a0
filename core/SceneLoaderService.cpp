/*
 * Load filters out requests for the current scene and hands the others to a coroutine, which waits
 * for each engine operation before it starts the next.
 */
#include "core/SceneLoaderService.h"

#include "core/DisplaySubsystem.h"
#include "core/Inject.h"
#include "core/ServiceCatalogue.h"
#include "core/WaitAsyncOperationIsDone.h"
#include "engine/runtime/Engine.h"

namespace core {

void SceneLoaderService::Load(int scene) {
    if (scene == _currentLoadedScene) return;
    StartCoroutine(LoadScene(scene));
}

engine::Routine SceneLoaderService::LoadScene(int scene) {
    // Set before the first wait, so a second Load of the same scene during the change is ignored.
    // CurrentLoadedScene therefore already names the new scene while it is still loading.
    _currentLoadedScene = scene;
    auto& scenes = engine::Engine::Current().Scenes();
    co_await WaitAsyncOperationIsDone(scenes.UnloadUnusedAssets());
    co_await WaitAsyncOperationIsDone(scenes.LoadSceneAsync(scene));
    co_await WaitAsyncOperationIsDone(scenes.UnloadUnusedAssets());
}

}  // namespace core

FABULA_INJECTION(core::SceneLoaderService, {
    inject.Base<core::Service>();
    inject.Alias<core::ISceneLoaderService>();
});

// Created by its subsystem in place 1 of its services.
FABULA_SERVICE(core::DisplaySubsystem, 1, core::SceneLoaderService);
