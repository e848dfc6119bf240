#include "Programs/Trevalo/LogLists/Model/CellKeys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace Vaskel::ZkTools {
namespace {

TEST(CellKeysTest, AKeyIsNewOncePerColumnFormAndScope)
{
    CellKeys keys;
    EXPECT_TRUE(keys.First(5, 0, 42));
    EXPECT_FALSE(keys.First(5, 0, 42));
    // The same value in another column, written another way, or in another
    // scope is another cell.
    EXPECT_TRUE(keys.First(6, 0, 42));
    EXPECT_TRUE(keys.First(5, 1, 42));
    keys.SetScope(3);
    EXPECT_TRUE(keys.First(5, 0, 42));
    EXPECT_FALSE(keys.First(5, 0, 42));
    keys.SetScope(0);
    EXPECT_FALSE(keys.First(5, 0, 42));
    // 0 and the largest key are keys like any other.
    EXPECT_TRUE(keys.First(5, 0, 0));
    EXPECT_FALSE(keys.First(5, 0, 0));
    EXPECT_TRUE(keys.First(5, 0, ~std::uint64_t(0)));
    EXPECT_FALSE(keys.First(5, 0, ~std::uint64_t(0)));
    EXPECT_EQ(keys.size(), 6u);
}

TEST(CellKeysTest, ATextIsItsOwnKey)
{
    CellKeys keys;
    EXPECT_TRUE(keys.FirstText(8, 0, "Run"));
    EXPECT_TRUE(keys.FirstText(8, 0, "Running"));
    EXPECT_TRUE(keys.FirstText(8, 0, ""));
    EXPECT_FALSE(keys.FirstText(8, 0, std::string("Run")));
    EXPECT_FALSE(keys.FirstText(8, 0, ""));
    EXPECT_TRUE(keys.FirstText(8, 2, "Run"));
    keys.SetScope(1);
    EXPECT_TRUE(keys.FirstText(8, 0, "Run"));
}

TEST(CellKeysTest, AColumnOfFewValuesIsRememberedAcrossManyRows)
{
    CellKeys keys;
    int fresh = 0;
    for (std::uint64_t row = 0; row < 50000; ++row)
        fresh += keys.First(9, 0, 120 + row % 90) ? 1 : 0;
    EXPECT_EQ(fresh, 90);
}

TEST(CellKeysTest, AColumnWhoseValuesNeverComeAgainStopsBeingRemembered)
{
    CellKeys keys;
    for (std::uint64_t row = 0; row < 10000; ++row)
        ASSERT_TRUE(keys.First(3, 0, row * 7919)) << row;
    // Told new even when it came before: the column is written whole.
    EXPECT_TRUE(keys.First(3, 0, 0));
    EXPECT_TRUE(keys.First(3, 0, 7919));
    EXPECT_EQ(keys.size(), 0u);
    // Another column is not affected.
    EXPECT_TRUE(keys.First(4, 0, 7919));
    EXPECT_FALSE(keys.First(4, 0, 7919));
}

} // namespace
} // namespace Vaskel::ZkTools
