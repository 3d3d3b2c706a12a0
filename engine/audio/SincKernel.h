#pragma once
// Private to the audio module: the band-limited interpolation kernel of the
// mixer's resampler, a Kaiser-windowed sinc held as a table. A voice whose
// playback rate differs from the output's reads each output frame as a
// weighted sum of the clip frames around its position; the kernel's cutoff
// follows the rate, so a clip played faster is low-passed first and its
// highs do not fold back as aliases.
#include <vector>

namespace engine::audio {

class SincKernel {
public:
    // Zero crossings on each side: 20 taps when a voice plays at the output rate.
    static constexpr int ZERO_CROSSINGS = 10;
    // The passband ends this far below the lower of the two Nyquist rates,
    // so that the transition band is over before aliasing begins.
    static constexpr float CUTOFF = 0.88f;
    // Playing faster than this many times the output rate still filters,
    // with the cutoff held here (more taps would cost more than they give).
    static constexpr float MAX_RATIO = 4.0f;
    // Taps for the widest kernel, rounded up.
    static constexpr int MAX_TAPS = 2 * (static_cast<int>(ZERO_CROSSINGS * MAX_RATIO / CUTOFF) + 2);

    static const SincKernel& Instance();

    // The kernel laid out for one cutoff: for each of PHASES + 1 fractional
    // positions between two clip frames, the `taps` weights of the frames
    // around it (normalised to sum 1, so a constant stays that constant).
    // Weights between two phases are blended linearly.
    struct PhaseTable {
        static constexpr int PHASES = 256;
        int half = 0;  // frames on each side
        int taps = 0;
        std::vector<float> weights;  // (PHASES + 1) rows of `taps`
    };
    // For voices `ratio` times faster than the output (1 or less: the full cutoff).
    PhaseTable MakeTable(float ratio) const;

    // The windowed sinc at `u` zero crossings from its centre (0 beyond the window).
    float At(float u) const {
        if (u < 0) u = -u;
        const float scaled = u * RESOLUTION;
        const auto index = static_cast<int>(scaled);
        if (index >= LAST) return 0;
        const float t = scaled - static_cast<float>(index);
        return _table[index] + (_table[index + 1] - _table[index]) * t;
    }

private:
    static constexpr int RESOLUTION = 512;  // table points per zero crossing
    static constexpr int LAST = ZERO_CROSSINGS * RESOLUTION;

    SincKernel();
    std::vector<float> _table;
};

}  // namespace engine::audio
