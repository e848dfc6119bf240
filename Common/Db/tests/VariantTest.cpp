/*
 * Pins down how a Variant converts between Null, numbers and texts, and which readings throw
 * EDatabaseError instead of giving a value.
 */
#include "Common/Db/Variant.h"

#include "Common/Db/DatabaseError.h"

#include <gtest/gtest.h>

namespace Vaskel::Db {
namespace {

TEST(VariantTest, NullReadsAsZeroFalseAndEmptyText)
{
    Variant null;
    EXPECT_TRUE(null.IsNull());
    EXPECT_EQ(null.AsInteger(), 0);
    EXPECT_EQ(null.AsFloat(), 0.0);
    EXPECT_FALSE(null.AsBoolean());
    EXPECT_EQ(null.AsString(), "");
}

TEST(VariantTest, FloatReadAsWholeNumberRoundsHalvesToEven)
{
    // On a tie the even neighbour wins: 96.5 goes down to 96 and 97.5 up to 98.
    struct Case {
        double value;
        int expected;
    } cases[] = {{97.6, 98}, {96.5, 96}, {97.5, 98}, {-0.5, 0}, {-1.5, -2}, {180.9, 181}, {2.4999, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(Variant(c.value).AsInteger(), c.expected) << c.value;
}

TEST(VariantTest, TextsConvertOnlyWhenTheyHoldANumber)
{
    EXPECT_EQ(Variant("42").AsInteger(), 42);
    EXPECT_DOUBLE_EQ(Variant(" 1.25 ").AsFloat(), 1.25);
    EXPECT_THROW(Variant("12a").AsInteger(), EDatabaseError);
    EXPECT_THROW(Variant("").AsFloat(), EDatabaseError);
    // 2 to the power of 40 is 1099511627776, too large for a 32-bit int, so the reading must throw
    // and not cut off the high bits.
    EXPECT_THROW(Variant(static_cast<long long>(1) << 40).AsInteger(), EDatabaseError);
}

TEST(VariantTest, NumbersPrintInTheClassicForm)
{
    EXPECT_EQ(Variant(12).AsString(), "12");
    EXPECT_EQ(Variant(97.5).AsString(), "97.5");
    EXPECT_EQ(Variant(true).AsString(), "1");
    EXPECT_EQ(Variant(std::size_t{3}).AsInteger(), 3);
}

} // namespace
} // namespace Vaskel::Db
