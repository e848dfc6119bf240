#include "Analysis/Dataflow/prefault.h"
#include "Analysis/Dataflow/qVector.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Mapping the pages in advance leaves what a buffer holds as it was, at
// both of its unaligned ends too; small buffers and empty ranges are left
// alone.
TEST(prefaultPages, KeepsTheContents)
{
    std::vector<double> buffer(300000);
    for (std::size_t k = 0; k < buffer.size(); ++k)
        buffer[k] = static_cast<double>(k) * 0.5;
    prefaultPages(buffer.data() + 3, (buffer.size() - 5) * sizeof(double));
    prefaultPages(buffer.data(), 0);
    prefaultPages(buffer.data() + 1, 100);
    for (std::size_t k = 0; k < buffer.size(); ++k)
        ASSERT_EQ(buffer[k], static_cast<double>(k) * 0.5) << k;
}

TEST(prefaultPages, ReserveToFillKeepsTheElementsAndTakesTheCapacity)
{
    qVector series(3, 2.0, qNames::plain);
    const qVector shared = series;
    series.reserveToFill(200000);
    EXPECT_EQ(series.capacity(), 200000);
    ASSERT_EQ(series.length(), 3);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(series.getRaw(k), 2.0);
    for (int k = 0; k < 199997; ++k)
        series.push(1.0, qNames::plain);
    EXPECT_EQ(series.capacity(), 200000);
    EXPECT_EQ(shared.length(), 3); // the copy kept its own elements
}

} // namespace
