/*
 * Exercises qRefVector, a window of a given length and start on another vector, whose changes go
 * through to that target. The tests therefore read both sides after a change: the view for its own
 * range, the target for the elements around it. A parameterized fixture then puts the same numbers
 * into a vector, a wrapped ring and a view, and expects equal sums and ranges from all three
 * through the quantity interface.
 */
#include "Analysis/Dataflow/qRefVector.h"
#include "Analysis/Dataflow/qwrArray.h"
#include "QuantityTestSupport.h"

#include <gtest/gtest.h>

using namespace qNames;

namespace {

// The argument dies on return, so the vector built here has to hold its own elements.
qVector vectorOf(std::vector<double> v, unitName unit = plain)
{
    return qVector(v.data(), static_cast<int>(v.size()), unit);
}

// The view covers 11, 12, 13; cutting it to one element removes 12 and 13 from the target, and 14
// moves up behind 11.
TEST(qRefVector, TruncateErasesFromTheTarget)
{
    qVector target = vectorOf({10, 11, 12, 13, 14});
    qRefVector view(target, 3, 1);
    view.truncate(1);
    EXPECT_EQ(elements(target), vec({10, 11, 14}));
    EXPECT_EQ(elements(view), vec({11}));
}

// Of the viewed 5, 2, 6 only the 2 fails the test. The 1 in front would fail too but lies outside
// the view, so it stays.
TEST(qRefVector, FilterErasesFromTheTarget)
{
    struct atLeastFive : qToBool {
        bool operator()(double x) override { return x >= 5; }
    } test;
    qVector target = vectorOf({1, 5, 2, 6, 3});
    qRefVector view(target, 3, 1);
    view.filter(test);
    EXPECT_EQ(elements(target), vec({1, 5, 6, 3}));
    EXPECT_EQ(elements(view), vec({5, 6}));
}

// Only 3 and 4 are multiplied, yet the type belongs to the whole target, which becomes time. The
// write must also detach the target from the vector sharing its buffer.
TEST(qRefVector, ArithmeticWritesTheTarget)
{
    qVector target = vectorOf({1, 2, 3, 4, 5});
    qVector sharer(target);
    qRefVector view(target, 2, 2);
    view *= qScalar(10, second);
    EXPECT_EQ(elements(target), vec({1, 2, 30, 40, 5}));
    EXPECT_EQ(target.type(), qNames::time);
    EXPECT_EQ(view.type(), qNames::time);
    EXPECT_EQ(elements(sharer), vec({1, 2, 3, 4, 5}));
    const qVector product = view * qScalar(2);
    EXPECT_EQ(elements(product), vec({60, 80}));
}

// Code 250 stands for use without a target, 251 for a range or length that does not fit.
TEST(qRefVector, UnboundAndOutOfRange)
{
    qRefVector unbound;
    EXPECT_EQ(unbound.type(), number);
    EXPECT_EQ(qCodeOf([&] { (void)unbound.value(0); }), 250);
    EXPECT_EQ(qCodeOf([&] { (void)unbound.sum(); }), 250);
    EXPECT_EQ(qCodeOf([&] { (void)unbound[0]; }), 250);
    struct identity : qToQ {
        double operator()(double x) override { return x; }
    } f;
    EXPECT_EQ(qCodeOf([&] { unbound.apply(f); }), 250);
    EXPECT_EQ(qCodeOf([&] { (void)(unbound * qScalar(1)); }), 250);

    qVector target = vectorOf({1, 2, 3, 4, 5});
    qRefVector view(target, 2, 1);
    // Two elements from index 4 would need six, and the target has five.
    EXPECT_EQ(qCodeOf([&] { view.bind(target, 2, 4); }), 251);
    EXPECT_EQ(elements(view), vec({2, 3})); // unchanged by the failed bind
    // A start equal to the target's length is allowed when the view's length is 0.
    view.bind(target, 0, 5);
    EXPECT_EQ(view.length(), 0);
    EXPECT_FALSE(view.isEmpty());
    EXPECT_TRUE(view.isFull());
    // A view cannot grow, so each form of push fails, even with the view at the target's end.
    EXPECT_EQ(qCodeOf([&] { view.push(1, plain); }), 251);
    EXPECT_EQ(qCodeOf([&] { view.push(qScalar(1)); }), 251);
    EXPECT_EQ(qCodeOf([&] { view.push(target); }), 251);
    view.bind(nullptr, 3, 0);
    EXPECT_EQ(view.target(), nullptr);
}

TEST(qRefVector, ApplyKeepsTheTargetType)
{
    struct toMinutes : qToQ {
        toMinutes() : qToQ(qNames::second, qNames::minute) {}
        double operator()(double x) override { return x; }
    } wrongUnit;
    qVector target = vectorOf({60, 120}, second);
    qRefVector view(target, 2, 0);
    // The result is read as minutes and stored in seconds: 60 gives 60 min, which is 3600. A
    // differing unit of the same type is accepted, and -1 is what qCodeOf gives for a call that
    // goes through.
    EXPECT_EQ(qCodeOf([&] { view.apply(wrongUnit); }), -1);
    EXPECT_EQ(elements(target), vec({3600, 7200}));
    struct toMeters : qToQ {
        toMeters() : qToQ(qNames::second, qNames::meter) {}
        double operator()(double x) override { return x; }
    } otherType;
    // Meters would change the type of the elements outside the view as well, so this is refused.
    EXPECT_EQ(qCodeOf([&] { view.apply(otherType); }), 255);
}

// Block sums agree whichever container holds 1 ... 5 or 1 ... 4.
class blockSums : public testing::TestWithParam<int> {
protected:
    // 0: vector, 1: ring (wrapped), 2: view of a longer vector.
    quantity& holder(std::vector<double> values)
    {
        // Taken before the padding below, so that the view's length leaves the padding out.
        const int n = static_cast<int>(values.size());
        switch (GetParam()) {
        case 0:
            m_vector = vectorOf(values);
            return m_vector;
        case 1:
            m_ring = std::make_unique<qwrArray>(n, number);
            // One value more than the ring holds: the last push drops this -1 and leaves the
            // storage wrapped.
            m_ring->push(-1, plain);
            for (double x : values)
                m_ring->push(x, plain);
            return *m_ring;
        default:
            // The -1 and -2 lie just outside the view, so a range that is off by one shows up in
            // the sums.
            values.insert(values.begin(), -1);
            values.push_back(-2);
            m_vector = vectorOf(values);
            // Each call refills the vector, so the view is bound anew afterwards.
            m_view.bind(m_vector, n, 1);
            return m_view;
        }
    }

    qVector m_vector;
    std::unique_ptr<qwrArray> m_ring;
    qRefVector m_view;
};

TEST_P(blockSums, AgreeAcrossContainers)
{
    // Blocks are added element by element, not each to one total: from index 1 the blocks are 2, 3
    // and 4, 5, giving 2+4 and 3+5.
    EXPECT_EQ(elements(holder({1, 2, 3, 4, 5}).blockSum(2, 2, 1)), vec({6, 8}));
    EXPECT_EQ(elements(holder({1, 2, 3, 4}).blockSum(2)), vec({4, 6}));
    // Three elements do not divide into blocks of two; the next line asks for four elements where
    // there are three.
    EXPECT_EQ(qCodeOf([&] { (void)holder({1, 2, 3}).blockSum(2); }), 251);
    EXPECT_EQ(qCodeOf([&] { (void)holder({1, 2, 3}).blockSum(2, 2, 0); }), 251);
    EXPECT_DOUBLE_EQ(holder({1, 2, 3, 4, 5}).sum(4, 1).value(0), 14);
    EXPECT_EQ(elements(holder({1, 2, 3, 4, 5}).range(3, 2)), vec({3, 4, 5}));
}

INSTANTIATE_TEST_SUITE_P(Containers, blockSums, testing::Values(0, 1, 2));

} // namespace
