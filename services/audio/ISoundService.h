#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "core/AudioTypes.h"
#include "core/SoundData.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace services::audio {

// Short sound effects from a pool of audio sources. Every play returns the
// source it uses, or null when nothing plays (no clip, or sound disabled).
class ISoundService {
public:
    virtual ~ISoundService() = default;

    // Disabling stops new plays only; sounds already playing carry on.
    virtual bool IsEnabled() const = 0;
    virtual void SetIsEnabled(bool enabled) = 0;
    // Half-width of the random pitch band around the asked pitch.
    virtual float PitchRange() const = 0;
    virtual const std::vector<std::shared_ptr<engine::AudioClip>>& SoundClips() const = 0;
    virtual void SetSoundClips(std::vector<std::shared_ptr<engine::AudioClip>> clips) = 0;

    // Lends a free source with the clip set, volume 1, pitch 1, not playing;
    // the caller plays it and hands it back with FreeSource.
    virtual engine::AudioSource* GetSource(std::shared_ptr<engine::AudioClip> clip) = 0;
    virtual void FreeSource(engine::AudioSource* source) = 0;

    // The first clip of SoundClips with that name.
    virtual engine::AudioSource* PlaySound(std::string_view soundName, bool loop, bool randomPitch) = 0;
    // The clip GameAudioSettings links to the type.
    virtual engine::AudioSource* PlaySound(core::SoundType soundType, bool loop, bool randomPitch) = 0;
    virtual engine::AudioSource* PlaySound(std::shared_ptr<engine::AudioClip> clip, bool loop, bool randomPitch) = 0;
    // A level's sound record (clip, volume, pitch), played once; with
    // randomPitch the pitch is drawn within PitchRange of the record's pitch.
    // Nothing plays for a null record or one without a clip.
    virtual engine::AudioSource* PlaySound(const core::SoundData* soundData, bool randomPitch) = 0;

    // Ends a looped play at the end of its current pass.
    virtual void StopLoop(engine::AudioSource* source) = 0;
    // Stops a play now and takes its source back.
    virtual void StopSound(engine::AudioSource* fxSource) = 0;
};

}  // namespace services::audio
