/*
 * Checks linear interpolation between points added in any order, the constant value outside them,
 * and the exception for a function without points.
 */
#include "Analysis/Engine/piecewiseLinear.h"

#include <gtest/gtest.h>

#include "Analysis/Dataflow/frmException.h"

TEST(piecewiseLinearTest, InterpolatesAndHoldsBeyondTheEnds)
{
    piecewiseLinear f;
    // Added out of order: sorted on first use.
    f.addPoint(20, 0);
    f.addPoint(0, 10);
    f.addPoint(10, 30);
    struct Case {
        double x, y;
    };
    // Between (0, 10) and (10, 30), x = 5 gives 10 + 20 * 5 / 10 = 20; between (10, 30) and (20,
    // 0), x = 15 gives 30 - 30 * 5 / 10 = 15.
    const Case cases[] = {{-5, 10}, {0, 10}, {5, 20}, {10, 30}, {15, 15}, {20, 0}, {100, 0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(f.value(c.x), c.y) << "x = " << c.x;

    f.addPoint(30, 10);  // a later point re-sorts
    EXPECT_DOUBLE_EQ(f.value(25), 5);
    EXPECT_DOUBLE_EQ(f.value(31), 10);
}

TEST(piecewiseLinearTest, OnePointIsConstant)
{
    piecewiseLinear f;
    f.addPoint(3, 7);
    EXPECT_EQ(f.value(-1e9), 7);
    EXPECT_EQ(f.value(3), 7);
    EXPECT_EQ(f.value(1e9), 7);
}

TEST(piecewiseLinearTest, TwoPointsAtTheFirstXGiveNoNotANumber)
{
    piecewiseLinear f;
    f.addPoint(1, 5);
    f.addPoint(1, 5);
    f.addPoint(2, 6);
    // Interpolating between the two equal points would divide 0 by 0.
    EXPECT_EQ(f.value(1), 5);
    EXPECT_DOUBLE_EQ(f.value(1.5), 5.5);
}

TEST(piecewiseLinearTest, EmptyFunctionThrows)
{
    piecewiseLinear f;
    try {
        f.value(1);
        FAIL() << "nothing thrown";
    } catch (const frmException& e) {
        EXPECT_EQ(e.message(), "Call to an undefined pieceWiseLinear function object!");
        EXPECT_EQ(e.code(), errorNames::noCode);
    }
}
