#pragma once
// Changes the engine scene by build index, releasing unreferenced resources
// before and after the change.
#include "core/ISceneLoaderService.h"
#include "core/Service.h"

namespace core {

class SceneLoaderService : public Service, public ISceneLoaderService {
public:
    int CurrentLoadedScene() const override { return _currentLoadedScene; }
    void SetCurrentLoadedScene(int scene) override { _currentLoadedScene = scene; }
    void Load(int scene) override;

private:
    engine::Routine LoadScene(int scene);

    int _currentLoadedScene = 0;
};

}  // namespace core
