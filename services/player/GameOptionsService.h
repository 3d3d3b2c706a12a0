#pragma once
#include <optional>

#include "core/Inject.h"
#include "core/Service.h"
#include "services/audio/IMusicService.h"
#include "services/audio/ISoundService.h"
#include "services/player/GameOptions.h"
#include "services/player/IGameOptionsService.h"
#include "services/player/IPlayerPrefsService.h"

namespace services::player {

// Holds the options record, stored as JSON under "LocalGameSettings". The
// store is read once, when the service runs; a stored text that cannot be
// read fully is repaired (see GameOptions) and logged as a warning.
class GameOptionsService : public core::Service, public IGameOptionsService {
public:
    static constexpr const char* LOCAL_GAME_SETTINGS = "LocalGameSettings";

    void Run() override;

    bool MusicOn() override { return Options().MusicOn; }
    void SetMusicOn(bool value) override;
    bool SoundOn() override { return Options().SoundOn; }
    void SetSoundOn(bool value) override;
    bool VibrationOn() override { return Options().VibrationOn; }
    void SetVibrationOn(bool value) override;
    void SaveSettings() override;

protected:
    bool WantsFrameUpdates() const override { return false; }

private:
    FABULA_INJECTABLE(services::player::GameOptionsService);

    // Made with every switch on at first use (not saved then).
    GameOptions& Options();
    void LoadSettings();

    core::Inject<IPlayerPrefsService> _playerPrefsService;
    core::Inject<audio::ISoundService> _soundService;
    core::Inject<audio::IMusicService> _musicService;
    std::optional<GameOptions> _options;
};

}  // namespace services::player
