#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/ClipStream.h"
#include "engine/base/Log.h"
#include "engine/resources/TypeRegistry.h"

namespace engine {

AudioSource::~AudioSource() {
    StopVoice();
}

AudioSystem& AudioSource::System() const {
    if (!_system) _system = &AudioSystem::Current();
    return *_system;
}

audio::VoiceSettings AudioSource::Settings() const {
    audio::VoiceSettings s;
    s.volume = mute ? 0.0f : volume;
    s.pitch = pitch;
    s.loop = loop;
    return s;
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
    if (clip->IsStreamed() && !IsPaused()) {
        stream = clip->OpenStream();
        if (!stream) return;
        stream->Fill();
    }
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
    loop = value;
    if (_voice.IsValid()) System().WithMixer([this](audio::Mixer& mixer) { PushSettings(mixer); });
}

void AudioSource::SetVolume(float value) {
    volume = value;
    if (_voice.IsValid()) System().WithMixer([this](audio::Mixer& mixer) { PushSettings(mixer); });
}

void AudioSource::SetPitch(float value) {
    pitch = value;
    if (_voice.IsValid()) System().WithMixer([this](audio::Mixer& mixer) { PushSettings(mixer); });
}

void AudioSource::SetMute(bool value) {
    mute = value;
    if (_voice.IsValid()) System().WithMixer([this](audio::Mixer& mixer) { PushSettings(mixer); });
}

bool AudioSource::PushSettings(audio::Mixer& mixer) {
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
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    StopVoice();
}

}  // namespace engine

FABULA_COMPONENT(engine::AudioSource, {
    field("clip", &engine::AudioSource::clip);
    field("loop", &engine::AudioSource::loop);
    field("volume", &engine::AudioSource::volume);
    field("pitch", &engine::AudioSource::pitch);
    field("playOnAwake", &engine::AudioSource::playOnAwake);
    field("mute", &engine::AudioSource::mute);
});
