/*
 * Pins how number texts are read, rounded and written, for both the point and the comma as decimal
 * separator. The parameterised tests inherit the locale handling of NumberLocaleTest: its set-up
 * installs the locale before each body runs, and its tear-down removes it afterwards. Tables hold
 * one expectation per locale where the results differ, and Pick selects the one that applies;
 * Local respells a text with the active separator. The plain tests at the end run once and need no
 * fixture.
 */
#include "Common/SWToolkit/K2smath.h"

#include "Common/SWToolkit/TDateTime.h"

#include "NumberLocaleFixture.h"

using namespace Vaskel::SwToolkit;
using Vaskel::SwToolkit::Testing::NumberLocaleTest;

namespace {

class K2smathTest : public NumberLocaleTest {};

TEST_P(K2smathTest, MakeDoubleForgivesUserTexts)
{
    struct Case {
        const char* text;
        bool dotIsDecimal;
        double inC;       // "." decimal, "," thousands
        double inComma;   // "," decimal, "." thousands
    };
    // Text that cannot be read gives 0, and text after the number is ignored. In C, "1,234" has a
    // full group of three digits after the comma and becomes 1234, while "1,23" has not and falls
    // back to the decimal reading 1.23.
    const Case cases[] = {
        {"3.75", true, 3.75, 3.75},
        {"3.75", false, 3.75, 3.75},   // the third attempt takes the point as the separator
        {"3,75", false, 3.75, 3.75},
        {"1,234", false, 1234, 1.234},
        {"1,23", false, 1.23, 1.23},
        {"1.234.567", false, 1.234567, 1234567},   // in C the first point is the decimal one
        {"1.5", false, 1.5, 1.5},
        {"12 kg", false, 12, 12},
        {"-3.5%", false, -3.5, -3.5},
        {"abc", false, 0, 0},
        {"", false, 0, 0},
        {"  -0,5  ", false, -0.5, -0.5},
        {"1e3", false, 1000, 1000},
        {"5-", false, 5, 5},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(MakeDouble(c.text, c.dotIsDecimal), Pick(c.inC, c.inComma))
            << c.text << (c.dotIsDecimal ? " (dot is decimal)" : "");
    }
}

TEST_P(K2smathTest, ToDoubleReadsTheStartInTheCLocale)
{
    struct Case {
        const char* text;
        double inC;
        double inComma;
    };
    // Unlike MakeDouble, there is no second attempt with another separator: reading stops at the
    // first character that does not fit. "2,5" therefore gives 2 in C and 2.5 with the decimal
    // comma.
    const Case cases[] = {
        {"1,234.5", 1, 1.234},   // a blank for the thousands separator ends the number
        {" 2.5 ", 2.5, 2},
        {"2,5", 2, 2.5},
        {"-7", -7, -7},
        {"abc", 0, 0},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(ToDouble(c.text), Pick(c.inC, c.inComma)) << c.text;
    }
}

TEST_P(K2smathTest, RoundsHalvesUpAndToMultiples)
{
    struct Case {
        int decimals;
        double value;
        double expected;
    };
    // Halves go up for zero or more decimals, so -2.5 becomes -2. For negative decimals, which
    // round to tens or hundreds, they go away from zero: -15 becomes -20. 1.125 is exact in
    // binary, so it is a true half.
    const Case cases[] = {
        {2, 1.125, 1.13}, {0, -2.5, -2}, {0, 2.5, 3},   {-2, 149, 100}, {-2, 150, 200},
        {-1, 25, 30},     {-1, -15, -20}, {-1, -14, -10}, {1, 0.05, 0.1}, {0, 0, 0},
        {2, 1e12, 1e12},  // beyond the int range, rounded in floating point
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(RoundToDecimals(c.decimals, c.value), c.expected) << c.decimals << " " << c.value;
    }
    EXPECT_EQ(RoundToMultiple(10, 25), 30);
    EXPECT_EQ(RoundToMultiple(10, -15), -20);
    EXPECT_EQ(RoundToMultiple(1, -2.6), -3);
    // Results outside the int range are clamped to its ends. The minimum is written as a
    // subtraction because 2147483648 is not an int literal.
    EXPECT_EQ(RoundToMultiple(1, 1e20), 2147483647);
    EXPECT_EQ(RoundToMultiple(1, -1e20), -2147483647 - 1);
    EXPECT_THROW(RoundToDecimals(10, 1.0), EConvertError);
    EXPECT_THROW(RoundToDecimals(-10, 1.0), EConvertError);
}

TEST_P(K2smathTest, FloatToStrSepWritesTheWantedSeparator)
{
    EXPECT_EQ(FloatToStrSep('.', 2.5), "2.5");
    EXPECT_EQ(FloatToStrSep(LocaleDecimalSeparator(), 2.5), Local("2.5"));
    EXPECT_EQ(FloatToStr(2.5), Local("2.5"));
    EXPECT_EQ(FloatToStr(30), "30");
    EXPECT_EQ(FloatToStr(1e20), "1E20");
    EXPECT_EQ(FloatToStr(0.00001), "1E-5");
    // The sum is slightly more than 0.3 in binary; the text has too few digits to show it.
    EXPECT_EQ(FloatToStr(0.1 + 0.2), Local("0.3"));
}

TEST_P(K2smathTest, TryStrToFloatTakesOnlyWholeNumbers)
{
    double value = 0;
    EXPECT_TRUE(TryStrToFloat(Local(" -12.5 "), value));
    EXPECT_DOUBLE_EQ(value, -12.5);
    EXPECT_TRUE(TryStrToFloat(Local("1.5E3"), value));
    EXPECT_DOUBLE_EQ(value, 1500);
    // None of these texts contains a separator, so they must fail in both locales. "1e999" is well
    // formed but exceeds the range of a double.
    for (const char* bad : {"", "-", "1 2", "12a", "1e", "1e999"}) {
        EXPECT_FALSE(TryStrToFloat(bad, value)) << bad;
    }
    // The thousands separator of the active locale is refused, even in front of a full group of
    // three digits.
    EXPECT_FALSE(TryStrToFloat(Comma() ? "1.234" : "1,234", value));
}

INSTANTIATE_IN_BOTH_LOCALES(K2smathTest);

TEST(ExtractLeadingInt, WalksThroughADateText)
{
    std::string text = "05.03.2008 14:07:09";
    std::vector<int> numbers;
    int number = 0;
    // Each successful call removes the number and the one character after it, so the loop moves
    // on: after 5 the text is "03.2008 14:07:09". A leading zero does not make the number octal.
    // The emptied text ends the loop.
    while (ExtractLeadingInt(number, text)) {
        numbers.push_back(number);
    }
    EXPECT_EQ(numbers, (std::vector<int>{5, 3, 2008, 14, 7, 9}));
    EXPECT_EQ(text, "");
}

TEST(ExtractLeadingInt, LeavesTheTextAloneWhenNothingIsRead)
{
    int number = 7;
    std::string text = " 42abc";
    EXPECT_TRUE(ExtractLeadingInt(number, text));
    EXPECT_EQ(number, 42);
    // The character after the number is dropped whatever it is, here the "a".
    EXPECT_EQ(text, "bc");

    text = "abc";
    EXPECT_FALSE(ExtractLeadingInt(number, text));
    EXPECT_EQ(text, "abc");

    // Too large for an int: the call fails and must leave both the text and the earlier 42
    // untouched.
    text = "99999999999 x";
    EXPECT_FALSE(ExtractLeadingInt(number, text));
    EXPECT_EQ(text, "99999999999 x");
    EXPECT_EQ(number, 42);

    text = "   ";
    EXPECT_FALSE(ExtractLeadingInt(number, text));
}

TEST(IsMetricLocale, TheClassicLocaleIsMetric)
{
    EXPECT_TRUE(IsMetricLocale());
}

} // namespace
