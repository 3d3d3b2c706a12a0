#pragma once
// The engine's sound: one mixer per engine and, when opened, the device it
// plays through. Without a device (headless runs, tests, or a machine with no
// usable output) the mixer keeps time instead: each frame it moves every
// voice on by the frame's unscaled delta, so clip lengths, IsPlaying and
// positions behave as if the sound were heard.
//
//   engine.Extension<engine::AudioSystem>().Open(engine::AudioMode::Device);
//
// The game thread and the audio thread share the mixer; everything the game
// thread does to it goes through WithMixer, which holds the audio thread off.
#include <memory>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/runtime/Engine.h"

namespace engine {

namespace audio {
class IAudioDevice;
}

class AudioSource;

enum class AudioMode {
    Null,    // no output; voices keep time with the frames
    Device,  // the system's audio output
};

class AudioSystem final : public EngineExtension {
public:
    AudioSystem();
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The audio system of the current engine.
    static AudioSystem& Current();

    // Switches output. A device that cannot be opened leaves the system in
    // Null mode with one warning; returns whether the asked mode is in effect.
    // Playing voices carry over.
    bool Open(AudioMode mode);
    void Close() { Open(AudioMode::Null); }
    AudioMode Mode() const { return _device ? AudioMode::Device : AudioMode::Null; }
    int SampleRate() const { return _mixer.SampleRate(); }

    float MasterVolume();
    void SetMasterVolume(float volume);

    // Runs fn(mixer) with the audio thread held off; returns what fn returns.
    template <class F>
    decltype(auto) WithMixer(F&& fn) {
        MixerLock lock(*this);
        return fn(_mixer);
    }

    void OnFramePhase(FramePhase phase) override;
    void OnApplicationPause(bool paused) override;

private:
    friend class AudioSource;

    class MixerLock {
    public:
        explicit MixerLock(AudioSystem& system);
        ~MixerLock();
        MixerLock(const MixerLock&) = delete;
        MixerLock& operator=(const MixerLock&) = delete;

    private:
        audio::IAudioDevice* _device;
    };

    // Sources with a voice; their fields are pushed to the voices once a frame.
    void Track(AudioSource* source);
    void Untrack(AudioSource* source);
    void KeepTime(float seconds);
    void SyncSources();

    // Declared before the device: the device's callback renders the mixer, so
    // the device must close first.
    audio::Mixer _mixer;
    std::unique_ptr<audio::IAudioDevice> _device;
    std::vector<AudioSource*> _sources;
    double _pendingFrames = 0;
    bool _applicationPaused = false;
};

}  // namespace engine
