#pragma once
// What parts below the game (the ads service) need of the running game
// controller: the level index being played and pausing the level under an ad.
// The controller publishes itself here when it starts and withdraws when it goes.
#include <cstdint>

#include "core/PauseOwner.h"

namespace core {

class IGameController {
public:
    virtual ~IGameController() = default;

    // The running controller, or null while there is none.
    static IGameController* Instance() { return _instance; }

    // The catalogue index of the level being played or shown.
    virtual int32_t LevelIndex() const = 0;
    // `owner` holds the game paused until it resumes it; the game runs while no owner holds it.
    virtual void PauseGame(PauseOwner owner) = 0;
    virtual void ResumeGame(PauseOwner owner) = 0;

protected:
    static void Publish(IGameController* controller) { _instance = controller; }
    // Withdraws `controller` if it is the published one.
    static void Withdraw(const IGameController* controller) {
        if (_instance == controller) _instance = nullptr;
    }

private:
    static IGameController* _instance;
};

}  // namespace core
