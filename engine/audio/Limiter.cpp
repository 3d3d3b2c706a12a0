#include "engine/audio/Limiter.h"

#include <algorithm>
#include <cmath>

namespace engine::audio {

Limiter::Limiter(int sampleRate) {
    _needed.fill(1);
    _held.fill(1);
    SetSampleRate(sampleRate);
}

void Limiter::SetSampleRate(int sampleRate) {
    const double frames = std::max(1.0, static_cast<double>(RELEASE_SECONDS) * std::max(sampleRate, 1));
    _release = static_cast<float>(1 - std::exp(-1 / frames));
}

void Limiter::Process(float* stereo, int frames) {
    for (int f = 0; f < frames; ++f) {
        float* frame = stereo + 2 * f;
        const float peak = std::max(std::fabs(frame[0]), std::fabs(frame[1]));
        const float needed = peak > THRESHOLD ? THRESHOLD / peak : 1.0f;
        _needed[static_cast<size_t>(_cursor)] = needed;

        // Long quiet: every window entry is 1 and the gain exactly 1, so skip the arithmetic.
        float gain = 1;
        if (needed < 1 || _quietFrames < 2 * LOOKAHEAD) {
            // The lowest gain any frame in the look-ahead window needs ...
            const float windowMin = *std::min_element(_needed.begin(), _needed.end());
            // ... recovering slowly after a peak, never above what the window needs ...
            float held = std::min(windowMin, _heldLast + (1 - _heldLast) * _release);
            if (held > 1 - 1e-6f) held = 1;
            _heldLast = held;
            _held[static_cast<size_t>(_cursor)] = held;
            // ... and averaged over the window, so it glides into the peak.
            float sum = 0;
            for (float h : _held) sum += h;
            gain = sum / LOOKAHEAD;
            _quietFrames = needed == 1 && held == 1 ? _quietFrames + 1 : 0;
        }
        _gain = gain;

        // The frame that leaves the delay line is the oldest one the window
        // covers: every gain in the average was chosen with it in view.
        float* delayed = _delay.data() + 2 * _delayCursor;
        const float left = delayed[0], right = delayed[1];
        delayed[0] = frame[0];
        delayed[1] = frame[1];
        frame[0] = left * gain;
        frame[1] = right * gain;
        _cursor = (_cursor + 1) % LOOKAHEAD;
        _delayCursor = (_delayCursor + 1) % LATENCY_FRAMES;
    }
}

}  // namespace engine::audio
