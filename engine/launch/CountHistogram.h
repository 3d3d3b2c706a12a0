#pragma once
// Whole numbers per frame (draw calls, quads, allocations), counted per
// value so percentiles are exact. Values up to RESERVED cost no allocation;
// a larger one grows the table once.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// The 1-based rank of the sample below which a fraction `q` of `count`
// samples lie (at least 1).
uint64_t NearestRank(double q, uint64_t count);

// The index of the bucket that holds that sample, `count` being the sum of
// `buckets` (at least 1).
template <class Count>
size_t BucketOfRank(const std::vector<Count>& buckets, double q, uint64_t count) {
    const uint64_t rank = NearestRank(q, count);
    uint64_t seen = 0;
    for (size_t i = 0; i < buckets.size(); ++i) {
        seen += buckets[i];
        if (seen >= rank) return i;
    }
    return buckets.empty() ? 0 : buckets.size() - 1;
}

class CountHistogram {
public:
    static constexpr uint64_t RESERVED = 4096;
    // Beyond this a value is counted as this (a table that large would cost
    // more than the figure is worth).
    static constexpr uint64_t LARGEST = 1 << 20;

    CountHistogram();

    void Add(uint64_t value);
    uint64_t Count() const { return _count; }
    uint64_t Max() const { return _max; }
    double Mean() const { return _count ? static_cast<double>(_sum) / static_cast<double>(_count) : 0; }
    // Nearest rank, as TimeHistogram; 0 when nothing was added.
    uint64_t Percentile(double q) const;

private:
    std::vector<uint64_t> _counts;
    uint64_t _count = 0;
    uint64_t _sum = 0;
    uint64_t _max = 0;
};

}  // namespace engine
