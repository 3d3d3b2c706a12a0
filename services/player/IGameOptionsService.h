#pragma once

namespace services::player {

// The player's sound, music and vibration switches. Writing a switch saves
// the record; it does not tell the audio services (the caller does).
class IGameOptionsService {
public:
    virtual ~IGameOptionsService() = default;

    virtual bool MusicOn() = 0;
    virtual void SetMusicOn(bool value) = 0;
    virtual bool SoundOn() = 0;
    virtual void SetSoundOn(bool value) = 0;
    virtual bool VibrationOn() = 0;
    virtual void SetVibrationOn(bool value) = 0;
    virtual void SaveSettings() = 0;
};

}  // namespace services::player
