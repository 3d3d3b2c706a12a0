#pragma once
// Private to the audio module: keeps the mix below full scale without
// clipping it. A look-ahead peak limiter: the gain needed to hold each frame
// under THRESHOLD is known LOOKAHEAD frames early, so the gain glides down
// over that many frames before a peak instead of flattening it, and recovers
// over RELEASE_SECONDS after. Below the threshold the mix passes unchanged,
// only delayed by LATENCY_FRAMES.
#include <array>

namespace engine::audio {

class Limiter {
public:
    static constexpr float THRESHOLD = 0.95f;
    static constexpr int LOOKAHEAD = 32;  // about 0.7 ms at 48 kHz
    static constexpr int LATENCY_FRAMES = LOOKAHEAD - 1;
    static constexpr float RELEASE_SECONDS = 0.08f;

    explicit Limiter(int sampleRate);
    void SetSampleRate(int sampleRate);

    // Limits interleaved stereo in place.
    void Process(float* stereo, int frames);
    // The gain applied to the latest frame (1: none).
    float CurrentGain() const { return _gain; }

private:
    std::array<float, 2 * LATENCY_FRAMES> _delay{};  // stereo frames waiting for their gain
    std::array<float, LOOKAHEAD> _needed{};          // per frame: the gain that keeps it under the threshold
    std::array<float, LOOKAHEAD> _held{};            // the released, windowed gains being averaged
    int _cursor = 0;                                 // into the look-ahead windows
    int _delayCursor = 0;                            // into the delay line
    float _release = 0;                              // per-frame recovery towards 1
    float _heldLast = 1;
    float _gain = 1;
    int _quietFrames = 0;  // frames in a row that needed no gain and held none
};

}  // namespace engine::audio
