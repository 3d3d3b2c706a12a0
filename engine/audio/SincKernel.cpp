/*
 * Computes one windowed sinc curve a single time, on the first call to Instance; MakeTable then
 * reads its weights from that curve through At, stretched to suit the ratio.
 */
#include "engine/audio/SincKernel.h"

#include <algorithm>
#include <cmath>

namespace engine::audio {

namespace {

// Kaiser's beta for about 80 dB of stopband attenuation.
constexpr double KAISER_BETA = 8.0;

// Modified Bessel function of the first kind, order 0, by its power series.
double BesselI0(double x) {
    double sum = 1, term = 1;
    for (int k = 1; k < 50; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
        // Stops once a term is too small to change the sum.
        if (term < sum * 1e-17) break;
    }
    return sum;
}

}  // namespace

SincKernel::SincKernel() : _table(LAST + 2, 0.0f) {
    const double norm = BesselI0(KAISER_BETA);
    for (int i = 0; i <= LAST; ++i) {
        const double u = static_cast<double>(i) / RESOLUTION;
        const double r = u / ZERO_CROSSINGS;
        const double window = BesselI0(KAISER_BETA * std::sqrt(std::max(0.0, 1 - r * r))) / norm;
        const double sinc = i == 0 ? 1.0 : std::sin(M_PI * u) / (M_PI * u);
        _table[static_cast<size_t>(i)] = static_cast<float>(sinc * window);
    }
}

SincKernel::PhaseTable SincKernel::MakeTable(float ratio) const {
    ratio = std::clamp(ratio, 1.0f, MAX_RATIO);
    const float cutoff = CUTOFF / ratio;
    PhaseTable table;
    // A lower cutoff widens the kernel: ratio 1 gives ceil(10 / 0.88) = 12 frames a side, ratio 4
    // gives 46.
    table.half = static_cast<int>(std::ceil(ZERO_CROSSINGS / cutoff));
    table.taps = 2 * table.half;
    table.weights.resize(static_cast<size_t>((PhaseTable::PHASES + 1) * table.taps));
    for (int p = 0; p <= PhaseTable::PHASES; ++p) {
        const double frac = static_cast<double>(p) / PhaseTable::PHASES;
        float* row = table.weights.data() + static_cast<size_t>(p * table.taps);
        double sum = 0;
        for (int t = 0; t < table.taps; ++t) {
            // Tap half - 1 is the frame at or before the position: frac 0 centres the peak there,
            // frac 1 on the next tap.
            row[t] = At(static_cast<float>((t - table.half + 1 - frac) * cutoff));
            sum += row[t];
        }
        // The raw weights sum to about 1 / cutoff, so without this division loudness would change
        // with speed.
        for (int t = 0; t < table.taps; ++t) row[t] = static_cast<float>(row[t] / sum);
    }
    return table;
}

const SincKernel& SincKernel::Instance() {
    static const SincKernel kernel;
    return kernel;
}

}  // namespace engine::audio
