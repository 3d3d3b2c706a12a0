/*
 * Takes the game from the launch screen to its first view in two coroutines: LoadCo puts up the
 * logo and builds the views container behind it, then awaits StartUpCo, which runs the progress
 * bar, switches the game controller on and removes the loader. The views have to be attached to
 * the dialogs service before the controller wakes, so this order matters. The logo and the views
 * are held in Refs and fetched again after a wait, since either may have been destroyed meanwhile.
 * A missing template is logged and start-up goes on without it.
 */
#include "game/GameLoader.h"

#include "core/ApplicationSettings.h"
#include "engine/base/Log.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "game/GameController.h"
#include "game/LoadingLogo.h"
#include "services/audio/IMusicService.h"
#include "services/localization/ILocaleService.h"
#include "services/notifications/ILocalNotificationService.h"
#include "ui/IDialogsService.h"
#include "ui/SaveProblemAlert.h"
#include "ui/ViewsContainer.h"

namespace game {

// The container has to exist before the coroutine starts, because LoadCo parents the views to it.
// Both objects are kept across scene loads, so a scene change cannot end the coroutine halfway.
void GameLoader::Load() {
    engine::DontDestroyOnLoad(GetGameObject());
    engine::GameObject* container = engine::GameObject::Create(GAME_CONTAINER_NAME);
    engine::DontDestroyOnLoad(container);
    _gameContainer = container;
    StartCoroutine(LoadCo());
}

// The walk does not stop at a hit, so the check on `found` keeps the first controller met.
// Inactive objects are searched too: StartUpCo has to find a controller whose object is still
// switched off.
GameController* GameLoader::FindGameController() {
    GameController* found = nullptr;
    engine::Engine::Current().GetWorld().ForEachRoot([&found](engine::GameObject* root) {
        if (!found) found = root->GetComponentInChildren<GameController>(true);
    });
    return found;
}

engine::Routine GameLoader::LoadCo() {
    engine::GameObject* logoObject = loadingLogoPrefab ? engine::Instantiate(*loadingLogoPrefab) : nullptr;
    _loadingLogo = logoObject ? logoObject->GetComponent<LoadingLogo>() : nullptr;
    if (!_loadingLogo)
        engine::Log::Error("GameLoader: loadingLogoPrefab {0}",
                           loadingLogoPrefab ? "has no game::LoadingLogo at its root" : "is not set");
    if (LoadingLogo* logo = _loadingLogo.Get()) {
        engine::Tween fade = logo->FadeIn();
        while (fade.IsActive()) co_await engine::NextFrame();
    }
    // The logo now covers the launch screen, which showed the same picture from the first frame on.
    if (engine::GameObject* launchScreen = engine::GameObject::Find(LAUNCH_SCREEN_NAME)) engine::Destroy(launchScreen);

    engine::GameObject* viewsObject =
        viewsContainerPrefab ? engine::Instantiate(*viewsContainerPrefab, _gameContainer->GetTransform(), false)
                             : nullptr;
    if (viewsObject) viewsObject->SetName(VIEWS_CONTAINER_NAME);
    _viewsContainer = viewsObject ? viewsObject->GetComponent<ui::ViewsContainer>() : nullptr;
    if (ui::ViewsContainer* views = _viewsContainer.Get(); views && _dialogsService)
        views->AttachTo(*_dialogsService);
    else
        engine::Log::Error("GameLoader: viewsContainerPrefab {0}; no view can be shown",
                           viewsContainerPrefab ? "has no ui::ViewsContainer at its root" : "is not set");

    co_await StartUpCo();
}

// The bar's targets, 0.5 and then 1, are fixed steps and measure no work; each wait lets the bar
// catch up before the next step.
engine::Routine GameLoader::StartUpCo() {
    if (LoadingLogo* logo = _loadingLogo.Get()) {
        logo->SetLoadingProgress(0.5f);
        co_await logo->WaitForProgress();
    }
    if (LoadingLogo* logo = _loadingLogo.Get()) {
        logo->SetLoadingProgress(1);
        co_await logo->WaitForProgress();
    }

    // Switching the object on is what wakes the controller. This and the alpha below come before
    // FadeOut, so the logo still covers the screen while the views are made visible.
    if (GameController* controller = FindGameController())
        controller->GetGameObject()->SetActive(true);
    else
        engine::Log::Error("GameLoader: the scene has no game::GameController to start");
    if (ui::ViewsContainer* views = _viewsContainer.Get())
        if (auto* group = views->GetComponent<engine::ui::CanvasGroup>()) group->alpha = 1;
    if (LoadingLogo* logo = _loadingLogo.Get()) co_await logo->FadeOut();

    if (LoadingLogo* logo = _loadingLogo.Get()) engine::Destroy(logo->GetGameObject());
    // The start-up pictures and templates nothing shows any more give their memory (and their room in the texture
    // pages) back once they are gone, at the end of this frame.
    engine::Engine::Current().Scenes().UnloadUnusedAssets();
    // The game's first views are up: from now on the player can be told that progress is not kept.
    if (_gameContainer) _gameContainer->AddComponent<ui::SaveProblemAlert>();
    // An object passed to Destroy goes at the end of the frame, so the coroutine still reaches the
    // next line and can read `_musicService` there.
    engine::Destroy(GetGameObject());
    if (_musicService) _musicService->PlayMusic(core::MusicType::MainMusic, true, true, 1);
}

}  // namespace game

FABULA_COMPONENT(game::GameLoader, {
    field("loadingLogoPrefab", &game::GameLoader::loadingLogoPrefab);
    field("viewsContainerPrefab", &game::GameLoader::viewsContainerPrefab);
    field("splashScreenPrefab", &game::GameLoader::splashScreenPrefab);
});
FABULA_INJECTION(game::GameLoader, {
    inject.Base<core::DIBehaviour>();
    inject.Private("_applicationSettings", &game::GameLoader::_applicationSettings);
    inject.Private("_dialogsService", &game::GameLoader::_dialogsService);
    inject.Private("_musicService", &game::GameLoader::_musicService);
    inject.Private("_localNotificationService", &game::GameLoader::_localNotificationService);
    inject.Private("_localeService", &game::GameLoader::_localeService);
});
