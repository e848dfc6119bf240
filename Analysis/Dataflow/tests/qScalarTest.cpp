/*
 * Exercises qScalar, a quantity of at most one element, and the element proxy that qVector's index
 * operator returns. Values go in with a unit, are held in the base unit of their physical type and
 * are converted again on reading, so most expectations pair a unit with a converted number. A
 * default-constructed scalar is empty and has the illegal type, and much of the checking is about
 * how that state behaves. Failures are compared by code or message through the helpers qCodeOf and
 * qMessageOf.
 */
#include "Analysis/Dataflow/frmException.h"
#include "Analysis/Dataflow/numberToText.h"
#include "Analysis/Dataflow/qScalar.h"
#include "Analysis/Dataflow/qVector.h"
#include "QuantityTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace qNames;

namespace {

// Inherits the constructors, so it can be made with fixed units or without any, to be bound on
// first use.
struct doubling : qToQ {
    using qToQ::qToQ;
    double operator()(double x) override { return 2 * x; }
};

struct positive : qToBool {
    using qToBool::qToBool;
    bool operator()(double x) override { return x > 0; }
};

struct adding : twoQtoQ {
    using twoQtoQ::twoQtoQ;
    double operator()(double x, double y) override { return x + y; }
};

TEST(qScalar, ConvertsIntoAndOutOfUnits)
{
    const qScalar ninety(90, minute);
    EXPECT_DOUBLE_EQ(ninety.in(hour, 0), 1.5);
    EXPECT_DOUBLE_EQ(ninety.value(0), 5400);
    EXPECT_DOUBLE_EQ((qScalar(1, hour) + qScalar(30, minute)).in(minute, 0), 90);
    // 10 m / 2 s is 5 m/s, which is 18 km/h.
    const qScalar v = qScalar(10, meter) / qScalar(2, second);
    EXPECT_EQ(v.type(), speed);
    EXPECT_DOUBLE_EQ(v.in(kmperhour, 0), 18);
    // Index and unit are accepted in either order.
    EXPECT_DOUBLE_EQ(qScalar(90, second).in(0, minute), 1.5);
    EXPECT_EQ(qScalar(3.5).type(), number);
}

// Undefined products give 253, undefined quotients 252, and mismatched types 255.
TEST(qScalar, TypeFailures)
{
    EXPECT_EQ(qCodeOf([] { (void)(qScalar(2, meter) * qScalar(3, second)); }), 253);
    EXPECT_EQ(qCodeOf([] { (void)(qScalar(2, meter) / qScalar(3, kilogram)); }), 252);
    // A comparison names the left operand's type first, while in() names the type of the requested
    // unit first.
    EXPECT_EQ(qMessageOf([] { (void)(qScalar(1, meter) < qScalar(1, second)); }),
              "Quantity type mismatch: Cannot convert distance to time");
    EXPECT_EQ(qMessageOf([] { (void)qScalar(1, meter).in(second, 0); }),
              "Quantity type mismatch: Cannot convert time to distance");
    EXPECT_EQ(qMessageOf([] { (void)qScalar().in(second, 0); }),
              "Quantity type mismatch: Cannot convert time to illegal type");
    EXPECT_EQ(qCodeOf([] { (void)(qScalar() * qScalar(1)); }), 253);
    // Equal types are not enough for a sum: two illegal ones still fail.
    EXPECT_EQ(qCodeOf([] { (void)(qScalar() + qScalar()); }), 255);
}

// NaN on the left ranks below a number here, whereas plain double comparisons would give false in
// all four cases.
TEST(qScalar, ComparisonsWithNotANumber)
{
    const qScalar nan(std::nan(""), second);
    const qScalar one(1, second);
    EXPECT_TRUE(nan < one);
    EXPECT_TRUE(nan <= one);
    EXPECT_FALSE(nan > one);
    EXPECT_FALSE(nan >= one);
    EXPECT_TRUE(qScalar(1, minute) > qScalar(59, second));
    EXPECT_TRUE(qScalar(60, second) <= qScalar(1, minute));
}

TEST(qScalar, Texts)
{
    // Without a unit the text uses the base unit: 12.5 min is written as 750 s.
    EXPECT_EQ(qScalar(12.5, minute).text(0, -1, false), numberToText(750, -1, false) + " s");
    EXPECT_EQ(qScalar(12.5, minute).text(0, minute, -1, false), "12.5 min");
    EXPECT_EQ(qScalar(12.5, minute).text(minute, 0, 1, false), "12.5 min");
    EXPECT_EQ(qScalar(60, permin).text(0, permin, 0, false), "60/min");
    EXPECT_EQ(qScalar(50, percent).text(0, percent, 0, false), "50%");
    EXPECT_EQ(qScalar(7).text(0, 0, false), "7");
}

TEST(qScalar, MixedTexts)
{
    // The value is split from larger units down to the given one: 3725 = 1 * 3600 + 2 * 60 + 5.
    EXPECT_EQ(qScalar(3725, second).mixedText(0, second), "1 h 2 min 5 s");
    // Parts that are zero are left out, but the space after the hour stays.
    EXPECT_EQ(qScalar(3600, second).mixedText(0, second), "1 h ");
    // Zero is written by the number formatter as 0.0.
    EXPECT_EQ(qScalar(0, second).mixedText(second, 0), "0.0 s");
    EXPECT_EQ(qScalar(1.5, kilometer).mixedText(0, meter), "1 km 500 m");
    EXPECT_EQ(qCodeOf([] { (void)qScalar().mixedText(0, second); }), 255);
}

TEST(qScalar, ContainerOperations)
{
    const qScalar s(4, second);
    EXPECT_EQ(s.sum(0, 0).type(), illegalType);
    EXPECT_EQ(qCodeOf([&] { (void)s.sum(2, 0); }), 251);
    EXPECT_EQ(qCodeOf([&] { (void)s[1]; }), 251);
    // value() ignores the index on a filled scalar, while the index operator above checks it.
    EXPECT_DOUBLE_EQ(s.value(7), 4);
    EXPECT_EQ(s.blockSum(1, 1, 0).length(), 1);
    EXPECT_EQ(qCodeOf([&] { (void)s.blockSum(3); }), 251);
    // An empty scalar yields an empty result of type number for any block length tried here; a
    // filled one must divide evenly.
    EXPECT_EQ(qScalar().blockSum(3).type(), number);
    EXPECT_EQ(qScalar().blockSum(3).length(), 0);
    EXPECT_EQ(qScalar().blockSum(2, 0, 0).length(), 0);
    EXPECT_EQ(qCodeOf([] { (void)qScalar().value(0); }), 251);
    EXPECT_EQ(s.length(), 1);
    EXPECT_TRUE(s.isFull());
    EXPECT_TRUE(qScalar().isEmpty());

    double out[2] = {};
    EXPECT_EQ(s.copyTo(out, 1, 0, millisecond), 1);
    EXPECT_DOUBLE_EQ(out[0], 4000);
    EXPECT_EQ(qCodeOf([&] { s.copyTo(out, 2, 0); }), 251);
    // The unit is checked even when no elements are requested, so the illegal type fails.
    EXPECT_EQ(qCodeOf([&] { qScalar().copyTo(out, 0, 0, second); }), 255);

    qVector destination(3, 1.0, meter);
    // An empty source copies nothing and leaves the destination as it was; a filled one replaces
    // its length and its type, here from distance to time.
    EXPECT_EQ(qScalar().copyTo(destination, 1, 0), 0);
    EXPECT_EQ(destination.length(), 3);
    EXPECT_EQ(s.copyTo(destination, 1, 0), 1);
    EXPECT_EQ(destination.length(), 1);
    EXPECT_EQ(destination.type(), qNames::time);
}

TEST(qScalar, PushesAndLoads)
{
    qScalar s;
    // Pushing a vector keeps its last element: 3 min is 180 s.
    s.push(qVector(std::vector<double>{1, 2, 3}.data(), 3, minute));
    EXPECT_DOUBLE_EQ(s.value(0), 180);
    EXPECT_EQ(s.type(), qNames::time);
    EXPECT_EQ(qCodeOf([&] { s.push(qVector()); }), 251);
    // A push replaces the old value together with its type, so going from time to distance is no
    // mismatch.
    s.push(2, meter);
    EXPECT_EQ(s.type(), distance);
    s.truncate(0);
    EXPECT_TRUE(s.isEmpty());

    arraySource source({5, 6}, millisecond);
    // Only the first of the two source values is taken.
    EXPECT_EQ(s.load(source), 1);
    EXPECT_DOUBLE_EQ(s.value(0), 0.005);
    arraySource none({}, meter);
    // An empty source reports 0 and leaves the type in place.
    EXPECT_EQ(s.load(none), 0);
    EXPECT_EQ(s.type(), qNames::time);
}

TEST(qScalar, FunctionObjectsBindToTheFirstType)
{
    doubling twice;
    qScalar t(3, second);
    // The first use fixes both units to the base unit of the scalar's type, so the same object
    // later fails on a distance.
    t.apply(twice);
    EXPECT_EQ(twice.inUnit, second);
    EXPECT_EQ(twice.outUnit, second);
    EXPECT_DOUBLE_EQ(t.value(0), 6);
    qScalar d(1, meter);
    EXPECT_EQ(qCodeOf([&] { d.apply(twice); }), 255);

    doubling toMinutes(second, minute);
    qScalar u(30, second);
    // 30 is doubled to 60 and the result is read as minutes, not seconds.
    u.apply(toMinutes);
    EXPECT_DOUBLE_EQ(u.in(minute, 0), 60);

    positive test;
    EXPECT_EQ(qScalar(-1).test(test), std::vector<bool>{false});
    qScalar filtered(-1);
    filtered.filter(test);
    EXPECT_TRUE(filtered.isEmpty());

    adding sum;
    qScalar x(1, minute);
    // Both operands reach the function in seconds: 60 + 30 = 90.
    x.apply(sum, qScalar(30, second));
    EXPECT_DOUBLE_EQ(x.in(second, 0), 90);
    EXPECT_EQ(qCodeOf([&] { x.apply(sum, qVector()); }), 254);
}

TEST(qScalar, CompoundOperatorsCheckLengthOrTypeFirst)
{
    qScalar x(2, meter);
    const qVector two(2, 1.0, meter);
    // Distance times distance is defined, so only the length can fail here.
    EXPECT_EQ(qCodeOf([&] { x *= two; }), 254);
    // Both type and length are wrong; the 255 shows that += looks at the type first.
    EXPECT_EQ(qCodeOf([&] { x += qVector(2, 1.0, second); }), 255);
    EXPECT_EQ(qCodeOf([&] { x += two; }), 254);
    x *= qVector(1, 3.0, meter);
    EXPECT_EQ(x.type(), surface);
    EXPECT_DOUBLE_EQ(x.value(0), 6);
}

TEST(qElement, ReadsAndWritesThroughTheContainer)
{
    qVector v(std::vector<double>{1, 2}.data(), 2, minute);
    // Converting the proxy to a qScalar takes the value out with its type.
    const qScalar first = v[0];
    EXPECT_DOUBLE_EQ(first.in(second, 0), 60);
    EXPECT_DOUBLE_EQ(v[1].in(minute), 2);
    EXPECT_DOUBLE_EQ((v[0] + v[1]).in(minute, 0), 3);
    EXPECT_EQ((v[0] * qScalar(1, hertz)).type(), number);
    EXPECT_DOUBLE_EQ((v[1] * 0.5).value(0), 60);
    // A bare number is taken in the base unit, so this stores 30 s and the next line makes 120 s
    // into 130 s.
    v[0] = 30;
    v[1] += 10;
    EXPECT_DOUBLE_EQ(v.value(0), 30);
    EXPECT_DOUBLE_EQ(v.value(1), 130);
    EXPECT_EQ(qCodeOf([&] { (void)v[0].in(meter); }), 255);
}

} // namespace
