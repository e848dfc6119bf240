/*
 * Exercises qVector, a growing array of values in base units with one physical type for all
 * elements. Copies share a buffer until one of them is written to, so many tests keep a second
 * vector alive and check that it does not change. The remaining tests cover growth, range checks,
 * arithmetic with type results, and building a vector from the other containers. Ranges are given
 * as count first, then start.
 */
#include "Analysis/Dataflow/qRefVector.h"
#include "Analysis/Dataflow/qVector.h"
#include "Analysis/Dataflow/qwrArray.h"
#include "QuantityTestSupport.h"

#include <gtest/gtest.h>

using namespace qNames;

namespace {

// Takes the values in the given unit; elements() later shows them in the base unit.
qVector numbers(std::vector<double> v, unitName unit = plain)
{
    return qVector(v.data(), static_cast<int>(v.size()), unit);
}

// The first push gives an untyped vector its type. After that only units of this type are
// accepted, and a refused push leaves the length as it was.
TEST(qVector, PushConvertsAndChecksTheType)
{
    qVector v;
    EXPECT_EQ(v.type(), illegalType);
    v.push(1, minute);
    EXPECT_EQ(v.type(), qNames::time);
    EXPECT_EQ(elements(v), vec({60}));
    try {
        v.push(1, meter);
        ADD_FAILURE();
    } catch (const qException& e) {
        EXPECT_EQ(e.message(), "Quantity type mismatch: Cannot convert distance to time");
    }
    EXPECT_EQ(v.length(), 1);
}

TEST(qVector, GrowsBy2CapacityPlus16)
{
    qVector v;
    std::vector<int> capacities;
    // The 113th push is the first beyond a capacity of 112, so the loop just reaches the fourth
    // step, 2 * 112 + 16 = 240.
    for (int k = 0; k < 113; ++k) {
        v.push(k, plain);
        if (capacities.empty() || capacities.back() != v.capacity())
            capacities.push_back(v.capacity());
    }
    EXPECT_EQ(capacities, (std::vector<int>{16, 48, 112, 240}));
    EXPECT_EQ(v.length(), 113);
    EXPECT_DOUBLE_EQ(v.value(112), 112);
}

TEST(qVector, CopiesAreIndependentOnWrite)
{
    qVector first = numbers({1, 2, 3});
    qVector copy(first);
    EXPECT_EQ(copy.data(), first.data()); // shared until a write
    copy.push(4, plain);
    EXPECT_EQ(elements(first), vec({1, 2, 3}));
    EXPECT_EQ(elements(copy), vec({1, 2, 3, 4}));

    qVector a = numbers({1, 2, 3, 4});
    // Spare room matters here: after the truncation b could store the 9 in place without growing,
    // which would overwrite the 3 that a still sees.
    a.reserve(10);
    qVector b(a);
    b.truncate(2);
    b.push(9, plain);
    EXPECT_EQ(elements(a), vec({1, 2, 3, 4}));
    EXPECT_EQ(elements(b), vec({1, 2, 9}));

    qVector c(a);
    // Writing through an element proxy must detach the buffer just as a push does.
    c[0] = 7;
    c *= qScalar(2);
    EXPECT_EQ(elements(a), vec({1, 2, 3, 4}));
    EXPECT_EQ(elements(c), vec({14, 4, 6, 8}));

    qVector d = a;
    const qVector& same = d;
    d = same; // self-assignment keeps the buffer
    EXPECT_EQ(elements(d), vec({1, 2, 3, 4}));
}

TEST(qVector, MoveIsOverlapSafe)
{
    qVector v = numbers({1, 2, 3, 4});
    qVector shared(v);
    // Copying upwards from the front would spread the first 1 over everything; the overlap is
    // handled so that 1, 2, 3 arrive intact.
    v.move(3, 0, 1);
    EXPECT_EQ(elements(v), vec({1, 1, 2, 3}));
    EXPECT_EQ(elements(shared), vec({1, 2, 3, 4}));
    qVector w = numbers({1, 2, 3, 4});
    // The last element is not part of the target range and keeps its 4.
    w.move(3, 1, 0);
    EXPECT_EQ(elements(w), vec({2, 3, 4, 4}));
}

TEST(qVector, LoadReplacesEverything)
{
    qVector v = numbers({9, 9});
    arraySource source({1, 2, 3}, millisecond);
    EXPECT_EQ(v.load(source), 3);
    EXPECT_EQ(v.type(), qNames::time);
    EXPECT_EQ(elements(v), vec({0.001, 0.002, 0.003}));
    arraySource none({}, millisecond);
    // Unlike a scalar, a vector loses its type as well when the source is empty.
    EXPECT_EQ(v.load(none), 0);
    EXPECT_EQ(v.type(), illegalType);
    EXPECT_TRUE(v.isEmpty());
}

TEST(qVector, RangesSumsAndChecks)
{
    const qVector v = numbers({1, 2, 3, 4, 5}, second);
    EXPECT_EQ(elements(v.range(3, 1)), vec({2, 3, 4}));
    // A start equal to the length is valid for a count of 0, and the empty result has no type.
    EXPECT_EQ(v.range(0, 5).type(), illegalType);
    EXPECT_EQ(qCodeOf([&] { (void)v.range(3, 3); }), 251);
    EXPECT_DOUBLE_EQ(v.sum(2, 3).value(0), 9);
    EXPECT_DOUBLE_EQ(v.sum().value(0), 15);
    EXPECT_EQ(v.sum(0, 5).value(0), 0);
    EXPECT_EQ(qCodeOf([&] { (void)v.sum(1, 5); }), 251);
    EXPECT_EQ(qCodeOf([&] { (void)v.value(5); }), 251);
    // Index and unit are both wrong; the index is checked first.
    EXPECT_EQ(qCodeOf([&] { (void)v.in(5, meter); }), 251);
    EXPECT_EQ(qCodeOf([&] { (void)v.in(0, meter); }), 255);

    double out[3];
    EXPECT_EQ(v.copyTo(out, 3, 2, millisecond), 3);
    EXPECT_DOUBLE_EQ(out[2], 5000);
    EXPECT_EQ(qVector().copyTo(out, 0, 0, meter), 0); // no storage: no type check

    qVector destination;
    EXPECT_EQ(v.copyTo(destination, 2, 1), 2);
    EXPECT_EQ(elements(destination), vec({2, 3}));
    // Copying zero elements still replaces the destination, which ends up empty.
    EXPECT_EQ(v.copyTo(destination, 0, 1), 0);
    EXPECT_TRUE(destination.isEmpty());
}

TEST(qVector, FilterAndArithmetic)
{
    qVector v = numbers({1, 2, 3, 4, 5});
    isOdd odd;
    EXPECT_EQ(v.test(odd), (std::vector<bool>{true, false, true, false, true}));
    v.filter(odd);
    EXPECT_EQ(elements(v), vec({1, 3, 5}));

    qVector m = numbers({1, 2, 3}, meter);
    m /= numbers({1, 1, 2}, second);
    EXPECT_EQ(m.type(), speed);
    EXPECT_EQ(elements(m), vec({1, 2, 1.5}));
    // Length and type both differ, and the length is reported first, the reverse of += on a
    // scalar.
    EXPECT_EQ(qCodeOf([&] { m += numbers({1, 2}, meter); }), 254);
    EXPECT_EQ(qCodeOf([&] { m += numbers({1, 2, 3}, meter); }), 255);
    // Speed times distance is not defined. The failed operations leave m as it was, which the
    // results below rely on.
    EXPECT_EQ(qCodeOf([&] { m *= qScalar(1, meter); }), 253);
    const qVector scaled = m * qScalar(2);
    const qVector halved = m / qScalar(2);
    const qVector lower = m - qScalar(1, meterpersec);
    EXPECT_EQ(elements(scaled), vec({2, 4, 3}));
    EXPECT_EQ(elements(halved), vec({0.5, 1, 0.75}));
    EXPECT_EQ(elements(lower), vec({0, 1, 0.5}));
    EXPECT_EQ(elements(m), vec({1, 2, 1.5}));
}

TEST(qVector, BuiltFromOtherContainers)
{
    qwrArray ring(3, number);
    for (double x : {1.0, 2.0, 3.0, 4.0})
        ring.push(x, plain);
    // The cast picks the constructor for a general quantity. The ring has dropped its oldest
    // value, and the rest must come out in order of age, not of storage.
    const qVector fromRing(static_cast<const quantity&>(ring));
    EXPECT_EQ(elements(fromRing), vec({2, 3, 4}));
    qVector target = numbers({1, 2, 3, 4});
    const qRefVector view(target, 2, 1);
    EXPECT_EQ(elements(qVector(static_cast<const quantity&>(view))), vec({2, 3}));
    const qVector fromScalar(static_cast<const quantity&>(qScalar(2, minute)));
    EXPECT_EQ(elements(fromScalar), vec({120}));
}

TEST(qVector, OverwriteReusesAPrivateBuffer)
{
    qVector window;
    const qVector source = numbers({1, 2, 3, 4, 5}, second);
    window.overwrite(source, 4, 0);
    const double* buffer = window.data();
    // Three elements fit in the room made for four, and nobody shares the buffer, so it is used
    // again.
    window.overwrite(source, 3, 2);
    EXPECT_EQ(window.data(), buffer);
    EXPECT_EQ(elements(window), vec({3, 4, 5}));
    const qVector keep(window);
    // Now keep shares the buffer, so the new values must go to another one although they would
    // fit.
    window.overwrite(source, 2, 0);
    EXPECT_NE(window.data(), buffer);
    EXPECT_EQ(elements(keep), vec({3, 4, 5}));
}

} // namespace
