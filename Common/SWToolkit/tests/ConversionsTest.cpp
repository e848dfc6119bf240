/*
 * Checks the conversions between numbers and text against tables with two expected results per
 * row, one for the C locale and one for a locale with a decimal comma. The fixture runs the same
 * test bodies in both locales, and Pick chooses the matching column. Number-to-text rows follow
 * the locale in the decimal separator but never show digit grouping; text-to-number rows take a
 * flag that selects classic rules (true) or the current locale (false).
 */
#include "Common/SWToolkit/Conversions.h"

#include "NumberLocaleFixture.h"

#include <functional>

using namespace Vaskel::SwToolkit;
using Vaskel::SwToolkit::Testing::NumberLocaleTest;

namespace {

// One row of a writing table. The conversion is held as a callable and runs in the loop, where
// what labels its failure.
struct TextCase {
    const char* what;
    std::function<std::string()> convert;
    const char* inC;
    const char* inComma;
};

struct NumberCase {
    const char* what;
    std::function<double()> convert;
    double inC;
    double inComma;
};

class ConversionsTest : public NumberLocaleTest {};

TEST_P(ConversionsTest, WritesInTheProcessLocaleWithoutGrouping)
{
    // Doubles written by ToString keep six significant digits, so 1234567.0 becomes 1.23457e+06
    // while 100.0 becomes 100. ToFixedString takes the number of decimals instead, and NoPrecision
    // falls back to six: 12.5 gives 12.500000.
    const TextCase cases[] = {
        {"ToString<int> negative", [] { return ToString<int>(-42); }, "-42", "-42"},
        {"ToString<int> never groups", [] { return ToString<int>(1234567); }, "1234567", "1234567"},
        {"ToFixedString<int> ignores precision", [] { return ToFixedString<int>(1500, 2); }, "1500", "1500"},
        {"ToFixedString<double> 2 decimals", [] { return ToFixedString<double>(1000.0 / 1000, 2); }, "1.00", "1,00"},
        {"ToFixedString<double> 0 decimals", [] { return ToFixedString<double>(1000.0 / 1000, 0); }, "1", "1"},
        {"ToFixedString<double> unset precision", [] { return ToFixedString<double>(12.5, NoPrecision); },
         "12.500000", "12,500000"},
        {"ToFixedString<double> rounds", [] { return ToFixedString<double>(2.345, 1); }, "2.3", "2,3"},
        {"ToFixedString<double> large, no grouping", [] { return ToFixedString<double>(1234567.25, 2); },
         "1234567.25", "1234567,25"},
        {"ToString<double> half", [] { return ToString<double>(0.5); }, "0.5", "0,5"},
        {"ToString<double> 1.5", [] { return ToString<double>(1.5); }, "1.5", "1,5"},
        {"ToString<double> drops zeros", [] { return ToString<double>(100.0); }, "100", "100"},
        {"ToString<double> scientific", [] { return ToString<double>(1234567.0); }, "1.23457e+06", "1,23457e+06"},
        {"ToString<double> small", [] { return ToString<double>(0.00001); }, "1e-05", "1e-05"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(c.convert(), Pick<std::string>(c.inC, c.inComma)) << c.what;
    }
}

TEST_P(ConversionsTest, ReadsTheLeadingNumberOrZero)
{
    // Reading stops at the first character that cannot continue the number. For "1.234,5" that is
    // the comma in the C locale (1.234) and the point in the comma locale (1), because a grouping
    // mark is not skipped. The ParseString rows that start from 7 or 5 show that unreadable text
    // overwrites the old value with 0. Integers beyond the range end at its limits, 2147483647 and
    // -2147483648.
    const NumberCase cases[] = {
        {"FromString<double> not a number", [] { return FromString<double>("abc", false); }, 0, 0},
        {"FromString<double> classic, blank and tail", [] { return FromString<double>(" 2.5xyz", true); }, 2.5, 2.5},
        {"FromString<double> classic stops at comma", [] { return FromString<double>("2,5", true); }, 2, 2},
        {"FromString<double> locale comma", [] { return FromString<double>("2,5", false); }, 2, 2.5},
        {"FromString<double> locale point", [] { return FromString<double>("2.5", false); }, 2.5, 2},
        {"FromString<double> exponent", [] { return FromString<double>("1e3", true); }, 1000, 1000},
        {"FromString<double> thousands never read", [] { return FromString<double>("1.234,5", false); }, 1.234, 1},
        {"ParseString<double> lone minus", [] { double v = 7; ParseString(v, "-", false); return v; }, 0, 0},
        {"ParseString<double> negative", [] { double v = 7; ParseString(v, "-0.25", true); return v; }, -0.25, -0.25},
        {"ParseString<int> empty", [] { int v = 7; ParseString(v, "", false); return double(v); }, 0, 0},
        {"ParseString<int> stops at point", [] { int v = 0; ParseString(v, "12.7", false); return double(v); }, 12, 12},
        {"ParseString<int> plus sign", [] { int v = 0; ParseString(v, "+7", false); return double(v); }, 7, 7},
        {"ParseString<int> no base prefix", [] { int v = 5; ParseString(v, "0x1F", false); return double(v); }, 0, 0},
        {"ParseString<int> too large", [] { int v = 0; ParseString(v, "99999999999", false); return double(v); },
         2147483647, 2147483647},
        {"ParseString<int> too small", [] { int v = 0; ParseString(v, "-99999999999", false); return double(v); },
         -2147483648.0, -2147483648.0},
        {"ParseString<int> grouping never read", [] { int v = 0; ParseString(v, "1.234", false); return double(v); },
         1, 1},
    };
    for (const NumberCase& c : cases) {
        EXPECT_EQ(c.convert(), Pick(c.inC, c.inComma)) << c.what;
    }
}

TEST_P(ConversionsTest, FileNamesFromIdsNeverGroup)
{
    // The id has five digits because a shorter one such as 42 would look the same with grouping
    // switched on.
    EXPECT_EQ("Log" + ToString<int>(10042) + ".dat", "Log10042.dat");
}

INSTANTIATE_IN_BOTH_LOCALES(ConversionsTest);

// Runs without the locale fixture, so nothing here selects a locale; the point has to work even
// with the flag set to false.
TEST(ConversionsOutsideLocaleSettings, UseTheClassicLocale)
{
    EXPECT_EQ(ToFixedString<double>(2.5, 1), "2.5");
    EXPECT_EQ(FromString<double>("2.5", false), 2.5);
}

} // namespace
