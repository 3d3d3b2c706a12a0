#pragma once
// Private to the audio module: the sound output the mixer is rendered into.
// The one implementation lives in SdlAudioDevice.cpp; nothing outside
// engine/audio sees SDL.
#include <functional>
#include <memory>
#include <string>

namespace engine::audio {

class Mixer;

class IAudioDevice {
public:
    virtual ~IAudioDevice() = default;
    // Holds off the audio thread (and so the mixer's Render) until Unlock.
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    virtual void SetPaused(bool paused) = 0;
    virtual int SampleRate() const = 0;
    // The output went away (unplugged headphones, a lost audio server): the
    // device renders no more and must be replaced.
    virtual bool IsLost() const = 0;
    // For the log: driver and format actually obtained.
    virtual std::string Describe() const = 0;
};

// Opens the system's default output, paused, to render from `mixer` on the
// audio thread once unpaused. Null with `error` set when there is no usable
// output. It may run on a thread of its own, so it must not touch the mixer
// beyond handing it to the device.
std::unique_ptr<IAudioDevice> OpenSdlAudioDevice(Mixer& mixer, std::string& error);

// A thread the sound library knows, running `work`: what the library keeps
// per thread (its error text) is freed when the thread ends, which a plain
// std::thread would leak. Without a thread to be had, `work` runs at once on
// the caller's. Going, it waits for the thread to end.
class DeviceThread {
public:
    virtual ~DeviceThread() = default;
};
std::unique_ptr<DeviceThread> StartDeviceThread(std::function<void()> work);

}  // namespace engine::audio
