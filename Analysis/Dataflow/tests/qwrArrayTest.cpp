/*
 * Checks a fixed-capacity ring of quantities against the plain sequence it stands for, oldest
 * element first, wherever the data wraps in storage. fullRing places the same contents 1 ... 5 at
 * different slots, so a test looping over its positions moves the wrap while expecting one result.
 * Failures are compared by numeric code: 251 for a range or index outside the ring, 254 for
 * unequal lengths, 255 for a wrong quantity type. The last tests push vectors, views and rings in
 * bulk.
 */
#include "Analysis/Dataflow/qRefVector.h"
#include "Analysis/Dataflow/qwrArray.h"
#include "QuantityTestSupport.h"

#include <gtest/gtest.h>

using namespace qNames;

namespace {

void pushAll(qwrArray& ring, std::initializer_list<double> values)
{
    for (double x : values)
        ring.push(x, plain);
}

// A full ring of capacity 5 holding 1 ... 5 whose newest slot is `position`.
std::unique_ptr<qwrArray> fullRing(int position)
{
    auto ring = std::make_unique<qwrArray>(5, number);
    const int pushes = 5 + position; // the fifth push lands in slot 0
    // The last k is pushes - 1, which pushes 5. For position 2 the seven values are -1, 0, 1 ...
    // 5, and the two surplus ones are overwritten once the ring is full.
    for (int k = 0; k < pushes; ++k)
        ring->push(k - pushes + 6, plain);
    return ring;
}

TEST(qwrArray, KeepsTheNewestValues)
{
    qwrArray ring(3, number);
    pushAll(ring, {1, 2});
    EXPECT_EQ(elements(ring), vec({1, 2}));
    EXPECT_FALSE(ring.isFull());
    pushAll(ring, {3});
    EXPECT_TRUE(ring.isFull());
    pushAll(ring, {4});
    EXPECT_EQ(elements(ring), vec({2, 3, 4}));
    EXPECT_EQ(ring.length(), 3);
    EXPECT_EQ(ring.capacity(), 3);
}

TEST(qwrArray, AnEmptyRingAdoptsTheFirstType)
{
    qwrArray ring(4, number);
    // The ring was made for plain numbers, but while it holds nothing a push may change its type;
    // with one element in it, meters are refused.
    ring.push(2, minute);
    EXPECT_EQ(ring.type(), qNames::time);
    EXPECT_EQ(qCodeOf([&] { ring.push(1, meter); }), 255);
    arraySource meters({1}, meter);
    try {
        ring.load(meters);
        ADD_FAILURE();
    } catch (const qException& e) {
        // load names the ring's type first, unlike push
        EXPECT_EQ(e.message(), "Quantity type mismatch: Cannot convert time to distance");
    }
}

TEST(qwrArray, RangesAndSumsAcrossTheWrap)
{
    for (int position = 0; position < 5; ++position) {
        const auto ring = fullRing(position);
        ASSERT_EQ(elements(*ring), vec({1, 2, 3, 4, 5})) << position;
        // Arguments are a count and then a start index counted from the oldest element: three
        // elements from index 2 are 3, 4, 5.
        EXPECT_EQ(elements(ring->range(3, 2)), vec({3, 4, 5})) << position;
        EXPECT_DOUBLE_EQ(ring->sum(4, 1).value(0), 14) << position;
        double out[5];
        EXPECT_EQ(ring->copyTo(out, 4, 1), 4);
        EXPECT_EQ(std::vector<double>(out, out + 4), vec({2, 3, 4, 5})) << position;
        // Two blocks of two, from index 1, are added element by element: {2, 3} + {4, 5} gives {6,
        // 8}, not the total of each block.
        EXPECT_EQ(elements(ring->blockSum(2, 2, 1)), vec({6, 8})) << position;
    }
    qwrArray empty(4, number);
    EXPECT_TRUE(empty.range(0, 0).isEmpty());
    EXPECT_EQ(empty.sum(0, 0).value(0), 0);
    EXPECT_EQ(qCodeOf([&] { (void)empty.range(1, 0); }), 251);
}

TEST(qwrArray, LoadAppends)
{
    qwrArray roomy(10, number);
    pushAll(roomy, {1});
    arraySource twoThree({2, 3}, plain);
    EXPECT_EQ(roomy.load(twoThree), 2);
    EXPECT_EQ(elements(roomy), vec({1, 2, 3}));

    qwrArray small(4, number);
    pushAll(small, {1, 2});
    arraySource threeToFive({3, 4, 5}, plain);
    EXPECT_EQ(small.load(threeToFive), 3);
    EXPECT_EQ(elements(small), vec({2, 3, 4, 5}));
    EXPECT_TRUE(small.isFull());

    qwrArray tiny(3, number);
    arraySource many({1, 2, 3, 4, 5, 6, 7}, millisecond);
    // load answers how many values it read, not how many stayed: seven went through a ring of
    // three. Milliseconds are held in seconds, so 5, 6, 7 become 0.005, 0.006, 0.007.
    EXPECT_EQ(tiny.load(many), 7);
    EXPECT_EQ(elements(tiny), vec({0.005, 0.006, 0.007}));
}

TEST(qwrArray, TruncateAndFilterRepack)
{
    for (int position = 0; position < 5; ++position) {
        auto ring = fullRing(position);
        ring->truncate(2);
        EXPECT_EQ(elements(*ring), vec({1, 2})) << position;
        EXPECT_FALSE(ring->isFull());
        // The push after truncating must land right behind the 2, not behind the slot that was
        // newest before.
        ring->push(9, plain);
        EXPECT_EQ(elements(*ring), vec({1, 2, 9}));

        auto other = fullRing(position);
        isOdd odd;
        EXPECT_EQ(other->test(odd), (std::vector<bool>{true, false, true, false, true}));
        other->filter(odd);
        EXPECT_EQ(elements(*other), vec({1, 3, 5})) << position;
    }
    auto ring = fullRing(2);
    struct all : qToBool {
        bool operator()(double) override { return true; }
    } keepAll;
    ring->filter(keepAll);
    EXPECT_TRUE(ring->isFull());
    EXPECT_EQ(elements(*ring), vec({1, 2, 3, 4, 5}));
}

TEST(qwrArray, MoveThroughTheRingMapping)
{
    auto ring = fullRing(3);
    // Arguments are count, source index and target index. With the newest value in slot 3 the
    // oldest lies in slot 4 and the next in slot 0, so both overlapping moves cross the wrap and
    // must not read a value already overwritten.
    ring->move(3, 0, 1);
    EXPECT_EQ(elements(*ring), vec({1, 1, 2, 3, 5}));
    auto other = fullRing(3);
    other->move(3, 2, 0);
    EXPECT_EQ(elements(*other), vec({3, 4, 5, 4, 5}));
}

TEST(qwrArray, ArithmeticAndPushOfQuantities)
{
    qwrArray ring(3, number);
    pushAll(ring, {1, 2, 3, 4});
    ring *= qScalar(2, second);
    EXPECT_EQ(ring.type(), qNames::time);
    EXPECT_EQ(elements(ring), vec({4, 6, 8}));
    EXPECT_EQ(qCodeOf([&] { ring += qVector(2, 1.0, second); }), 254);
    // The ring's own 4, 6, 8 are appended behind 4, 6, 8 and the older three drop out, so the
    // contents look unchanged although source and target share storage.
    ring.push(ring);
    EXPECT_EQ(elements(ring), vec({4, 6, 8}));
    ring.push(qVector(2, 1.0, minute));
    EXPECT_EQ(elements(ring), vec({8, 60, 60}));
    EXPECT_EQ(qCodeOf([&] { (void)ring.in(0, meter); }), 255);
    EXPECT_EQ(qCodeOf([&] { (void)ring.in(3, second); }), 251);
}

} // namespace

namespace {

// A vector of whole blocks pushed at once lands as pushed one by one would:
// within the free slots, across the wrap, and longer than the ring.
TEST(qwrArray, PushingAVectorWrapsLikeSinglePushes)
{
    struct pushCase {
        std::vector<double> before, block, kept;
    };
    // In order: the block fits the free slots, overflows by one, meets a full ring, exceeds the
    // capacity by itself, and fills an empty ring exactly.
    const pushCase cases[] = {
        {{1}, {2, 3}, {1, 2, 3}},
        {{1, 2, 3}, {4, 5, 6}, {2, 3, 4, 5, 6}},
        {{1, 2, 3, 4, 5}, {6}, {2, 3, 4, 5, 6}},
        {{1, 2}, {3, 4, 5, 6, 7, 8, 9}, {5, 6, 7, 8, 9}},
        {{}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
    };
    for (const pushCase& c : cases) {
        qwrArray ring(5, number);
        for (double x : c.before)
            ring.push(x, plain);
        ring.push(qVector(c.block.data(), static_cast<int>(c.block.size()), plain));
        EXPECT_EQ(elements(ring), c.kept);
        EXPECT_EQ(ring.isFull(), c.kept.size() == 5u);
        ring.push(7.0, plain); // and single pushes go on from there
        EXPECT_EQ(ring.getRaw(ring.length() - 1), 7.0);
    }
}

// Views and rings are pushed in bulk as well: the same elements in the
// same order, taken across the source ring's wrap.
TEST(qwrArray, ViewsAndWrappedRingsArePushedLikeVectors)
{
    for (int position = 0; position < 5; ++position) {
        const std::unique_ptr<qwrArray> source = fullRing(position); // 1 ... 5
        qwrArray fromRing(4, number);
        pushAll(fromRing, {9, 9});
        fromRing.push(*source);
        // Five source values exceed the capacity of four, so both 9s and the 1 are gone.
        EXPECT_EQ(elements(fromRing), vec({2, 3, 4, 5})) << "newest slot " << position;

        qRefVector middle(*source, 3, 1); // 2, 3, 4
        qwrArray fromView(8, number);
        pushAll(fromView, {9});
        fromView.push(middle);
        EXPECT_EQ(elements(fromView), vec({9, 2, 3, 4})) << "newest slot " << position;

        qVector series(2, 7.0, plain);
        series.push(middle);
        EXPECT_EQ(elements(series), vec({7, 7, 2, 3, 4})) << "newest slot " << position;
    }
}

} // namespace
