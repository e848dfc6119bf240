#include "Programs/Trevalo/LogLists/Model/GridTexts.h"

#include "Programs/Trevalo/LogLists/Model/GridMemory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Vaskel::ZkTools {
namespace {

std::vector<std::string> All(const GridTexts& texts)
{
    std::vector<std::string> all;
    for (std::size_t i = 0; i < texts.size(); ++i)
        all.emplace_back(texts[i]);
    return all;
}

TEST(GridTextsTest, TextsComeBackAsGivenWhateverTheirLengthOrPosition)
{
    const std::string longText(70000, 'a');   // more than 16 bits of offset
    GridTexts texts = {"", "152 bpm", "", "Jürgen"};
    texts.push_back(longText);
    texts.push_back("x");
    EXPECT_EQ(All(texts), (std::vector<std::string>{"", "152 bpm", "", "Jürgen", longText, "x"}));

    GridTexts copy = texts;
    EXPECT_EQ(copy, texts);
    copy.push_back("");
    EXPECT_FALSE(copy == texts);   // one more (empty) text
}

TEST(GridTextsTest, TheBuilderGivesTheSameTextsAgainAndAgain)
{
    GridTextsBuilder builder;
    for (const auto& set : {std::vector<std::string>{"1:00:00", "", "152 bpm"}, std::vector<std::string>{"x"}}) {
        builder.Clear();
        for (const std::string& text : set)
            builder.Add(text);
        GridTexts texts = {"old"};
        builder.AssignTo(texts);
        EXPECT_EQ(All(texts), set);
        GridTexts pushed;
        for (const std::string& text : set)
            pushed.push_back(text);
        EXPECT_EQ(texts, pushed);
    }
}

TEST(GridTextsTest, ResizeAddsEmptyTextsOrDropsTheLast)
{
    GridTexts texts = {"a", "bc", "def"};
    texts.resize(5);
    EXPECT_EQ(All(texts), (std::vector<std::string>{"a", "bc", "def", "", ""}));
    texts.resize(2);
    EXPECT_EQ(All(texts), (std::vector<std::string>{"a", "bc"}));
    texts.push_back("g");
    EXPECT_EQ(All(texts), (std::vector<std::string>{"a", "bc", "g"}));
    texts.resize(0);
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ(texts, GridTexts());
}

// Texts of entry `i` of a fill, different for every entry and fill, of
// different lengths.
std::vector<std::string> EntryTexts(int fill, int i)
{
    return {"fill " + std::to_string(fill), std::to_string(i), std::string(std::size_t(i % 97), 'x'), ""};
}

std::vector<GridTexts> FillEntries(GridTextsBuilder& builder, int fill, int count)
{
    std::vector<GridTexts> entries(std::size_t(count), GridTexts{"stale"});
    for (int i = 0; i < count; ++i) {
        builder.Clear();
        for (const std::string& text : EntryTexts(fill, i))
            builder.Add(text);
        builder.AssignTo(entries[std::size_t(i)]);
    }
    return entries;
}

void ExpectEntries(const std::vector<GridTexts>& entries, int fill)
{
    for (std::size_t i = 0; i < entries.size(); ++i)
        ASSERT_EQ(All(entries[i]), EntryTexts(fill, static_cast<int>(i))) << "fill " << fill << ", entry " << i;
}

TEST(GridTextsTest, TextsStayRightAcrossFillsLargerThanOneChunk)
{
    // About 65 bytes an entry: 80,000 entries fill two chunks and part of a third.
    constexpr int kEntries = 80000;
    GridTextsBuilder builder;
    std::vector<GridTexts> first = FillEntries(builder, 1, kEntries);
    ASSERT_GE(builder.ChunksFilled(), 3u);
    ExpectEntries(first, 1);

    // A second fill while the first is still held: both stay right.
    std::vector<GridTexts> second = FillEntries(builder, 2, kEntries);
    ExpectEntries(first, 1);
    ExpectEntries(second, 2);

    // A copy keeps its texts after its fill is dropped.
    const GridTexts kept = first[12345];
    first.clear();
    std::vector<GridTexts> third = FillEntries(builder, 3, kEntries);   // reuses the first fill's chunks
    ExpectEntries(second, 2);
    ExpectEntries(third, 3);
    const std::size_t mapped = GridChunksMapped();
    second.clear();
    third = FillEntries(builder, 4, kEntries);
    if (GridMemoryPooled()) {
        EXPECT_EQ(GridChunksMapped(), mapped);   // freed chunks used again, none mapped
    }
    ExpectEntries(third, 4);
    EXPECT_EQ(All(kept), EntryTexts(1, 12345));
}

// A large fill, a small one that lets the chunks of the first go, and a
// large one again: it takes the chunks the first left, by any builder, and
// its entries read their own texts alone, though shorter and placed
// differently from the old ones.
TEST(GridTextsTest, ChunksFreedByOneFillServeTheNextWithoutNewMemory)
{
    GridTextsBuilder upper;
    // 80,000 entries of about 63 bytes: two full chunks and part of a third.
    std::vector<GridTexts> large = FillEntries(upper, 1, 80000);
    large = FillEntries(upper, 2, 3);   // in the third; the first two are free
    ExpectEntries(large, 2);
    const std::size_t mapped = GridChunksMapped();
    GridTextsBuilder other;   // another grid's builder takes them as well
    // 200,000 entries of 13 to 15 bytes, 2.9 MB: two chunks.
    const auto texts = [](int i) { return std::vector<std::string>{"n" + std::to_string(i), "", "short"}; };
    std::vector<GridTexts> again(200000);
    for (int i = 0; i < 200000; ++i) {
        other.Clear();
        for (const std::string& text : texts(i))
            other.Add(text);
        other.AssignTo(again[std::size_t(i)]);
    }
    EXPECT_EQ(other.ChunksFilled(), 2u);
    for (int i = 0; i < 200000; ++i)
        ASSERT_EQ(All(again[std::size_t(i)]), texts(i)) << i;
    if (GridMemoryPooled()) {
        EXPECT_EQ(GridChunksMapped(), mapped);   // none mapped for it
    }
}

// A grid cleared and filled anew, ten times over with 0.6 MB each: every
// fill starts its builder's chunk again from the start, one chunk for all.
TEST(GridTextsTest, AGridFilledAnewFillsItsChunkAgainFromTheStart)
{
    GridTextsBuilder builder;
    std::vector<GridTexts> entries;
    for (int fill = 0; fill < 10; ++fill) {
        entries.clear();
        entries = FillEntries(builder, fill, 10000);
        ExpectEntries(entries, fill);
    }
    EXPECT_EQ(builder.ChunksFilled(), 1u);
}

// Two grids filled on threads of their own, each fill handed over and
// dropped by whichever thread comes next: every entry reads its own texts,
// and the chunks freed on one thread are taken again on the other instead
// of new ones: no more are mapped than the fills hold at once, however many
// fills there are.
TEST(GridTextsTest, ChunksPassBetweenThreadsFillingAndFreeing)
{
    constexpr int kEntries = 40000;   // about 2.5 MB: a chunk and part of a second
    constexpr int kFills = 12;
    const std::size_t mapped = GridChunksMapped();
    std::mutex handOver;
    std::vector<GridTexts> handed;   // the last fill of either thread
    std::vector<std::string> failures(2);
    std::vector<std::size_t> filled(2);
    const auto fill = [&](int thread) {
        GridTextsBuilder builder;
        for (int round = 0; round < kFills; ++round) {
            const int fill = thread * 1000 + round;
            std::vector<GridTexts> entries = FillEntries(builder, fill, kEntries);
            for (std::size_t i = 0; i < entries.size(); i += 7)
                if (All(entries[i]) != EntryTexts(fill, static_cast<int>(i)) && failures[std::size_t(thread)].empty())
                    failures[std::size_t(thread)] = "fill " + std::to_string(fill) + ", entry " + std::to_string(i);
            {
                const std::lock_guard lock(handOver);
                std::swap(entries, handed);
            }
            entries.clear();   // the fill handed over before, perhaps by the other thread
        }
        filled[std::size_t(thread)] = builder.ChunksFilled();
    };
    std::thread first(fill, 0);
    std::thread second(fill, 1);
    first.join();
    second.join();
    handed.clear();
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    // Twelve fills of more than a chunk each.
    EXPECT_GE(filled[0], std::size_t(kFills));
    EXPECT_GE(filled[1], std::size_t(kFills));
    // At most four fills live at once (one being made on each thread, one
    // handed over, one being dropped), each in three chunks at most; a new
    // chunk each time would have been some thirty.
    if (GridMemoryPooled()) {
        EXPECT_LE(GridChunksMapped() - mapped, 12u);
    }
}

TEST(GridTextsTest, NumbersComeBesideTheirTextsShortOrLong)
{
    const std::string longText(GridTextsBuilder::kChunkBytes + 10, 'q');   // more than a chunk
    GridTextsBuilder builder;
    for (const std::string& second : {std::string("152 bpm"), longText}) {
        builder.Clear();
        builder.Add("a", 1.5);
        builder.Add(second, 152);
        builder.Add("");
        GridTexts texts;
        GridValues values = {9, 9, 9, 9};
        builder.AssignTo(texts, values);
        EXPECT_EQ(All(texts), (std::vector<std::string>{"a", second, ""}));
        ASSERT_EQ(values.size(), 3u);
        EXPECT_EQ(values[0], 1.5);
        EXPECT_EQ(values[1], 152);
        EXPECT_TRUE(std::isnan(values[2]));
    }
    builder.Clear();
    GridTexts texts = {"old"};
    GridValues values = {1};
    builder.AssignTo(texts, values);
    EXPECT_TRUE(texts.empty());
    EXPECT_TRUE(values.empty());
}

// Numbers are kept in fewer bytes where they are whole or none: each comes
// back exactly as given, through the builder and from a list alike, for
// entries of up to 32 numbers (the masked form) and of more.
TEST(GridTextsTest, EveryNumberComesBackExactlyHoweverItIsKept)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double none = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> kinds = {0,      -0.0,    152,          -7,          2147483647,   -2147483647,
                                       2147483648.0, -2147483648.0, 0.1,   45000.25, 5.123, 1e300,
                                       inf,    -inf,    4.9e-324,     none,     -1e-9,        3};
    GridTextsBuilder builder;
    for (std::size_t count : {std::size_t(1), std::size_t(18), std::size_t(32), std::size_t(33), std::size_t(40)}) {
        std::vector<double> given(count);
        for (std::size_t i = 0; i < count; ++i)
            given[i] = kinds[(i * 7 + count) % kinds.size()];
        builder.Clear();
        for (double value : given)
            builder.Add("x", value);
        GridTexts texts;
        GridValues built;
        builder.AssignTo(texts, built);
        ASSERT_EQ(built.size(), count);
        for (std::size_t i = 0; i < count; ++i) {
            const double got = built[i];
            if (std::isnan(given[i])) {
                EXPECT_TRUE(std::isnan(got)) << count << " " << i;
                continue;
            }
            EXPECT_EQ(got, given[i]) << count << " " << i;
            EXPECT_EQ(std::signbit(got), std::signbit(given[i])) << count << " " << i;
        }
    }
    const GridValues listed = {-0.0, 61, none, 1.5, -2147483648.0};
    ASSERT_EQ(listed.size(), 5u);
    EXPECT_EQ(listed[0], 0);
    EXPECT_TRUE(std::signbit(listed[0]));
    EXPECT_EQ(listed[1], 61);
    EXPECT_TRUE(std::isnan(listed[2]));
    EXPECT_EQ(listed[3], 1.5);
    EXPECT_EQ(listed[4], -2147483648.0);
}

// Whole numbers each side of the bounds of two and four bytes, mixed with
// doubles and none in every order, come back as given.
TEST(GridTextsTest, WholeNumbersAtTheBoundsOfTheirWidthComeBackAsGiven)
{
    const double none = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> bounds = {32767, 32768, -32768, -32769, 0, -1, 1, 65535, 65536, 2.5, none, 120};
    GridTextsBuilder builder;
    for (std::size_t shift = 0; shift < bounds.size(); ++shift) {
        builder.Clear();
        std::vector<double> given;
        for (std::size_t i = 0; i < bounds.size(); ++i)
            given.push_back(bounds[(i + shift) % bounds.size()]);
        for (double value : given)
            builder.Add("n", value);
        GridTexts texts;
        GridValues values;
        builder.AssignTo(texts, values);
        ASSERT_EQ(values.size(), given.size());
        for (std::size_t i = 0; i < given.size(); ++i) {
            if (std::isnan(given[i]))
                EXPECT_TRUE(std::isnan(values[i])) << shift << " " << i;
            else
                EXPECT_EQ(values[i], given[i]) << shift << " " << i;
        }
        EXPECT_EQ(texts[given.size() - 1], "n");   // the texts after the numbers are whole
    }
}

// Texts keep their ends right at every total length, each side of the
// lengths where their ends take more bytes.
TEST(GridTextsTest, TextsOfEveryLengthKeepTheirEnds)
{
    for (std::size_t length : {std::size_t(252), std::size_t(253), std::size_t(65532), std::size_t(65533),
                               std::size_t(70000)}) {
        const std::string longText(length, 'w');
        const std::vector<std::string> expected{"a", longText, "bc"};
        const GridTexts listed = {"a", longText, "bc"};
        EXPECT_EQ(All(listed), expected) << length;
        GridTextsBuilder builder;
        for (const std::string& text : expected)
            builder.Add(text);
        GridTexts built;
        builder.AssignTo(built);
        EXPECT_EQ(All(built), expected) << length;
        EXPECT_EQ(built, listed) << length;
    }
}

} // namespace
} // namespace Vaskel::ZkTools
