#include "engine/audio/SincKernel.h"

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

const SincKernel& SincKernel::Instance() {
    static const SincKernel kernel;
    return kernel;
}

}  // namespace engine::audio
