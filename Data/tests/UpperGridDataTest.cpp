// A grid row's short lists (EPOC levels, zone limits), kept inside the row.
#include "Data/UpperGridData.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

using Vaskel::ZkTools::FewValues;

TEST(FewValuesTest, ReadsAndComparesAsTheVectorOfItsValues)
{
    FewValues<int, 6> zones;
    EXPECT_TRUE(zones.empty());
    EXPECT_EQ(zones, std::vector<int>{});
    for (int limit : {100, 120, 140, 160, 180, 190})
        zones.push_back(limit);
    EXPECT_EQ(zones.size(), 6u);
    EXPECT_EQ(zones, (std::vector<int>{100, 120, 140, 160, 180, 190}));
    EXPECT_NE(zones, (std::vector<int>{100, 120, 140, 160, 180}));
    EXPECT_EQ(zones.back(), 190);
    // Full: a seventh is refused and the six stay.
    EXPECT_THROW(zones.push_back(200), std::length_error);
    EXPECT_EQ(zones.size(), 6u);
    EXPECT_THROW((zones = {1, 2, 3, 4, 5, 6, 7}), std::length_error);

    FewValues<double, 4> levels{25, 50, 100, 150};
    const std::vector<double> copy = levels;   // for readers that take a vector
    EXPECT_EQ(copy, (std::vector<double>{25, 50, 100, 150}));
    double sum = 0;
    for (double level : levels)
        sum += level;
    EXPECT_EQ(sum, 325);

    // Shorter, then longer again: the values that come back read zero, so
    // that equal lists compare equal whatever they held before.
    levels.resize(1);
    levels.resize(3);
    EXPECT_EQ(levels, (std::vector<double>{25, 0, 0}));
    EXPECT_EQ(levels, (FewValues<double, 4>{25, 0, 0}));
    levels.clear();
    EXPECT_TRUE(levels.empty());
    EXPECT_EQ(levels, (FewValues<double, 4>{}));
}

} // namespace
