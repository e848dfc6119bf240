#include "Analysis/Dataflow/prefault.h"
#include "Analysis/Dataflow/qVector.h"
#include "Analysis/Dataflow/seriesBlock.h"

#include <gtest/gtest.h>

#include <memory>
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

// Series reserved together share one mapping once they come to tens of
// megabytes:
// each keeps its own elements and is filled without touching the others,
// copies of one still copy on write, one that outgrows its room moves out,
// and the mapping goes with the last buffer given back, whatever the order.
TEST(prefaultPages, SeriesReservedTogetherShareOneMappingUntilTheLastGoes)
{
    const std::size_t before = seriesBlock::mappedBytes();
    constexpr int capacity = 1100000; // 8.8 MB each, 17.6 MB for the two that grow
    auto a = std::make_unique<qVector>(2, 7.0, qNames::plain);
    auto b = std::make_unique<qVector>();
    auto c = std::make_unique<qVector>(capacity + 5, 1.0, qNames::plain); // already long enough: left alone
    const std::vector<qVector*> series = {a.get(), b.get(), c.get()};
    ASSERT_TRUE(qVector::reserveTogether(series, capacity));
    EXPECT_GT(seriesBlock::mappedBytes(), before);
    EXPECT_EQ(a->capacity(), capacity);
    EXPECT_EQ(b->capacity(), capacity);
    EXPECT_EQ(c->capacity(), capacity + 5);
    ASSERT_EQ(a->length(), 2);
    EXPECT_EQ(a->getRaw(1), 7.0);

    for (int k = 2; k < capacity; ++k)
        a->push(static_cast<double>(k), qNames::plain);
    for (int k = 0; k < capacity; ++k)
        b->push(-static_cast<double>(k), qNames::plain);
    EXPECT_EQ(a->capacity(), capacity);
    EXPECT_EQ(b->capacity(), capacity);
    EXPECT_EQ(a->getRaw(0), 7.0);
    for (int k = 2; k < capacity; ++k)
        ASSERT_EQ(a->getRaw(k), static_cast<double>(k)) << k;
    for (int k = 0; k < capacity; ++k)
        ASSERT_EQ(b->getRaw(k), -static_cast<double>(k)) << k;

    // A copy shares the buffer in the mapping; writing to it copies.
    qVector copy = *a;
    copy.setRaw(5, 99.0);
    EXPECT_EQ(a->getRaw(5), 5.0);
    const qVector shared = *b;
    b->push(1.0, qNames::plain); // beyond the room: moves to a buffer of its own
    EXPECT_EQ(b->getRaw(capacity), 1.0);
    EXPECT_EQ(shared.length(), capacity);
    EXPECT_EQ(shared.getRaw(capacity - 1), -static_cast<double>(capacity - 1));

    a.reset();
    EXPECT_GT(seriesBlock::mappedBytes(), before); // the copy of b still holds its buffer
    b.reset();
    c.reset();
    EXPECT_EQ(shared.getRaw(3), -3.0);
}

TEST(prefaultPages, SmallSeriesAreNotReservedTogether)
{
    const std::size_t before = seriesBlock::mappedBytes();
    qVector a;
    qVector b(1, 3.0, qNames::second);
    const std::vector<qVector*> series = {&a, &b};
    EXPECT_FALSE(qVector::reserveTogether(series, 100000));
    EXPECT_EQ(seriesBlock::mappedBytes(), before);
    EXPECT_EQ(a.capacity(), 0);
    EXPECT_EQ(b.capacity(), 1);
    EXPECT_EQ(b.in(0, qNames::second), 3.0);
}

TEST(prefaultPages, TheMappingGoesWithTheLastBuffer)
{
    const std::size_t before = seriesBlock::mappedBytes();
    {
        qVector a;
        qVector b;
        const std::vector<qVector*> series = {&a, &b};
        ASSERT_TRUE(qVector::reserveTogether(series, 1100000));
        EXPECT_GE(seriesBlock::mappedBytes(), before + 2 * 1100000 * sizeof(double));
        EXPECT_EQ((seriesBlock::mappedBytes() - before) % seriesBlock::hugePage, 0u);
    }
    EXPECT_EQ(seriesBlock::mappedBytes(), before);
}

} // namespace
