/*
 * Pins down how fractional reduces, compares, multiplies and converts. A table feeds raw pairs to
 * set and checks the stored terms, and separate tests cover operators and conversions. Results too
 * large for the stored terms must lose precision or become a signed 1/0, not throw.
 */
#include "Analysis/Dataflow/fractional.h"

#include <gtest/gtest.h>

namespace {

struct FractionCase {
    fractional::bigType n, d;
    fractional::smallType numerator, denominator;
};

class fractionalSet : public testing::TestWithParam<FractionCase> {};

TEST_P(fractionalSet, Normalises)
{
    const FractionCase& c = GetParam();
    fractional f;
    f.set(c.n, c.d);
    EXPECT_EQ(f.numerator(), c.numerator) << c.n << "/" << c.d;
    EXPECT_EQ(f.denominator(), c.denominator) << c.n << "/" << c.d;
}

// The sign ends up in the numerator, and over a zero denominator only 1, -1 or 0 remains. Terms
// that are too big are halved together with truncation: 3000000000/7 becomes 1500000000/3.
INSTANTIATE_TEST_SUITE_P(Table, fractionalSet,
                         testing::Values(FractionCase{6, -4, -3, 2}, FractionCase{-4, 6, -2, 3},
                                         FractionCase{4, -6, -2, 3}, FractionCase{-6, -4, 3, 2},
                                         FractionCase{0, 5, 0, 1}, FractionCase{5, 0, 1, 0},
                                         FractionCase{-5, 0, -1, 0}, FractionCase{0, 0, 0, 0},
                                         FractionCase{3000000000LL, 7, 1500000000, 3},
                                         FractionCase{2147483647, 1, 2147483647, 1}));

TEST(fractional, EqualityTreatsUndefinedAsUnequal)
{
    EXPECT_TRUE(fractional(0, 0) != fractional(0, 0));
    EXPECT_TRUE(fractional(1, 0) == fractional(1, 0));
    EXPECT_TRUE(fractional(2, 4) == fractional(1, 2));
    EXPECT_TRUE(fractional(-1, 1) == fractional(2, -2));
}

TEST(fractional, OverflowDegradesInsteadOfFailing)
{
    // 46341 squared is 2147488281, just above 2147483647.
    EXPECT_TRUE(fractional(46341, 1) * fractional(46341, 1) == fractional(1, 0));
    EXPECT_TRUE(fractional(-46341, 1) * fractional(46341, 1) == fractional(-1, 0));
    // The denominator 6442450941 is halved twice to 1610612735 while the numerator 1 drops to 0.
    // The result is not reduced to 0/1, hence the inequality below.
    const fractional tiny = fractional(1, 3) * fractional(1, 2147483647);
    EXPECT_EQ(tiny.numerator(), 0);
    EXPECT_EQ(tiny.denominator(), 1610612735);
    EXPECT_TRUE(tiny != fractional(0, 1));
    EXPECT_EQ(tiny.toDouble(), 0);
}

TEST(fractional, Conversions)
{
    // -3.5 is truncated towards zero.
    EXPECT_EQ(fractional(-7, 2).toInt(), -3);
    EXPECT_EQ(fractional(1, 0).toInt(), 0);
    EXPECT_EQ(fractional(1, 0).toDouble(), 0);
    EXPECT_EQ(fractional(1, 4).toDouble(), 0.25L);
    fractional f(10, 1);
    f *= fractional(1, 4);
    EXPECT_EQ(f.numerator(), 5);
    EXPECT_EQ(f.denominator(), 2);
    EXPECT_EQ(fractional::powers[31], 2147483648LL);
    EXPECT_NO_THROW(checkFractionalTypes());
}

} // namespace
