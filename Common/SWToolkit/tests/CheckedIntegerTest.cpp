/*
 * Checks the conversion to an integer type from text, from reals and from integers of other
 * widths. A result that fits comes back in the optional; anything else must give nullopt, not a
 * wrapped or clamped number. Optional minimum and maximum arguments narrow the range further, and
 * the tests probe values on both sides of the limits.
 */
#include "Common/SWToolkit/CheckedInteger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using Vaskel::SwToolkit::CheckedInteger;

namespace {

TEST(CheckedIntegerTest, TextIsReadWholeOrRefused)
{
    struct Case {
        const char* text;
        std::optional<int> expected;
    };
    const Case cases[] = {
        {"42", 42},
        {"  -17\t", -17},
        {"+8", 8},
        {"0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int>::min()},
        // Beyond the type: refused, never wrapped or clamped.
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        // Not a whole number.
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"12abc", std::nullopt},
        {"12.5", std::nullopt},
        {"1 2", std::nullopt},
        {"+-3", std::nullopt},
        {"++3", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckedInteger<int>(c.text), c.expected) << '"' << c.text << '"';
}

TEST(CheckedIntegerTest, RangeOfTheFieldIsEnforced)
{
    // A year of birth the date arithmetic can take.
    EXPECT_EQ(CheckedInteger<int>("1978", 1, 9999), 1978);
    // This text fits an int, so only the minimum of 1 can refuse it.
    EXPECT_EQ(CheckedInteger<int>("-2147483648", 1, 9999), std::nullopt);
    EXPECT_EQ(CheckedInteger<int>("10000", 1, 9999), std::nullopt);
    EXPECT_EQ(CheckedInteger<int>("0", 1, 9999), std::nullopt);
    EXPECT_EQ(CheckedInteger<std::uint8_t>("255"), 255);
    // Narrowed to eight bits, 256 would wrap to 0 and look valid.
    EXPECT_EQ(CheckedInteger<std::uint8_t>("256"), std::nullopt);
    EXPECT_EQ(CheckedInteger<unsigned>("-1"), std::nullopt);
    // The magnitude is one more than the largest int64, so reading the digits as a positive number
    // and negating afterwards would overflow.
    EXPECT_EQ(CheckedInteger<std::int64_t>("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
}

TEST(CheckedIntegerTest, RealsGiveTheirWholePartWithinRange)
{
    struct Case {
        double value;
        std::optional<int> expected;
    };
    // The fraction is dropped toward zero before the range check: 2147483647.9 becomes the largest
    // int and passes, while 2147483648.0 is already one too many.
    const Case cases[] = {
        {12.9, 12},
        {-3.7, -3},
        {-0.5, 0},
        {2147483647.9, 2147483647},
        {-2147483648.9, std::numeric_limits<int>::min()},
        {2147483648.0, std::nullopt},
        {-2147483649.0, std::nullopt},
        {1e300, std::nullopt},
        {std::nan(""), std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {-std::numeric_limits<double>::infinity(), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckedInteger<int>(c.value), c.expected) << c.value;
    // The whole part is what must lie in range: 0.5 is 0, below a minimum of 1.
    EXPECT_EQ(CheckedInteger<int>(0.5, 1, 10), std::nullopt);
    EXPECT_EQ(CheckedInteger<int>(10.99, 1, 10), 10);
    EXPECT_EQ(CheckedInteger<std::int64_t>(9.3e18), std::nullopt);
}

TEST(CheckedIntegerTest, IntegersOfOtherWidthsAreRangeChecked)
{
    // Cut to 32 bits, 5000000000 would turn into 705032704, a plausible but wrong int.
    EXPECT_EQ(CheckedInteger<int>(std::int64_t{5000000000}), std::nullopt);
    EXPECT_EQ(CheckedInteger<int>(std::int64_t{-5}), -5);
    // A plain comparison with an unsigned limit would convert -1 to the largest unsigned value and
    // let it through.
    EXPECT_EQ(CheckedInteger<unsigned>(-1), std::nullopt);
    EXPECT_EQ(CheckedInteger<int>(std::numeric_limits<int>::min(), 1, 9999), std::nullopt);
}

} // namespace
