/*
 * Tests that numbers, lists, dates and time spans become the same text, and are read back the same
 * way, whatever global locale is set. The parameterised tests run twice, with the locale switched
 * before each test and restored after it, so code that formats through a stream with the global
 * locale would fail the second run. The plain tests at the end cover buffer copying and date
 * limits.
 */
#include "PropertyLibrary/ValueText.h"

#include "PropertyLibrary/DateTimeText.h"
#include "PropertyLibrary/TimeSpanText.h"

#include <gtest/gtest.h>

#include <locale>

namespace {

using namespace Vaskel::Fenwyr;

// A locale with a decimal comma and digit grouping, as a user's may be.
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // Groups of three: a stream under this locale would write 1234567 as 1.234.567.
    std::string do_grouping() const override { return "\3"; }
};

// Every case runs under the classic locale and under a decimal-comma one:
// the value texts must not change.
class ValueTextTest : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // The locale takes ownership of the new facet and deletes it with its last copy. global()
        // returns the locale it replaces, kept for TearDown.
        m_saved = std::locale::global(GetParam() ? std::locale(std::locale::classic(), new CommaPunct)
                                                 : std::locale::classic());
    }
    void TearDown() override { std::locale::global(m_saved); }

private:
    std::locale m_saved;
};

TEST_P(ValueTextTest, NumberForms)
{
    EXPECT_EQ(RealText(7.5), "7.5");
    EXPECT_EQ(RealText(8.0), "8");
    EXPECT_EQ(RealText(15 / 10.0), "1.5");
    EXPECT_EQ(RealText(1.0 / 3), "0.333333");
    // RealText keeps six significant digits: 123456 fits, while 1000000 needs seven and turns to
    // an exponent.
    EXPECT_EQ(RealText(1000000), "1e+06");
    EXPECT_EQ(RealText(0.00001), "1e-05");
    EXPECT_EQ(RealText(123456), "123456");
    EXPECT_EQ(RealFixedText(57, 1), "57.0");
    EXPECT_EQ(RealFixedText(72.5, 2), "72.50");
    EXPECT_EQ(SignedText(-1234567), "-1234567");
    EXPECT_EQ(UnsignedText(4294967295u), "4294967295");
}

TEST_P(ValueTextTest, VectorForms)
{
    // A blank stands before each item, the first too, so an empty list gives an empty text.
    EXPECT_EQ(IntVectorText({60, 61, 62}), " 60 61 62");
    EXPECT_EQ(IntVectorText({}), "");
    EXPECT_EQ(IntVectorText({-1}), " -1");
    EXPECT_EQ(RealVectorText({3.5}, 15), " 3.500000000000000");
    EXPECT_EQ(RealVectorText({2.5, 8.0}), " 2.5 8");
    EXPECT_EQ(TimeSpanVectorText({TimeSpanFromParts(0, 1, 2, 3, 400)}), " 01:02:03.400");
    EXPECT_EQ(DateTimeVectorText({DateTimeFromFields(2024, 2, 29, 13, 14, 15)}),
              " 2024-02-29 13:14:15");
}

TEST_P(ValueTextTest, Readers)
{
    // "-1" wraps to the largest 32-bit value, while a number past the range gives 0 instead of the
    // nearest limit.
    EXPECT_EQ(ReadUnsignedInt("-1"), 4294967295u);
    EXPECT_EQ(ReadUnsignedInt("  17xyz"), 17u);
    EXPECT_EQ(ReadUnsignedInt("4294967296"), 0u);
    EXPECT_EQ(ReadSignedInt("abc"), 0);
    EXPECT_EQ(ReadSignedInt(" -42"), -42);
    EXPECT_EQ(ReadSignedInt("12ab"), 12);
    EXPECT_EQ(ReadSignedInt("2147483648"), 0);
    EXPECT_EQ(ReadSignedInt("-2147483648"), -2147483648LL);
    // Reading stops at the comma under both locales.
    EXPECT_DOUBLE_EQ(ReadReal("12,5"), 12.0);
    EXPECT_DOUBLE_EQ(ReadReal(" -1.25e2"), -125.0);
    EXPECT_DOUBLE_EQ(ReadReal("x"), 0.0);
    EXPECT_EQ(ReadNumberList("  1 2   3  "), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(ReadNumberList("1 2 x 4"), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(ReadNumberList(""), std::vector<std::int32_t>{});
    EXPECT_EQ(ReadSelection("ON", {"OFF", "ON"}), 1);
    EXPECT_EQ(ReadSelection("on", {"OFF", "ON"}), -1);
    EXPECT_EQ(ReadSelection("ON ", {"OFF", "ON"}), -1);
}

TEST_P(ValueTextTest, RealsRoundTrip)
{
    // Each value fits in six digits and two decimals, so neither form loses anything.
    for (double value : {0.0, 7.5, -2.25, 72.5, 1.8, 199.9}) {
        EXPECT_DOUBLE_EQ(ReadReal(RealText(value).c_str()), value);
        EXPECT_DOUBLE_EQ(ReadReal(RealFixedText(value, 2).c_str()), value);
    }
}

TEST_P(ValueTextTest, DateTimesRoundTrip)
{
    for (const std::int64_t ticks :
         {DateTimeFromFields(2000, 1, 1, 0, 0, 0), DateTimeFromFields(2099, 12, 31, 23, 59, 59),
          DateTimeFromFields(2024, 2, 29, 12, 0, 1), std::int64_t{0}}) {
        // A start value that no case holds, so a result left unwritten shows.
        std::int64_t back = -5;
        ASSERT_TRUE(ReadDateTimeValue(DateTimeText(ticks).c_str(), back)) << DateTimeText(ticks);
        EXPECT_EQ(back, ticks);
    }
    std::int64_t ignored = 0;
    EXPECT_FALSE(ReadDateTimeValue("yesterday", ignored));
    EXPECT_FALSE(ReadDateTimeValue("2023-02-29 10:00:00", ignored));
}

INSTANTIATE_TEST_SUITE_P(Locales, ValueTextTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("DecimalComma") : std::string("Classic");
                         });

TEST(CopyToBufferTest, CutsAndTerminates)
{
    char buffer[8] = "xxxxxxx";
    // The size includes the terminator: 5 leaves room for four characters, and the count returned
    // leaves it out.
    EXPECT_EQ(CopyToBuffer(buffer, 5, "abcdefgh"), 4);
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_EQ(CopyToBuffer(buffer, 1, "abc"), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(CopyToBuffer(buffer, 0, "abc"), 0);
    EXPECT_EQ(CopyToBuffer(nullptr, 5, "abc"), 0);
}

TEST(DateTimeTextTest, FieldsOutOfRangeGiveMinusOne)
{
    // Failure is -1, as 0 is a real moment, the start of year 1.
    EXPECT_EQ(DateTimeFromFields(2023, 2, 29, 0, 0, 0), -1);
    EXPECT_EQ(DateTimeFromFields(2024, 13, 1, 0, 0, 0), -1);
    EXPECT_EQ(DateTimeFromFields(1, 1, 1, 0, 0, 0), 0);
    EXPECT_EQ(DateTimeFromFields(9999, 12, 31, 23, 59, 59, 999), 3155378975999990000LL);
}

} // namespace
