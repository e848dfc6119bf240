/*
 * Checks how a dotted version text is split into four numbers and put together again.
 */
#include "Common/Ui/VersionInfo.h"

#include <gtest/gtest.h>

using Vaskel::Ui::VersionInfo;

TEST(VersionInfoTest, TextsOfTheChosenNumbers)
{
    const VersionInfo version("2.3.0.15");
    // The flags run from the last number to the first: a false first flag drops 15, a false second
    // one also drops the 0 before it.
    EXPECT_EQ(version.VersionText(true, true, true, true), "2.3.0.15");
    EXPECT_EQ(version.VersionText(false, true, true, true), "2.3.0");
    EXPECT_EQ(version.VersionText(false, false, true, true), "2.3");
    EXPECT_EQ(version.GetBuild(), 15);
    // Numbers the text does not give are 0.
    EXPECT_EQ(VersionInfo("1.0.0").VersionText(true, true, true, true), "1.0.0.0");
    EXPECT_EQ(VersionInfo("").VersionText(true, true, true, true), "0.0.0.0");
}
