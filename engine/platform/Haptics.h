#pragma once
// Vibration for the game's feedback on answers and switches. Amplitudes use
// the phone scale, 1 (weakest) to 255 (strongest); any other value asks for
// the device's default strength. With no vibration device the request is
// written to the log instead, e.g.
//   "Haptics: no vibration device; vibrate 100 ms at amplitude 1"
// Every request is counted and the last one kept, whatever the device, so
// callers can be tested without one.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace engine {

// A device that can rumble; the SDL haptic back-end is the one used by default.
class IHapticDevice {
public:
    virtual ~IHapticDevice() = default;
    // `strength` in 0..1. False when the device refused.
    virtual bool Rumble(float strength, std::chrono::milliseconds duration) = 0;
    virtual std::string Name() const = 0;
};

enum class HapticKind { Vibration, LightImpact };

struct HapticRequest {
    HapticKind kind = HapticKind::Vibration;
    int64_t durationMs = 0;
    int amplitude = 0;
};

class Haptics {
public:
    static constexpr int MAX_AMPLITUDE = 255;
    // A light impact played on a rumble device: short and soft.
    static constexpr int64_t LIGHT_IMPACT_MS = 20;
    static constexpr float LIGHT_IMPACT_STRENGTH = 0.3f;

    static void Vibrate(int64_t durationMs, int amplitude);
    static void LightImpact();

    static int CallCount();
    static std::optional<HapticRequest> LastCall();
    static void ResetRecord();

    // Uses `device` from now on; null means there is none (requests are logged).
    static void SetDevice(std::shared_ptr<IHapticDevice> device);
    // Back to the first SDL haptic device, looked up on the next request.
    static void UseSystemDevice();

    // 0..1 for a phone-scale amplitude; the default strength for values outside 1..255.
    static float StrengthOf(int amplitude);
};

}  // namespace engine
