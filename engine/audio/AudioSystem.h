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
//
// A window run opens the device in the background (OpenInBackground): an
// output can take long to open (an audio server to reach, or a driver that
// looks for cards and finds none), and the first frames need not wait for it.
// Until it is there the mixer keeps time as without one; the device takes
// over at the start of the first frame after it opened.
//
// A device that goes away while playing (SDL reports it removed) is dropped
// with one warning: the mixer keeps time as without a device, so voices end
// at their lengths, and the system tries to open the output again every
// REOPEN_SECONDS. Streamed clips are decoded ahead once a frame, on the game
// thread, outside the lock.
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/runtime/Engine.h"

namespace engine {

namespace audio {
class ClipStream;
class DeviceThread;
class IAudioDevice;
}  // namespace audio

class AudioSource;

enum class AudioMode {
    Null,    // no output; voices keep time with the frames
    Device,  // the system's audio output
};

class AudioSystem final : public EngineExtension {
public:
    static constexpr float REOPEN_SECONDS = 2;

    // Opens an output rendering from the mixer; null with `error` set when
    // there is none. The system's default output unless told otherwise.
    using DeviceOpener = std::function<std::unique_ptr<audio::IAudioDevice>(audio::Mixer&, std::string& error)>;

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
    // Opens the output on a thread of its own and returns at once. The frame
    // after the opener returns, the device takes over (or the one warning of
    // a failed Open is logged); Open and Close wait for it first.
    void OpenInBackground();
    // A background open is under way or not yet taken up by a frame.
    bool IsOpening() const { return _opening.valid(); }
    AudioMode Mode() const { return _device ? AudioMode::Device : AudioMode::Null; }
    // Another output (a different back-end, or a test's); takes effect at the next Open.
    void SetDeviceOpener(DeviceOpener opener);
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
    void FillStreams();
    // Drops a lost device, and tries to get one back while one is wanted.
    void WatchDevice(float unscaledDelta);
    bool OpenDevice(bool quiet);
    // The opener's result: a device, or why there is none.
    struct Opened {
        std::unique_ptr<audio::IAudioDevice> device;
        std::string error;
    };
    bool UseDevice(Opened opened, bool quiet);
    // Waits for a background open and takes up what it gave; false without one.
    bool FinishOpening();

    // Declared before the device: the device's callback renders the mixer, so
    // the device must close first.
    audio::Mixer _mixer;
    std::unique_ptr<audio::IAudioDevice> _device;
    std::future<Opened> _opening;  // a background open, until a frame takes it up
    std::unique_ptr<audio::DeviceThread> _openingThread;
    std::vector<AudioSource*> _sources;
    std::vector<std::shared_ptr<audio::ClipStream>> _streams;  // reused each frame
    DeviceOpener _opener;
    bool _wantDevice = false;  // a device was asked for and is gone
    float _reopenIn = 0;
    double _pendingFrames = 0;
    bool _applicationPaused = false;
};

}  // namespace engine
