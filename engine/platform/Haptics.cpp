/*
 * Plays vibration requests on one rumble device and keeps a record of them. Vibrate and
 * LightImpact record the request first, then go through Play, which hands it to the current device
 * or logs that there is none. The device is looked up through SDL when first needed, and the
 * answer holds until SetDevice or UseSystemDevice changes it. Record and device share one state
 * object, but resetting one leaves the other alone.
 */
#include "engine/platform/Haptics.h"

#include <SDL.h>

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

namespace {

// What a phone does when no amplitude is given: its own full-strength buzz.
constexpr float DEFAULT_STRENGTH = 1.0f;

// Owns the opened SDL handle and closes it in the destructor; a copy would close it a second time,
// so copying is off.
class SdlHapticDevice final : public IHapticDevice {
public:
    explicit SdlHapticDevice(SDL_Haptic* haptic) : _haptic(haptic) {}
    ~SdlHapticDevice() override { SDL_HapticClose(_haptic); }
    SdlHapticDevice(const SdlHapticDevice&) = delete;
    SdlHapticDevice& operator=(const SdlHapticDevice&) = delete;

    // The first device that can rumble, or null (logged once by the caller).
    static std::shared_ptr<IHapticDevice> OpenFirst() {
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return nullptr;
        for (int index = 0; index < SDL_NumHaptics(); ++index) {
            SDL_Haptic* haptic = SDL_HapticOpen(index);
            if (!haptic) continue;
            // SDL needs the rumble set up before it can be played. A device that fails either test
            // is closed and the next one is tried.
            if (SDL_HapticRumbleSupported(haptic) == SDL_TRUE && SDL_HapticRumbleInit(haptic) == 0) {
                return std::make_shared<SdlHapticDevice>(haptic);
            }
            SDL_HapticClose(haptic);
        }
        return nullptr;
    }

    bool Rumble(float strength, std::chrono::milliseconds duration) override {
        // Holds the length to 0..2147483647 ms, about 24.8 days, so a longer one neither wraps in
        // the 32-bit cast nor reaches the value SDL takes as endless.
        auto length = static_cast<Uint32>(std::clamp<int64_t>(duration.count(), 0, INT32_MAX));
        return SDL_HapticRumblePlay(_haptic, strength, length) == 0;
    }

    std::string Name() const override {
        const char* name = SDL_HapticName(SDL_HapticIndex(_haptic));
        return name ? name : "haptic device";
    }

private:
    SDL_Haptic* _haptic;
};

struct State {
    // Tells "looked and found none" from "not looked yet", since the device is null in both cases;
    // without it every request would search again.
    bool deviceChosen = false;
    std::shared_ptr<IHapticDevice> device;
    int calls = 0;
    std::optional<HapticRequest> last;
};

State& GetState() {
    static State state;
    return state;
}

IHapticDevice* CurrentDevice() {
    State& state = GetState();
    if (!state.deviceChosen) {
        state.device = SdlHapticDevice::OpenFirst();
        state.deviceChosen = true;
    }
    return state.device.get();
}

void Record(const HapticRequest& request) {
    State& state = GetState();
    ++state.calls;
    state.last = request;
}

void Play(const char* what, float strength, std::chrono::milliseconds duration) {
    IHapticDevice* device = CurrentDevice();
    if (!device) {
        Log::Info("Haptics: no vibration device; {0}", what);
        return;
    }
    if (!device->Rumble(strength, duration)) {
        Log::Warning("Haptics: {0} refused to {1}", device->Name(), what);
    }
}

}  // namespace

float Haptics::StrengthOf(int amplitude) {
    if (amplitude < 1 || amplitude > MAX_AMPLITUDE) return DEFAULT_STRENGTH;
    // Amplitude 51 gives 51 / 255 = 0.2, and 255 gives 1.
    return static_cast<float>(amplitude) / static_cast<float>(MAX_AMPLITUDE);
}

void Haptics::Vibrate(int64_t durationMs, int amplitude) {
    // Recorded before the length is checked, so a request of 0 ms counts in CallCount although
    // nothing plays.
    Record({HapticKind::Vibration, durationMs, amplitude});
    if (durationMs <= 0) return;
    std::string what = Format("vibrate {0} ms at amplitude {1}", durationMs, amplitude);
    Play(what.c_str(), StrengthOf(amplitude), std::chrono::milliseconds(durationMs));
}

void Haptics::LightImpact() {
    // Amplitude 0 lies off the phone scale: the strength played here is a constant and does not
    // come from StrengthOf.
    Record({HapticKind::LightImpact, LIGHT_IMPACT_MS, 0});
    Play("light impact", LIGHT_IMPACT_STRENGTH, std::chrono::milliseconds(LIGHT_IMPACT_MS));
}

int Haptics::CallCount() {
    return GetState().calls;
}

std::optional<HapticRequest> Haptics::LastCall() {
    return GetState().last;
}

void Haptics::ResetRecord() {
    State& state = GetState();
    state.calls = 0;
    state.last.reset();
}

void Haptics::SetDevice(std::shared_ptr<IHapticDevice> device) {
    State& state = GetState();
    state.device = std::move(device);
    state.deviceChosen = true;
}

void Haptics::UseSystemDevice() {
    State& state = GetState();
    // Gives up this reference; an SDL device that nobody else holds is closed now, before a later
    // request opens one again.
    state.device.reset();
    state.deviceChosen = false;
}

}  // namespace engine
