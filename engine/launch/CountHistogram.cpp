#include "engine/launch/CountHistogram.h"

#include <algorithm>
#include <cmath>

namespace engine {

uint64_t NearestRank(double q, uint64_t count) {
    // The small slack keeps 0.95 * 100 at rank 95 despite rounding.
    double rank = std::ceil(std::clamp(q, 0.0, 1.0) * static_cast<double>(count) - 1e-9);
    return std::max<uint64_t>(static_cast<uint64_t>(std::max(rank, 0.0)), 1);
}

CountHistogram::CountHistogram() : _counts(RESERVED + 1, 0) {}

void CountHistogram::Add(uint64_t value) {
    _sum += value;
    _max = _count == 0 ? value : std::max(_max, value);
    ++_count;
    value = std::min(value, LARGEST);
    if (value >= _counts.size()) _counts.resize(static_cast<size_t>(value) + 1, 0);
    ++_counts[static_cast<size_t>(value)];
}

uint64_t CountHistogram::Percentile(double q) const {
    if (_count == 0) return 0;
    // Values beyond LARGEST all sit in its slot; the largest of them is known exactly.
    const size_t value = BucketOfRank(_counts, q, _count);
    return value >= LARGEST ? _max : value;
}

}  // namespace engine
