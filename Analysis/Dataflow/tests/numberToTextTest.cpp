/*
 * Checks numberToText by exact text, each table row running as a parameterized case of its own,
 * with a separate test for a value that has no short binary form.
 */
#include "Analysis/Dataflow/numberToText.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

struct TextCase {
    double value;
    // Digits after the point; -1 sets no limit but still leaves one, so 100 becomes "100.0".
    int digits;
    // Permits an exponent without forcing one: 750 stays "750.0" while 0.0001 becomes "1.0E-4".
    bool exponent;
    const char* text;
};

class numberToTextCases : public testing::TestWithParam<TextCase> {};

TEST_P(numberToTextCases, Formats)
{
    const TextCase& c = GetParam();
    EXPECT_EQ(numberToText(c.value, c.digits, c.exponent), c.text)
        << c.value << " digits " << c.digits << " exponent " << c.exponent;
}

// Halves round away from zero (-1.25 to "-1.3"), and zero of either sign and NAN give "0.0"
// whatever the digit count.
INSTANTIATE_TEST_SUITE_P(Table, numberToTextCases,
                         testing::Values(TextCase{0, 2, false, "0.0"}, TextCase{-0.0, 2, false, "0.0"},
                                         TextCase{2.5, 1, false, "2.5"}, TextCase{0.5, 0, false, "1"},
                                         TextCase{-3, 0, false, "-3"}, TextCase{100, -1, false, "100.0"},
                                         TextCase{100, 2, false, "100.00"}, TextCase{1500, 1, true, "1.5E3"},
                                         TextCase{12345, 0, true, "1E4"}, TextCase{0.00012, 2, true, "0.00"},
                                         TextCase{NAN, 3, true, "0.0"}, TextCase{750, -1, true, "750.0"},
                                         TextCase{12.5, -1, false, "12.5"}, TextCase{50, -1, true, "50.0"},
                                         TextCase{0.0001, -1, true, "1.0E-4"}, TextCase{-1.25, 1, false, "-1.3"}));

// The double nearest 1234567.89 lies just below it, so unrounded digits start with 1234567.88 and
// go on with nines; the size bound keeps that tail short.
TEST(numberToText, UnlimitedDigitsStopAfterWhatADoubleHolds)
{
    const std::string text = numberToText(1234567.89, -1, false);
    EXPECT_LE(text.size(), 20u);
    EXPECT_EQ(text.substr(0, 10), "1234567.88");
}

} // namespace
