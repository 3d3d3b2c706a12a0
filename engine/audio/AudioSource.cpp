/*
 * Turns the component's fields and calls into operations on one mixer voice, named by a handle
 * that is invalid when nothing has been started. Play obtains the handle and has the AudioSystem
 * track the source; from then on the system calls PushSettings each frame to carry the fields to
 * the voice until it ends. Mixer access goes through WithMixer, so the audio thread is held off
 * during each change or query. Disabling, destruction and a change of clip through SetClip all go
 * through StopVoice.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/ClipStream.h"
#include "engine/base/Log.h"
#include "engine/resources/TypeRegistry.h"

namespace engine {

AudioSource::~AudioSource() {
    StopVoice();
}

// Looked up on first use and cached. StopVoice reads the cached pointer directly, so a source that
// never played can be destroyed without a current engine.
AudioSystem& AudioSource::System() const {
    if (!_system) _system = &AudioSystem::Current();
    return *_system;
}

audio::VoiceSettings AudioSource::Settings() const {
    // Fields set in code reach the mixer only as numbers it can play: a NaN
    // volume is silence, a NaN pitch plays at the normal rate.
    audio::VoiceSettings s;
    // Mute acts by sending volume 0, leaving the volume field as it was for unmuting.
    s.volume = mute || !std::isfinite(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    s.pitch = std::isfinite(pitch) ? std::clamp(pitch, 0.0f, audio::Mixer::MAX_PITCH) : 1.0f;
    s.loop = loop;
    return s;
}

// Refuses setter input rather than clamping it: SetVolume(1.5) leaves the old volume in place,
// whereas 1.5 written straight to the field is clamped to 1 by Settings.
bool AudioSource::Playable(const char* what, float value, float max) const {
    if (std::isfinite(value) && value >= 0 && value <= max) return true;
    Log::Warning("AudioSource on '{0}': {1} {2} is not a number from 0 to {3}; it stays {4}", Name(), what, value, max,
                 std::string_view(what) == "volume" ? volume : pitch);
    return false;
}

void AudioSource::Play() {
    if (!clip) return;
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource on '{0}': cannot play '{1}' while the source is disabled or inactive", Name(),
                     clip->Name());
        return;
    }
    AudioSystem& system = System();
    // A streamed clip opens its file and decodes its first chunk here, before
    // the lock, so the audio thread never waits on the disk.
    std::shared_ptr<audio::ClipStream> stream;
    // A paused source resumes the voice it has, so opening a second stream would be wasted work.
    if (clip->IsStreamed() && !IsPaused()) {
        stream = clip->OpenStream();
        if (!stream) return;
        stream->Fill();
    }
    // The pause test, stop and start happen under one lock, so the audio thread cannot render
    // between the old voice's end and the new one's start. A resumed voice keeps its handle.
    _voice = system.WithMixer([this, &stream](audio::Mixer& mixer) {
        if (mixer.IsPaused(_voice)) {
            mixer.SetPaused(_voice, false);
            return _voice;
        }
        mixer.Stop(_voice);
        return mixer.Play(clip, std::move(stream), Settings());
    });
    if (_voice.IsValid()) system.Track(this);
}

void AudioSource::Pause() {
    if (!_voice.IsValid()) return;
    System().WithMixer([this](audio::Mixer& mixer) { mixer.SetPaused(_voice, true); });
}

void AudioSource::UnPause() {
    if (!_voice.IsValid()) return;
    System().WithMixer([this](audio::Mixer& mixer) { mixer.SetPaused(_voice, false); });
}

void AudioSource::Stop() {
    StopVoice();
}

void AudioSource::StopVoice() {
    if (!_voice.IsValid() || !_system) return;
    _system->WithMixer([this](audio::Mixer& mixer) { mixer.Stop(_voice); });
    _system->Untrack(this);
    _voice = {};
}

bool AudioSource::IsPlaying() const {
    if (!_voice.IsValid()) return false;
    return System().WithMixer(
        [this](audio::Mixer& mixer) { return mixer.IsActive(_voice) && !mixer.IsPaused(_voice); });
}

bool AudioSource::IsPaused() const {
    if (!_voice.IsValid()) return false;
    return System().WithMixer([this](audio::Mixer& mixer) { return mixer.IsPaused(_voice); });
}

float AudioSource::Time() const {
    if (!_voice.IsValid()) return 0;
    return static_cast<float>(System().WithMixer([this](audio::Mixer& mixer) { return mixer.Time(_voice); }));
}

void AudioSource::SetTime(float seconds) {
    if (!_voice.IsValid()) return;
    System().WithMixer([this, seconds](audio::Mixer& mixer) { mixer.SetTime(_voice, seconds); });
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> newClip) {
    if (newClip == clip) return;
    StopVoice();
    clip = std::move(newClip);
}

void AudioSource::SetLoop(bool value) {
    // The field is written before the push because PushSettings reads the fields back through
    // Settings.
    loop = value;
    if (_voice.IsValid()) System().WithMixer([this](audio::Mixer& mixer) { PushSettings(mixer); });
}

void AudioSource::SetVolume(float value) {
    if (!Playable("volume", value, 1)) return;
    volume = value;
    if (_voice.IsValid()) System().WithMixer([this](audio::Mixer& mixer) { PushSettings(mixer); });
}

void AudioSource::SetPitch(float value) {
    if (!Playable("pitch", value, audio::Mixer::MAX_PITCH)) return;
    pitch = value;
    if (_voice.IsValid()) System().WithMixer([this](audio::Mixer& mixer) { PushSettings(mixer); });
}

void AudioSource::SetMute(bool value) {
    mute = value;
    if (_voice.IsValid()) System().WithMixer([this](audio::Mixer& mixer) { PushSettings(mixer); });
}

bool AudioSource::PushSettings(audio::Mixer& mixer) {
    // A voice that has played out loses its handle here, and the false result makes SyncSources
    // drop the source from its list.
    if (!mixer.IsActive(_voice)) {
        _voice = {};
        return false;
    }
    const audio::VoiceSettings s = Settings();
    mixer.SetVolume(_voice, s.volume);
    mixer.SetPitch(_voice, s.pitch);
    mixer.SetLoop(_voice, s.loop);
    return true;
}

void AudioSource::OnEnable() {
    // Since OnDisable discards the voice, playback begins from the start here rather than
    // resuming.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    StopVoice();
}

}  // namespace engine

FABULA_COMPONENT(engine::AudioSource, {
    field("clip", &engine::AudioSource::clip);
    field("loop", &engine::AudioSource::loop);
    field("volume", &engine::AudioSource::volume).Range(0, 1);
    field("pitch", &engine::AudioSource::pitch).Range(0, engine::audio::Mixer::MAX_PITCH);
    field("playOnAwake", &engine::AudioSource::playOnAwake);
    field("mute", &engine::AudioSource::mute);
});
