// The SDL audio output: a float stereo device whose callback renders the
// mixer. SDL holds the device lock while it runs the callback, so taking the
// same lock on the game thread makes every mixer change atomic to it.
#include <SDL.h>
#include <dlfcn.h>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Mixer.h"
#include "engine/base/Format.h"
#include "engine/base/Platform.h"

namespace engine::audio {

namespace {

// About 21 ms at 48 kHz: short enough for taps to feel immediate, long
// enough not to starve on a busy phone.
constexpr Uint16 BUFFER_FRAMES = 1024;

class SdlAudioDevice final : public IAudioDevice {
public:
    SdlAudioDevice(SDL_AudioDeviceID id, const SDL_AudioSpec& spec) : _id(id), _spec(spec) {}
    ~SdlAudioDevice() override {
        SDL_CloseAudioDevice(_id);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void Lock() override { SDL_LockAudioDevice(_id); }
    void Unlock() override { SDL_UnlockAudioDevice(_id); }
    void SetPaused(bool paused) override { SDL_PauseAudioDevice(_id, paused ? 1 : 0); }
    int SampleRate() const override { return _spec.freq; }
    // SDL marks a removed device disabled (and posts SDL_AUDIODEVICEREMOVED);
    // its status then reads stopped, whoever pumps the events.
    bool IsLost() const override { return SDL_GetAudioDeviceStatus(_id) == SDL_AUDIO_STOPPED; }
    std::string Describe() const override {
        const char* driver = SDL_GetCurrentAudioDriver();
        return Format("driver '{0}', {1} Hz, {2} frames per buffer", driver ? driver : "?", _spec.freq,
                      static_cast<int>(_spec.samples));
    }

private:
    SDL_AudioDeviceID _id;
    SDL_AudioSpec _spec;
};

// ALSA's library, which SDL links, prints its own errors to standard error:
// eight or nine lines without a sound card, before SDL reports the one failure
// that AudioSystem logs clearly. Its error handler is silenced while SDL
// opens the device. Looked up at run time: a build of SDL without ALSA has
// nothing to silence, and the game needs no ALSA headers.
class QuietAlsaErrors {
public:
    QuietAlsaErrors() {
        // A browser has no ALSA, and its dlsym cannot look symbols up.
        if (WEB_BUILD) return;
        if (void* symbol = dlsym(RTLD_DEFAULT, "snd_lib_error_set_handler")) {
            _setHandler = reinterpret_cast<SetHandler>(symbol);
            _setHandler(Discard);
        }
    }
    ~QuietAlsaErrors() {
        if (_setHandler) _setHandler(nullptr);  // ALSA's own handler again
    }
    QuietAlsaErrors(const QuietAlsaErrors&) = delete;
    QuietAlsaErrors& operator=(const QuietAlsaErrors&) = delete;

private:
    using Handler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);
    using SetHandler = int (*)(Handler);

    static void Discard(const char*, int, const char*, int, const char*, ...) {}

    SetHandler _setHandler = nullptr;
};

class SdlDeviceThread final : public DeviceThread {
public:
    explicit SdlDeviceThread(std::function<void()> work) : _work(std::move(work)) {
        _thread = SDL_CreateThread(&Run, "fabula-audio-open", this);
        if (!_thread) _work();
    }
    ~SdlDeviceThread() override {
        if (_thread) SDL_WaitThread(_thread, nullptr);
    }
    SdlDeviceThread(const SdlDeviceThread&) = delete;
    SdlDeviceThread& operator=(const SdlDeviceThread&) = delete;

private:
    static int Run(void* self) {
        static_cast<SdlDeviceThread*>(self)->_work();
        return 0;
    }

    std::function<void()> _work;
    SDL_Thread* _thread = nullptr;
};

void RenderCallback(void* user, Uint8* stream, int bytes) {
    auto* mixer = static_cast<Mixer*>(user);
    const int frames = bytes / static_cast<int>(sizeof(float) * Mixer::OUTPUT_CHANNELS);
    mixer->Render(reinterpret_cast<float*>(stream), frames);
}

}  // namespace

std::unique_ptr<IAudioDevice> OpenSdlAudioDevice(Mixer& mixer, std::string& error) {
    QuietAlsaErrors quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = Mixer::DEFAULT_SAMPLE_RATE;
    want.format = AUDIO_F32SYS;
    want.channels = Mixer::OUTPUT_CHANNELS;
    want.samples = BUFFER_FRAMES;
    want.callback = RenderCallback;
    want.userdata = &mixer;
    SDL_AudioSpec have{};
    // The rate and buffer size may follow the hardware; SDL converts format
    // and channel count so the callback always sees float stereo.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                               SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (id == 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The device starts paused: AudioSystem sets the mixer's rate to the
    // device's, then lets it play.
    return std::make_unique<SdlAudioDevice>(id, have);
}

std::unique_ptr<DeviceThread> StartDeviceThread(std::function<void()> work) {
    return std::make_unique<SdlDeviceThread>(std::move(work));
}

}  // namespace engine::audio
