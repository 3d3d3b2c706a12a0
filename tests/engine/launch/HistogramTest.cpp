// Percentiles of frame figures: exact for counts, within a bucket (1%) for
// durations, whatever the number of samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

#include "engine/launch/CountHistogram.h"
#include "engine/launch/TimeHistogram.h"

namespace {

using engine::CountHistogram;
using engine::TimeHistogram;

TEST(HistogramTest, DurationPercentilesLieWithinOnePercent) {
    // 1..1000 ms in a shuffled order: the exact p-th percentile is p * 1000 ms.
    std::vector<double> samples;
    for (int ms = 1; ms <= 1000; ++ms) samples.push_back(ms / 1000.0);
    std::shuffle(samples.begin(), samples.end(), std::mt19937(7));
    TimeHistogram h;
    for (double s : samples) h.Add(s);
    const struct { double q, exact; } cases[] = {{0.5, 0.5}, {0.95, 0.95}, {0.99, 0.99}, {0.001, 0.001}, {1.0, 1.0}};
    for (const auto& c : cases) EXPECT_NEAR(h.Percentile(c.q), c.exact, c.exact * 0.01) << "q = " << c.q;
    EXPECT_EQ(h.Max(), 1.0);
    EXPECT_EQ(h.Count(), 1000u);
}

TEST(HistogramTest, DurationEdgesStayInRange) {
    TimeHistogram empty;
    EXPECT_EQ(empty.Percentile(0.5), 0);
    TimeHistogram h;
    h.Add(0);                                         // a frame with nothing to do
    h.Add(-1);                                        // a clock stepping back counts as nothing
    h.Add(1e6);                                       // a suspended process: clamped
    h.Add(std::numeric_limits<double>::quiet_NaN());  // ignored
    EXPECT_EQ(h.Count(), 3u);
    EXPECT_EQ(h.Percentile(0.5), 0);
    EXPECT_EQ(h.Max(), TimeHistogram::LARGEST);
    EXPECT_NEAR(h.Percentile(1), TimeHistogram::LARGEST, TimeHistogram::LARGEST * 0.01);
}

TEST(HistogramTest, CountPercentilesAreExact) {
    CountHistogram h;
    // Nine frames of 7 draw calls and one of 9000 (beyond the reserved table).
    for (int i = 0; i < 9; ++i) h.Add(7);
    h.Add(9000);
    EXPECT_EQ(h.Percentile(0.5), 7u);
    EXPECT_EQ(h.Percentile(0.9), 7u);
    EXPECT_EQ(h.Percentile(0.95), 9000u);
    EXPECT_EQ(h.Max(), 9000u);
    EXPECT_DOUBLE_EQ(h.Mean(), (9 * 7 + 9000) / 10.0);
    EXPECT_EQ(CountHistogram().Percentile(0.5), 0u);
}

}  // namespace
