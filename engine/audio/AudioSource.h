#pragma once
// Plays one clip at a time on its object, through the engine's audio system.
// Template fields are plain members; changes to loop, volume, pitch and mute
// reach a playing voice by the end of the frame (the setters apply at once).
//
// Play starts the clip from its beginning, or resumes it when paused. A
// source that is disabled, deactivated or destroyed stops its voice.
#include <memory>

#include "engine/audio/Mixer.h"
#include "engine/scene/Component.h"

namespace engine {

class AudioClip;
class AudioSystem;

class AudioSource : public Component {
public:
    AudioSource() = default;
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    float volume = 1;  // 0..1
    float pitch = 1;   // playback rate: 2 plays twice as fast, an octave up
    bool playOnAwake = true;
    bool mute = false;  // silent but still playing and keeping its position

    void Play();
    void Pause();
    void UnPause();
    void Stop();

    // False while paused, and once the clip has played out.
    bool IsPlaying() const;
    bool IsPaused() const;
    // Seconds into the clip; 0 when stopped.
    float Time() const;
    void SetTime(float seconds);

    const std::shared_ptr<AudioClip>& Clip() const { return clip; }
    // A different clip stops the one playing.
    void SetClip(std::shared_ptr<AudioClip> newClip);
    void SetLoop(bool value);
    // A volume outside 0..1 or a pitch outside 0..Mixer::MAX_PITCH (NaN
    // included) is refused with a warning; the field keeps its value.
    void SetVolume(float value);
    void SetPitch(float value);
    void SetMute(bool value);

protected:
    void OnEnable() override;
    void OnDisable() override;
    bool WantsFrameUpdates() const override { return false; }

private:
    friend class AudioSystem;

    AudioSystem& System() const;
    bool Playable(const char* what, float value, float max) const;
    audio::VoiceSettings Settings() const;
    // Brings the voice up to the fields; false once the voice has ended.
    bool PushSettings(audio::Mixer& mixer);
    void StopVoice();

    mutable AudioSystem* _system = nullptr;
    audio::VoiceHandle _voice;
};

}  // namespace engine
