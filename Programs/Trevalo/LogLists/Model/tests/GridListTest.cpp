/*
 * Fills, shrinks, regrows, moves and sorts lists, checking values and lifetimes together. The
 * first test compares a static count of living items with what the list should hold, and the
 * second stores move-only pointers, so a list that copied its items would not compile.
 */
#include "Programs/Trevalo/LogLists/Model/GridList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

namespace Vaskel::ZkTools {
namespace {

// Counts the items alive, so that every one made is also destroyed.
struct Counted {
    static inline int alive = 0;
    std::string text;
    Counted() { ++alive; }
    explicit Counted(std::string value) : text(std::move(value)) { ++alive; }
    // The source of a move is still destroyed later, so the new item counts itself too; declaring
    // this also takes away the implicit copy constructor.
    Counted(Counted&& other) noexcept : text(std::move(other.text)) { ++alive; }
    ~Counted() { --alive; }
};

TEST(GridListTest, ItemsKeepTheirValuesThroughGrowthResizeAndMove)
{
    {
        GridList<Counted> list;
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(list.begin(), list.end());
        // Texts longer than a short string's room, to see moves keep them.
        for (int i = 0; i < 100; ++i)
            list.emplace_back("item number " + std::to_string(i) + " with a long tail");
        ASSERT_EQ(list.size(), 100u);
        EXPECT_EQ(list.front().text, "item number 0 with a long tail");
        EXPECT_EQ(list[57].text, "item number 57 with a long tail");
        EXPECT_EQ(list.back().text, "item number 99 with a long tail");
        // Growth must destroy the emptied sources of its moves: each one left behind would raise
        // this above 100.
        EXPECT_EQ(Counted::alive, 100);

        list.resize(3);
        EXPECT_EQ(list.size(), 3u);
        EXPECT_EQ(Counted::alive, 3);
        list.resize(5);
        EXPECT_EQ(list[2].text, "item number 2 with a long tail");
        // Shrinking to 3 destroyed items 3 to 99, so growing again makes items 3 and 4 by the
        // default constructor instead of bringing old texts back.
        EXPECT_EQ(list[4].text, "");
        EXPECT_EQ(Counted::alive, 5);

        GridList<Counted> moved(std::move(list));
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(moved.size(), 5u);
        GridList<Counted> assigned;
        assigned.emplace_back("dropped");
        assigned = std::move(moved);
        EXPECT_EQ(assigned[1].text, "item number 1 with a long tail");
        // The item "dropped" must be destroyed by the assignment; kept alive, it would make this
        // 6.
        EXPECT_EQ(Counted::alive, 5);

        assigned.clear();
        EXPECT_EQ(Counted::alive, 0);
        EXPECT_GE(assigned.capacity(), 100u);   // the room stays for the next fill
        assigned.emplace_back("again");
        EXPECT_EQ(Counted::alive, 1);
    }
    EXPECT_EQ(Counted::alive, 0);
}

TEST(GridListTest, OwnsWhatItHoldsAndSortsAsARange)
{
    GridList<std::unique_ptr<int>> list;
    for (const int value : {5, 1, 4, 2, 3})
        list.push_back(std::make_unique<int>(value));
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return *a < *b; });
    int expected = 1;
    for (const auto& item : list)
        EXPECT_EQ(*item, expected++);
    list.reserve(1000);
    EXPECT_EQ(*list[4], 5);
    // The list object is no larger than one pointer, so its size and capacity cannot be further
    // members beside it.
    EXPECT_EQ(sizeof(list), sizeof(void*));
}

} // namespace
} // namespace Vaskel::ZkTools
