/*
 * Checks that the analysis data refers to the caller's values table and stop flag, starts with
 * empty series, and pairs slot numbers with names.
 */
#include "Analysis/Engine/nuxData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

TEST(nuxDataTest, SlotsAndNames)
{
    nuxValues values;
    std::uint32_t stop = 0;
    nuxData data(values, &stop);
    EXPECT_EQ(&data.values, &values);
    EXPECT_EQ(data.stopFlag, &stop);
    for (const qVector& series : data.series)
        EXPECT_EQ(series.length(), 0);
    // Names are looked up by slot number, so a slot inserted in the enumeration without its name
    // shifts the later ones and is caught here.
    EXPECT_EQ(std::string(nuxData::names[nuxData::HROutput]), "HROutput");
    EXPECT_EQ(std::string(nuxData::names[nuxData::fatigueOutput]), "fatigueOutput");
    EXPECT_EQ(std::string(nuxData::names[nuxData::RSAoutput]), "RSAoutput");
    EXPECT_EQ(nuxData::RSAoutput, 37);
    EXPECT_EQ(std::string(nuxData::names[nuxData::resampledArtifacts]), "resampledArtifacts");
    EXPECT_EQ(std::string(nuxData::names[nuxData::rawIBI]), "rawIBI");
    EXPECT_EQ(nuxData::artifactAnalysis, nuxData::count - 1);
    EXPECT_EQ(nuxValues::intensive_energy_usage_prediction, nuxValues::count - 1);
}
