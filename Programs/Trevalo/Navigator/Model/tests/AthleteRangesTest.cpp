/*
 * Checks the limits that AthleteRanges reads from the HRSettings section of an ini file, and the
 * pound and foot limits derived from them. The file tests share one pattern: a temporary folder, a
 * file prepared or left out, the ranges constructed, then the file opened again to see what the
 * constructor wrote. The last test needs no file, as PoundsLimits and FeetInchesLimits work on a
 * metric pair alone.
 */
#include "Programs/Trevalo/Navigator/Model/AthleteRanges.h"

#include "Common/SWToolkit/IniFile.h"
#include "Common/SWToolkit/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vaskel::Navigator {
namespace {

using SwToolkit::TIniFile;

// Pins the key names, their order and the default values, because the constructor writes them into
// a file that users may edit and a later start reads back.
TEST(AthleteRangesTest, AMissingFileIsWrittenWithTheEighteenKeysAndTheirDefaults)
{
    SwToolkit::Testing::TempFolder folder;
    const auto file = folder.Path() / "Trevalix.ini";
    const AthleteRanges ranges(file);

    TIniFile ini(file);
    EXPECT_EQ(ini.ReadSection("HRSettings"),
              (std::vector<std::string>{"Max_HR_Max", "MET_Max", "Max_Breathing_Frequency_Max", "Lung_Volume_Max",
                                        "Max_Ventilation_Max", "Max_HR_Min", "MET_Min",
                                        "Max_Breathing_Frequency_Min", "Lung_Volume_Min", "Max_Ventilation_Min",
                                        "Rest_HR_Min", "Rest_HR_Max", "Height_Min", "Height_Max", "Weight_Min",
                                        "Weight_Max", "Avg_HR_Min", "Avg_HR_Max"}));
    const struct {
        const char* key;
        double value;
    } defaults[] = {{"Max_HR_Max", 255}, {"MET_Max", 30}, {"Max_Breathing_Frequency_Max", 100},
                    {"Lung_Volume_Max", 10}, {"Max_Ventilation_Max", 200}, {"Max_HR_Min", 100},
                    {"MET_Min", 2}, {"Max_Breathing_Frequency_Min", 30}, {"Lung_Volume_Min", 2},
                    {"Max_Ventilation_Min", 2}, {"Rest_HR_Min", 20}, {"Rest_HR_Max", 150},
                    {"Height_Min", 100}, {"Height_Max", 300}, {"Weight_Min", 30}, {"Weight_Max", 200},
                    {"Avg_HR_Min", 20}, {"Avg_HR_Max", 255}};
    // None of the defaults is -1, so a key that is absent from the file fails its comparison here
    // instead of passing by chance.
    for (const auto& entry : defaults)
        EXPECT_DOUBLE_EQ(std::stod(ini.ReadString("HRSettings", entry.key, "-1")), entry.value) << entry.key;

    EXPECT_EQ(ranges.MaxHR.Min, 100);
    EXPECT_EQ(ranges.MaxHR.Max, 255);
    EXPECT_DOUBLE_EQ(ranges.Met.Max, 30.0);
    EXPECT_EQ(ranges.RestHR.Min, 20);
    EXPECT_EQ(ranges.Weight.Max, 200);
}

// A fraction is cut off, not rounded: 20.9 counts as 20 and 150.7 as 150. A pair whose minimum is
// above its maximum, here 200 and 120, is neither swapped nor replaced by defaults, so users of a
// pair must cope with either order.
TEST(AthleteRangesTest, WholeNumberLimitsCountTowardZeroAndPairsStayAsRead)
{
    SwToolkit::Testing::TempFolder folder;
    const auto file = folder.Path() / "Trevalix.ini";
    {
        TIniFile ini(file);
        ini.WriteString("HRSettings", "Rest_HR_Min", "20.9");
        ini.WriteString("HRSettings", "Rest_HR_Max", "150.7");
        ini.WriteString("HRSettings", "Max_HR_Min", "200");
        ini.WriteString("HRSettings", "Max_HR_Max", "120");
        ini.WriteString("Settings", "LastLoggedIn", "4");
    }
    const AthleteRanges ranges(file);
    EXPECT_EQ(ranges.RestHR.Min, 20);
    EXPECT_EQ(ranges.RestHR.Max, 150);
    EXPECT_EQ(ranges.MaxHR.Min, 200);
    EXPECT_EQ(ranges.MaxHR.Max, 120);

    TIniFile ini(file);
    // The four keys written above count among the eighteen; the constructor adds the fourteen that
    // were absent.
    EXPECT_EQ(ini.ReadSection("HRSettings").size(), 18u);
    EXPECT_EQ(ini.ReadString("Settings", "LastLoggedIn", ""), "4");   // other sections untouched
}

TEST(AthleteRangesTest, AReadOnlyFileIsOnlyRead)
{
    SwToolkit::Testing::TempFolder folder;
    const auto file = folder.Path() / "Trevalix.ini";
    {
        TIniFile ini(file);
        ini.WriteString("HRSettings", "Weight_Max", "180");
    }
    // Set after the preparing TIniFile has gone out of scope, so that its write is not hindered by
    // the mode.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    // An account with full rights can write in spite of the mode. The constructor could then add
    // the missing keys and the last expectation would fail for no fault of the code.
    if (TIniFile(file).IsWritable())
        GTEST_SKIP() << "running with permissions that ignore the read-only mode";

    const AthleteRanges ranges(file);
    EXPECT_EQ(ranges.Weight.Max, 180);
    EXPECT_EQ(ranges.Weight.Min, 30);
    // The section still holds a single key, so the minimum of 30 above came from the built-in
    // default and not from the file.
    EXPECT_EQ(TIniFile(file).ReadSection("HRSettings"), std::vector<std::string>{"Weight_Max"});
}

// Converting a metric limit directly would miss the true end. KgToLbs(30) gives 66, although 65
// pounds also rounds to 30 kg; CmToFeetInches(200) gives 6'7'', which converts back to 201 cm and
// is too tall.
TEST(AthleteRangesTest, ImperialEndsAreTheFirstValuesTheMetricLimitsTake)
{
    // Pounds x 1/2.2 rounded: 65 lbs is 29.5 kg (30), 64 lbs 29.1; 441 lbs is
    // 200.45 kg, 442 lbs 200.9; 219 lbs 99.5, 661 lbs 300.45. Feet and inches
    // x 2.54 cm rounded: 1'0'' is 30.48 cm; 6'6'' 198.12, 6'7'' 200.66;
    // 3'4'' 101.6, 3'3'' 99.06; 9'10'' 299.72, 9'11'' 302.26.
    struct Case {
        LimitPair<int> metric;
        int minPounds, maxPounds;
        FeetInches shortest, tallest;
    };
    const Case cases[] = {
        {{30, 200}, 65, 441, {1, 0}, {6, 6}},
        {{200, 30}, 65, 441, {1, 0}, {6, 6}},   // a pair kept the other way round
        {{100, 300}, 219, 661, {3, 4}, {9, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.metric.Min);
        EXPECT_EQ(PoundsLimits(c.metric).Min, c.minPounds);
        EXPECT_EQ(PoundsLimits(c.metric).Max, c.maxPounds);
        const LimitPair<FeetInches> feet = FeetInchesLimits(c.metric);
        EXPECT_EQ(feet.Min.Feet, c.shortest.Feet);
        EXPECT_EQ(feet.Min.Inches, c.shortest.Inches);
        EXPECT_EQ(feet.Max.Feet, c.tallest.Feet);
        EXPECT_EQ(feet.Max.Inches, c.tallest.Inches);
    }
    // An absurd hand-edited limit neither overflows nor hangs.
    EXPECT_GE(PoundsLimits({30, 2000000000}).Max, 441);
}

} // namespace
} // namespace Vaskel::Navigator
