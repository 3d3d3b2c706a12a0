#pragma once
// Durations counted in buckets 1% wide on a logarithmic scale from a
// microsecond to 100 seconds, so percentiles of any number of frames come
// out within 1% while recording costs a fixed few kilobytes and allocates
// nothing after construction. The largest value is kept exactly.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class TimeHistogram {
public:
    static constexpr double SMALLEST = 1e-6;  // seconds; shorter counts as this
    static constexpr double LARGEST = 100;    // seconds; longer counts as this
    static constexpr double STEP = 1.01;      // ratio between bucket bounds

    TimeHistogram();

    void Add(double seconds);
    uint64_t Count() const { return _count; }
    double Max() const { return _max; }
    // The value below which a fraction `q` (0..1) of the samples lie, by
    // nearest rank; 0 when nothing was added.
    double Percentile(double q) const;

private:
    size_t BucketOf(double seconds) const;

    std::vector<uint32_t> _buckets;
    uint64_t _count = 0;
    double _min = 0;
    double _max = 0;
};

}  // namespace engine
