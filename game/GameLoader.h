#pragma once
// The start-up loader, made by App once every subsystem runs: it shows the
// loading logo, creates the container of all views and hands its five layers
// to the view manager, lets the progress bar run to 100 %, then wakes the game
// controller, reveals the views, removes the logo and itself, and starts the
// main music. A launch screen in the scene (the logo's picture, shown while
// the subsystems start) goes once the logo has faded in over it. It leaves a
// ui::SaveProblemAlert on the game container, which tells the player when
// progress is not being kept.
#include <memory>

#include "core/DIBehaviour.h"
#include "core/IGameLoader.h"
#include "core/Inject.h"
#include "engine/resources/Template.h"
#include "engine/scene/Ref.h"

namespace core {
class ApplicationSettings;
}
namespace engine {
class GameObject;
}
namespace services::audio {
class IMusicService;
}
namespace services::localization {
class ILocaleService;
}
namespace services::notifications {
class ILocalNotificationService;
}
namespace ui {
class IDialogsService;
class ViewsContainer;
}  // namespace ui

namespace game {

class GameController;
class LoadingLogo;

class GameLoader : public core::DIBehaviour, public core::IGameLoader {
public:
    static constexpr const char* GAME_CONTAINER_NAME = "GameContainer";
    static constexpr const char* VIEWS_CONTAINER_NAME = "ViewsContainer";
    // The first scene's picture of the logo, drawn from the first frame until the loading logo has faded in over it.
    static constexpr const char* LAUNCH_SCREEN_NAME = "LaunchScreen";

    void Load() override;

    // The game controller among the loaded scenes, inactive ones included; null when there is none.
    static GameController* FindGameController();

    // Set by the template.
    std::shared_ptr<engine::Template> loadingLogoPrefab;     // its root carries a LoadingLogo
    std::shared_ptr<engine::Template> viewsContainerPrefab;  // its root carries a ui::ViewsContainer
    std::shared_ptr<engine::Template> splashScreenPrefab;

protected:
    bool WantsFrameUpdates() const override { return false; }

private:
    FABULA_INJECTABLE(game::GameLoader);

    engine::Routine LoadCo();
    engine::Routine StartUpCo();

    core::Inject<core::ApplicationSettings> _applicationSettings;
    core::Inject<ui::IDialogsService> _dialogsService;
    core::Inject<services::audio::IMusicService> _musicService;
    core::Inject<services::notifications::ILocalNotificationService> _localNotificationService;
    core::Inject<services::localization::ILocaleService> _localeService;
    engine::Ref<engine::GameObject> _gameContainer;
    engine::Ref<LoadingLogo> _loadingLogo;
    engine::Ref<engine::GameObject> _splashScreen;
    engine::Ref<ui::ViewsContainer> _viewsContainer;
};

}  // namespace game
