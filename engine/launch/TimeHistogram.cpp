#include "engine/launch/TimeHistogram.h"

#include <algorithm>
#include <cmath>

#include "engine/launch/CountHistogram.h"

namespace engine {

namespace {
const double LOG_STEP = std::log(TimeHistogram::STEP);
}  // namespace

TimeHistogram::TimeHistogram()
    : _buckets(static_cast<size_t>(std::ceil(std::log(LARGEST / SMALLEST) / LOG_STEP)) + 1, 0) {}

size_t TimeHistogram::BucketOf(double seconds) const {
    if (!(seconds > SMALLEST)) return 0;  // NaN too
    double index = std::floor(std::log(seconds / SMALLEST) / LOG_STEP);
    return std::min(static_cast<size_t>(index), _buckets.size() - 1);
}

void TimeHistogram::Add(double seconds) {
    if (std::isnan(seconds)) return;
    seconds = std::clamp(seconds, 0.0, LARGEST);
    ++_buckets[BucketOf(seconds)];
    _min = _count == 0 ? seconds : std::min(_min, seconds);
    _max = _count == 0 ? seconds : std::max(_max, seconds);
    ++_count;
}

double TimeHistogram::Percentile(double q) const {
    if (_count == 0) return 0;
    const size_t i = BucketOfRank(_buckets, q, _count);
    if (i == 0) return _min;  // at most a microsecond: as good as the smallest seen
    // The bucket's geometric middle, within what was actually seen.
    double middle = SMALLEST * std::pow(STEP, static_cast<double>(i) + 0.5);
    return std::clamp(middle, _min, _max);
}

}  // namespace engine
