#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "core/AudioTypes.h"

namespace engine {
class AudioClip;
}

namespace services::audio {

// Background music on two channels (the main one and a second), each track
// fading out before the next fades in.
class IMusicService {
public:
    virtual ~IMusicService() = default;

    // Disabling pauses both channels where they are; enabling plays both again.
    virtual bool IsEnabled() const = 0;
    virtual void SetIsEnabled(bool enabled) = 0;
    virtual const std::vector<std::shared_ptr<engine::AudioClip>>& MusicClips() const = 0;
    virtual void SetMusicClips(std::vector<std::shared_ptr<engine::AudioClip>> clips) = 0;

    // `volume` is accepted and unused: every track fades in to GameAudioSettings.musicVolume.
    virtual void PlayMusic(std::shared_ptr<engine::AudioClip> clip, bool loop, bool isMain, float volume) = 0;
    virtual void PlayMusic(std::string_view musicName, bool loop, bool isMain, float volume) = 0;
    virtual void PlayMusic(core::MusicType musicType, bool loop, bool isMain, float volume) = 0;
    virtual void StopMusic(bool isMain) = 0;
};

}  // namespace services::audio
