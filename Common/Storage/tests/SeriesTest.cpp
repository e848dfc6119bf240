// A series read from a file lies in memory where the kernel copies the
// file's bytes fastest, and behaves as any vector whatever its placement.
#include "Common/Storage/Series.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <utility>

using Vaskel::Storage::DefaultInitAllocator;
using Vaskel::Storage::Series;

namespace {

template <class T>
std::size_t PageOffsetOf(const Series<T>& series)
{
    return reinterpret_cast<std::uintptr_t>(series.data()) % 4096;
}

} // namespace

TEST(SeriesTest, LongRoomForAFileOffsetLiesAtThatOffsetWithinItsPage)
{
    // 200,000 elements: well beyond any small-block rule. The offset is
    // rounded down to the element's alignment: 4103 % 4096 = 7.
    Series<double> doubles(200000, DefaultInitAllocator<double>(4103));
    Series<int> ints(200000, DefaultInitAllocator<int>(4103));
    Series<char> chars(200000, DefaultInitAllocator<char>(4103));
    Series<int> aligned(200000, DefaultInitAllocator<int>(8192 + 600));
    EXPECT_EQ(PageOffsetOf(doubles), 0u);
    EXPECT_EQ(PageOffsetOf(ints), 4u);
    EXPECT_EQ(PageOffsetOf(chars), 7u);
    EXPECT_EQ(PageOffsetOf(aligned), 600u);
}

TEST(SeriesTest, PlacedAndPlainSeriesBehaveAsVectors)
{
    // Sizes on both sides of the placement rule; every copy, move, growth
    // and shrink frees its blocks the way they were taken (checked by the
    // sanitizer build).
    for (const std::size_t count : {std::size_t{3}, std::size_t{16383}, std::size_t{16384}, std::size_t{100000}}) {
        SCOPED_TRACE(count);
        Series<int> placed(count, DefaultInitAllocator<int>(603));
        std::iota(placed.begin(), placed.end(), 1);
        Series<int> copy(placed);
        Series<int> moved(std::move(placed));
        moved.push_back(-1);   // beyond the capacity: a new block
        copy.resize(count * 2, 9);
        copy.resize(1);
        copy.shrink_to_fit();
        Series<int> assigned;
        assigned = moved;
        std::swap(assigned, copy);
        ASSERT_EQ(copy.size(), count + 1);
        EXPECT_EQ(copy.front(), 1);
        EXPECT_EQ(copy[count - 1], static_cast<int>(count));
        EXPECT_EQ(copy.back(), -1);
        EXPECT_EQ(assigned.size(), 1u);
        EXPECT_EQ(assigned.front(), 1);
    }
}
