/*
 * Checks that alignResultSeries gives the result series a common start and length, and that the
 * small element adapters convert, test and difference values as expected. Alignment reads each
 * series from nuxData and its first index from nuxTemporaries, then changes the series in place.
 * The last argument decides whether the artifact series takes part. The fixture starts with
 * one-value series, so each test sets up just the slots it needs.
 */
#include "Analysis/Engine/alignResultSeries.h"

#include "Analysis/Engine/elementAdapters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace qNames;

namespace {

// Reads raw numbers without unit conversion, which suits the plain series used here.
std::vector<double> plainValues(const qVector& v)
{
    std::vector<double> out;
    for (int i = 0; i < v.length(); ++i)
        out.push_back(v.getRaw(i));
    return out;
}

// A data table whose result series all hold one value, first index 0.
class alignResultSeriesTest : public testing::Test {
protected:
    void SetUp() override
    {
        for (int k = 0; k <= nuxData::resampledArtifacts; ++k)
            data.series[k] = qVector(1, 7, plain);
    }

    // Sets a series and its first index together, since alignment depends on both.
    void set(int slot, std::vector<double> v, int first)
    {
        data.series[slot] = qVector(v.data(), static_cast<int>(v.size()), plain);
        record.outputBegin[slot] = first;
    }

    nuxValues values;
    std::uint32_t stop = 0;
    nuxData data{values, &stop};
    nuxTemporaries record;
};

TEST_F(alignResultSeriesTest, LaterSeriesArePaddedInFront)
{
    // Every slot gets a start of 1 first; the next line then replaces one with a series starting
    // at 3. That one lacks two leading values, so its first value, 5, is repeated twice in front,
    // which brings it to four values like the others.
    for (int k = 0; k <= nuxData::RSAoutput; ++k)
        set(k, {7, 8, 9, 10}, 1);
    set(nuxData::RRoutput, {5, 6}, 3);
    alignResultSeries(data, record, false);
    EXPECT_EQ(plainValues(data.series[nuxData::RRoutput]), (std::vector<double>{5, 5, 5, 6}));
    EXPECT_EQ(plainValues(data.series[nuxData::HROutput]), (std::vector<double>{7, 8, 9, 10}));
    // The padding goes into the series alone; the recorded start keeps its old value.
    EXPECT_EQ(record.outputBegin[nuxData::RRoutput], 3);
}

TEST_F(alignResultSeriesTest, ShorterSeriesAreExtendedWithTheirLastValue)
{
    for (int k = 0; k <= nuxData::RSAoutput; ++k)
        set(k, {1, 2, 3, 4, 5}, 0);
    set(nuxData::VO2output, {1, 2, 3}, 0);
    alignResultSeries(data, record, false);
    EXPECT_EQ(plainValues(data.series[nuxData::VO2output]), (std::vector<double>{1, 2, 3, 3, 3}));
    // Without flags the artifact series is not touched.
    EXPECT_EQ(plainValues(data.series[nuxData::resampledArtifacts]), (std::vector<double>{7}));
}

TEST_F(alignResultSeriesTest, ArtifactFlagsAlignWithTheResults)
{
    // With equal starts and lengths this call has nothing to change. The three flags set
    // afterwards make the one-value results too short, so the second call extends them by
    // repeating 7.
    alignResultSeries(data, record, true);
    for (int k = 0; k <= nuxData::resampledArtifacts; ++k)
        EXPECT_EQ(data.series[k].length(), 1);
    set(nuxData::resampledArtifacts, {0, 1, 1}, 0);
    alignResultSeries(data, record, true);
    EXPECT_EQ(plainValues(data.series[nuxData::HROutput]), (std::vector<double>{7, 7, 7}));
}

TEST_F(alignResultSeriesTest, OneEmptySeriesEmptiesThemAll)
{
    data.series[nuxData::resampledArtifacts] = qVector();
    alignResultSeries(data, record, true);
    for (int k = 0; k <= nuxData::resampledArtifacts; ++k)
        EXPECT_TRUE(data.series[k].isEmpty());

    // The call above emptied every series, so the fixture is filled again. This time the flags are
    // left out, and the artifact series must survive another series being empty.
    SetUp();
    data.series[nuxData::RSAoutput] = qVector();
    alignResultSeries(data, record, false);
    EXPECT_TRUE(data.series[nuxData::HROutput].isEmpty());
    EXPECT_EQ(data.series[nuxData::resampledArtifacts].length(), 1);
}

TEST(elementAdapters, StdToQCopiesBitsAsOnesAndZeros)
{
    // std::vector<bool> packs its elements and has no array of them to point at, so the adapter
    // has to copy them out one by one.
    const std::vector<bool> bits = {true, false, true};
    stdToQ<std::vector<bool>> source(plain, bits);
    EXPECT_EQ(source.size(), 3);
    // The -1 entries reveal how far copy() writes: asked for two values, it must leave the third
    // alone.
    double out[3] = {-1, -1, -1};
    EXPECT_EQ(source.copy(out, 2), 2);
    EXPECT_EQ(out[0], 1.0);
    EXPECT_EQ(out[1], 0.0);
    EXPECT_EQ(out[2], -1);
    qVector loaded;
    loaded.load(source);
    EXPECT_EQ(plainValues(loaded), (std::vector<double>{1, 0, 1}));
}

TEST(elementAdapters, OneOrZeroIsAboveOneHalf)
{
    // The comparison is strict: exactly one half counts as zero.
    oneOrZero test;
    EXPECT_FALSE(test(0.5));
    EXPECT_TRUE(test(0.5000001));
    const double flags[] = {0.4, 0.6};
    EXPECT_EQ(qVector(flags, 2, plain).test(test), (std::vector<bool>{false, true}));
}

TEST(elementAdapters, DiscreteDerivateGivesSuccessiveDifferences)
{
    const double ms[] = {1000, 1010, 990};
    qVector v(ms, 3, millisecond);
    // Each value becomes its predecessor minus itself, so a rise is negative: 1000 - 1010 = -10
    // and 1010 - 990 = 20. The first has no predecessor and becomes 0, which keeps the length.
    discreteDerivate derivate;
    v.apply(derivate);
    EXPECT_EQ(v.type(), qNames::time);
    EXPECT_NEAR(v.in(0, millisecond), 0, 1e-9);
    EXPECT_NEAR(v.in(1, millisecond), -10, 1e-9);
    EXPECT_NEAR(v.in(2, millisecond), 20, 1e-9);
}

} // namespace
