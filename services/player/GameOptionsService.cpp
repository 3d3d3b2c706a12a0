/*
 * Holds the player's switches in memory and stores them in the player prefs as one JSON record.
 * Run loads the record, writes it back and hands the sound and music switches to their services.
 * Each setter changes one field and saves the whole record at once.
 */
#include "services/player/GameOptionsService.h"

#include "core/GameSubsystem.h"
#include "core/ServiceCatalogue.h"

namespace services::player {

void GameOptionsService::Run() {
    core::Service::Run();
    // Loading must come before the setters, because each of them writes all the switches and would
    // otherwise replace the stored record with defaults.
    LoadSettings();
    // Each setter saves, so the stored text ends in the canonical form.
    SetSoundOn(SoundOn());
    SetMusicOn(MusicOn());
    SetVibrationOn(VibrationOn());
    // The setters only store the value, so the services get their starting state here. Either
    // service may be absent.
    if (_soundService) _soundService->SetIsEnabled(SoundOn());
    if (_musicService) _musicService->SetIsEnabled(MusicOn());
}

// Creates the defaults on first use, so a read before loading still finds a valid record.
GameOptions& GameOptionsService::Options() {
    if (!_options) _options.emplace();
    return *_options;
}

void GameOptionsService::SetMusicOn(bool value) {
    Options().MusicOn = value;
    SaveSettings();
}

void GameOptionsService::SetSoundOn(bool value) {
    Options().SoundOn = value;
    SaveSettings();
}

void GameOptionsService::SetVibrationOn(bool value) {
    Options().VibrationOn = value;
    SaveSettings();
}

void GameOptionsService::SaveSettings() {
    _playerPrefsService->SetString(LOCAL_GAME_SETTINGS, Options().ToJson());
    _playerPrefsService->Save();
}

void GameOptionsService::LoadSettings() {
    // On the first start there is no record, so the defaults are stored right away.
    if (!_playerPrefsService->HasKey(LOCAL_GAME_SETTINGS)) {
        _options = GameOptions{};
        SaveSettings();
        return;
    }
    GameOptions::ParseResult parsed = GameOptions::FromJson(_playerPrefsService->GetString(LOCAL_GAME_SETTINGS, ""));
    // Problems are only logged; the members that could be read are still used.
    for (const std::string& problem : parsed.problems) LogWarning("{0}: {1}", LOCAL_GAME_SETTINGS, problem);
    _options = parsed.options;
}

}  // namespace services::player

FABULA_INJECTION(services::player::GameOptionsService, {
    inject.Base<core::Service>();
    inject.Alias<services::player::IGameOptionsService>();
    inject.Private("_playerPrefsService", &services::player::GameOptionsService::_playerPrefsService);
    inject.Private("_soundService", &services::player::GameOptionsService::_soundService);
    inject.Private("_musicService", &services::player::GameOptionsService::_musicService);
});

// Created by its subsystem in place 1 of its services.
FABULA_SERVICE(core::GameSubsystem, 1, services::player::GameOptionsService);
