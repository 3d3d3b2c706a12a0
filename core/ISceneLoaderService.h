#pragma once

namespace core {

class ISceneLoaderService {
public:
    virtual ~ISceneLoaderService() = default;
    virtual int CurrentLoadedScene() const = 0;
    virtual void SetCurrentLoadedScene(int scene) = 0;
    // Loads the scene with that build index in place of the current one, unless it is the current one.
    virtual void Load(int scene) = 0;
};

}  // namespace core
