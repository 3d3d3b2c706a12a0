#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipStream.h"
#include "engine/base/Log.h"

namespace engine {

// The device pointer is copied so that Unlock reaches the device that was locked. Without a device
// no audio callback renders the mixer, so there is nothing to hold off.
AudioSystem::MixerLock::MixerLock(AudioSystem& system) : _device(system._device.get()) {
    if (_device) _device->Lock();
}

AudioSystem::MixerLock::~MixerLock() {
    if (_device) _device->Unlock();
}

AudioSystem::AudioSystem() : _opener(audio::OpenSdlAudioDevice) {
    // Until a device plays the mix, voices only keep time: no clip need be decoded for that.
    _mixer.SetRendering(false);
}

void AudioSystem::SetDeviceOpener(DeviceOpener opener) {
    _opener = opener ? std::move(opener) : DeviceOpener(audio::OpenSdlAudioDevice);
}

AudioSystem::~AudioSystem() {
    // Sources outliving the system (not expected: the world goes first) must not call back.
    for (AudioSource* source : _sources) source->_voice = {};
    // The opening thread holds a pointer to the mixer, so it must end before the members are torn
    // down.
    _openingThread.reset();
    _opening = {};
    _device.reset();
}

AudioSystem& AudioSystem::Current() {
    return Engine::Current().Extension<AudioSystem>();
}

bool AudioSystem::Open(AudioMode mode) {
    FinishOpening();
    if (mode == Mode()) return true;
    if (mode == AudioMode::Null) {
        _wantDevice = false;
        _device.reset();
        _mixer.SetRendering(false);
        _mixer.SetSampleRate(audio::Mixer::DEFAULT_SAMPLE_RATE);
        _pendingFrames = 0;
        return true;
    }
    _wantDevice = false;
    return OpenDevice(false);
}

bool AudioSystem::OpenDevice(bool quiet) {
    Opened opened;
    opened.device = _opener(_mixer, opened.error);
    return UseDevice(std::move(opened), quiet);
}

void AudioSystem::OpenInBackground() {
    if (_device || _opening.valid()) return;
    _wantDevice = false;
    // The opener only hands the mixer to the device, which stays paused until
    // UseDevice, here on the game thread: nothing renders the mixer meanwhile.
    auto result = std::make_shared<std::promise<Opened>>();
    _opening = result->get_future();
    _openingThread = audio::StartDeviceThread([result, opener = _opener, mixer = &_mixer] {
        Opened opened;
        try {
            opened.device = opener(*mixer, opened.error);
        } catch (const std::exception& e) {
            opened.error = e.what();
        }
        result->set_value(std::move(opened));
    });
}

bool AudioSystem::FinishOpening() {
    if (!_opening.valid()) return false;
    Opened opened = _opening.get();
    _openingThread.reset();
    UseDevice(std::move(opened), false);
    return true;
}

bool AudioSystem::UseDevice(Opened opened, bool quiet) {
    if (!opened.device) {
        if (!quiet)
            Log::Warning("Audio: cannot open the audio device ({0}); the game runs without sound", opened.error);
        return false;
    }
    _device = std::move(opened.device);
    // The rate may follow the hardware's; it must be right before the first callback.
    _mixer.SetSampleRate(_device->SampleRate());
    // The voices playing already get their samples before the device first asks for them.
    _mixer.SetRendering(true);
    _pendingFrames = 0;
    if (!_applicationPaused) _device->SetPaused(false);
    Log::Info("Audio: playing through {0}", _device->Describe());
    return true;
}

void AudioSystem::WatchDevice(float unscaledDelta) {
    if (_device && _device->IsLost()) {
        Log::Warning("Audio: the audio device was lost; sound keeps time silently until it returns");
        // The device goes before the rate changes, so its callback cannot render during the
        // switch.
        _device.reset();
        _mixer.SetSampleRate(audio::Mixer::DEFAULT_SAMPLE_RATE);
        _pendingFrames = 0;
        _wantDevice = true;
        _reopenIn = REOPEN_SECONDS;
        return;
    }
    if (_device || !_wantDevice) return;
    // Counts unscaled seconds down from REOPEN_SECONDS; the attempt at zero is quiet, so a missing
    // output does not add a warning every two seconds.
    _reopenIn -= unscaledDelta;
    if (_reopenIn > 0) return;
    _reopenIn = REOPEN_SECONDS;
    if (OpenDevice(true)) _wantDevice = false;
}

float AudioSystem::MasterVolume() {
    return WithMixer([](audio::Mixer& m) { return m.MasterVolume(); });
}

void AudioSystem::SetMasterVolume(float volume) {
    WithMixer([volume](audio::Mixer& m) { m.SetMasterVolume(volume); });
}

void AudioSystem::OnFramePhase(FramePhase phase) {
    if (!Engine::HasCurrent()) return;
    if (phase == FramePhase::Input) {
        const float delta = Engine::Current().GetTime().UnscaledDeltaTime();
        if (_opening.valid() && _opening.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            FinishOpening();
        WatchDevice(delta);
        // Checked after the two steps above, so a frame in which a device takes over is not also
        // counted as silent time.
        if (!_device && !_applicationPaused) KeepTime(delta);
        FillStreams();
    } else if (phase == FramePhase::Render) {
        SyncSources();
        FillStreams();
    }
}

void AudioSystem::FillStreams() {
    WithMixer([this](audio::Mixer& mixer) { mixer.CollectStreams(_streams); });
    if (_streams.empty()) return;
    // Decoding happens here, with the audio thread free to render.
    for (const auto& stream : _streams) stream->Fill();
    _streams.clear();
}

void AudioSystem::OnApplicationPause(bool paused) {
    _applicationPaused = paused;
    if (_device) _device->SetPaused(paused);
}

// Works without the lock, as it is called only when there is no device. At 48000 Hz a delta of
// 0.0101 s is 484.8 frames: the mixer advances 484 and 0.8 is carried, so the next such delta
// makes 485.6 and advances 485.
void AudioSystem::KeepTime(float seconds) {
    // Whole frames only, the remainder carried, so long runs do not drift.
    _pendingFrames += static_cast<double>(seconds) * _mixer.SampleRate();
    const double whole = std::floor(_pendingFrames);
    _pendingFrames -= whole;
    _mixer.Advance(static_cast<int64_t>(whole));
}

void AudioSystem::Track(AudioSource* source) {
    if (std::find(_sources.begin(), _sources.end(), source) == _sources.end()) _sources.push_back(source);
}

void AudioSystem::Untrack(AudioSource* source) {
    auto it = std::find(_sources.begin(), _sources.end(), source);
    if (it == _sources.end()) return;
    *it = _sources.back();
    // Filling the gap with the last entry avoids shifting the rest; the list keeps no order.
    _sources.pop_back();
}

void AudioSystem::SyncSources() {
    WithMixer([this](audio::Mixer& mixer) {
        // Sources whose voice has ended drop out; the rest get their fields.
        std::erase_if(_sources, [&mixer](AudioSource* source) { return !source->PushSettings(mixer); });
        mixer.ReleaseEnded();
    });
}

}  // namespace engine
