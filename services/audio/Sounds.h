#pragma once
// Names of sound clips the system plays by name (through ISoundService::PlaySound
// with a clip name, looked up in SoundClips).
namespace services::audio {

struct Sounds {
    static constexpr const char* UITap = "UITap";  // the alert's buttons
};

}  // namespace services::audio
