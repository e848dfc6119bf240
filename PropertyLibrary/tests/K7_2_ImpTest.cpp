// The K7E's series format and check bytes, on bytes alone.
#include "PropertyLibrary/K7_2_Imp.h"

#include <gtest/gtest.h>

namespace {

using Vaskel::Fenwyr::K7_2_Imp;
using Bytes = std::vector<std::uint8_t>;

TEST(K7_2_ImpTest, CheckByteStartsFromTheSectionLength)
{
    const Bytes section = {0, 1, 2};
    EXPECT_EQ(K7_2_Imp::CheckByte(&section[0], &section[2]), 0);   // 3 ^ 0 ^ 1 ^ 2
    const Bytes one = {0x5A};
    EXPECT_EQ(K7_2_Imp::CheckByte(&one[0], &one[0]), 0x5B);
}

TEST(K7_2_ImpTest, SeriesWithGapsEscapesAndTheirFaults)
{
    struct Case {
        const char* what;
        Bytes bytes;
        unsigned limitMs;
        unsigned size;
        Bytes samples;
    };
    const Case cases[] = {
        {"a begin mark at 10 s fills four zero samples first",
         {0xE0, 0, 0, 0, 0, 2, 0xE0, 0, 0, 10, 0, 2, 7, 0, 0xE2}, 60000, 2, {0, 0, 0, 0, 0, 0, 0, 0, 7, 0}},
        {"an escaped sample that looks like a mark", {0xE0, 0, 0, 0, 0, 1, 0xE1, 0xE2, 5, 0xE2}, 60000, 1, {0xE2, 5}},
        {"the log's end stops the series", {0xE0, 0, 0, 0, 0, 1, 1, 2, 3, 4}, 4000, 1, {1, 2}},
        {"a second mark of another size", {0xE0, 0, 0, 0, 0, 2, 1, 0, 0xE0, 0, 0, 4, 0, 1, 9}, 60000, 0, {}},
        {"no begin mark", {1, 2, 3, 4, 5, 6, 7}, 60000, 0, {}},
        {"too short for a mark", {0xE0, 0, 0, 0, 0, 1}, 60000, 0, {}},
        {"a sample cut by the end", {0xE0, 0, 0, 0, 0, 2, 1, 0, 2}, 60000, 0, {}},
        {"an escape as the last byte", {0xE0, 0, 0, 0, 0, 1, 3, 0xE1}, 60000, 0, {}},
    };
    for (const Case& c : cases) {
        Bytes samples = {99};
        EXPECT_EQ(K7_2_Imp::ParseSeries(c.bytes, 2000, c.limitMs, samples), c.size) << c.what;
        EXPECT_EQ(samples, c.samples) << c.what;
    }
}

// Seven bytes of damaged memory: a begin mark claiming 255 h 255 min 255.5 s
// and samples of 255 bytes. The gap is filled only up to the log's own 60 s:
// 60 samples of one second.
TEST(K7_2_ImpTest, AGapIsFilledNoFurtherThanTheLogsLength)
{
    const Bytes damaged = {0xE0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xE2};
    Bytes samples;
    EXPECT_EQ(K7_2_Imp::ParseSeries(damaged, 1000, 60000, samples), 255u);
    EXPECT_EQ(samples, Bytes(60 * 255, 0));
    EXPECT_EQ(K7_2_Imp::ParseSeries(damaged, 0, 60000, samples), 255u);   // no interval: no gap to fill
    EXPECT_TRUE(samples.empty());
}

} // namespace
