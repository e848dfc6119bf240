/*
 * Checks the text of a time span, counted in 100 ns ticks, against a table of whole seconds,
 * milliseconds, finer fractions, days and negative spans.
 */
#include "PropertyLibrary/TimeSpanText.h"

#include "PropertyLibrary/DateTimeText.h"

#include <gtest/gtest.h>

namespace {

using namespace Vaskel::Fenwyr;

TEST(TimeSpanTextTest, Forms)
{
    struct Case {
        std::int64_t ticks;
        const char* text;
    };
    // 25000 ticks are 2.5 ms, no whole number of milliseconds, so seven decimals appear. INT64_MIN
    // has no positive counterpart, so plain negation would overflow.
    const Case cases[] = {
        {0, "00:00:00"},
        {TimeSpanFromParts(0, 1, 2, 3, 0), "01:02:03"},
        {TimeSpanFromParts(0, 1, 2, 3, 450), "01:02:03.450"},
        {TimeSpanFromParts(0, 36, 0, 0, 0), "1.12:00:00"},
        {-90 * TicksPerSecond, "-0.00:01:30"},
        {25000, "00:00:0.0025000"},
        {TimeSpanFromParts(2, 3, 4, 5, 6), "2.03:04:05.006"},
        {-(TimeSpanFromParts(1, 0, 0, 0, 0) + 25000), "-1.00:00:0.0025000"},
        {3725 * TicksPerSecond, "01:02:05"},
        {INT64_MIN, "-10675199.02:48:5.4775808"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeSpanText(c.ticks), c.text) << c.ticks;
}

} // namespace
