#include "Analysis/Dataflow/jigsawHost.h"
#include "ToyNetwork.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The mean of values[j - k ... j + k], cut at both ends of the series.
std::vector<double> bruteForceMovingAverage(const std::vector<double>& values, int k)
{
    const int n = static_cast<int>(values.size());
    std::vector<double> result;
    for (int j = 0; j < n; ++j) {
        const int first = std::max(0, j - k);
        const int last = std::min(n - 1, j + k);
        double sum = 0;
        for (int i = first; i <= last; ++i)
            sum += values[static_cast<std::size_t>(i)];
        result.push_back(sum / (last - first + 1));
    }
    return result;
}

TEST(jigsawHostNetwork, MovingAverageMatchesBruteForce)
{
    std::mt19937 random(17);
    std::uniform_real_distribution<double> value(-100, 100);
    std::vector<double> series(100000);
    for (double& x : series)
        x = value(random);
    for (const auto& [k, chunk] : {std::pair{3, 1}, std::pair{12, 64}, std::pair{50, 1000}}) {
        burstHost host;
        std::vector<double> collected;
        buildMovingAverage(host, series, k, chunk, collected);
        ASSERT_TRUE(host.initialize());
        EXPECT_EQ(host.runToEnd(), 2);
        const std::vector<double> expected = bruteForceMovingAverage(series, k);
        ASSERT_EQ(collected.size(), expected.size()) << k << " " << chunk;
        for (std::size_t j = 0; j < expected.size(); ++j)
            ASSERT_NEAR(collected[j], expected[j], 1e-9) << "frame " << j << " k " << k;
        // The buffers stay bounded by the readers' needs, not the series.
        const jigsawOutput& x = host.findPiece("series")->output(0);
        EXPECT_LT(x.buffer()->capacity(), 20 * (2 * k + 1 + chunk));
    }
}

} // namespace
