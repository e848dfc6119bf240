/*
 * Checks the table that turns a setting's exact name into the id of its caption in the string
 * table. Each row looks its name up twice, once for the id and once for the text that id formats
 * to, so a wrong id and a wrong text show up apart. The table is filled before the lookups, and
 * filling it again must leave it as it was.
 */
#include "Programs/Trevalo/DeviceSettings/Model/SettingCaptions.h"

#include "Common/SWToolkit/FormatResString.h"

#include <gtest/gtest.h>

namespace Vaskel::DeviceSettings {
namespace {

// Id 0 stands for a name without a caption; it formats to empty text.
struct CaptionCase {
    const char* name;
    int id;
    const char* caption;   // the English string table's text
};

class SettingCaptionsTest : public ::testing::TestWithParam<CaptionCase> {
protected:
    // Fills the table for each row, so that a single row can also run alone.
    void SetUp() override { GetSettingCaptionIds(); }
};

TEST_P(SettingCaptionsTest, MapsTheExactNameToItsCaption)
{
    const CaptionCase& c = GetParam();
    EXPECT_EQ(GetSettingCaptionId(c.name), c.id) << c.name;
    EXPECT_EQ(SwToolkit::FormatResString(GetSettingCaptionId(c.name)), c.caption) << c.name;
}

// Names match whole and by case: SETTINGS_HRMAX gives 1710, settings_hrmax gives 0. The captioned
// name is spelled SETTINGS_VERTCALSPEEDUNIT.
INSTANTIATE_TEST_SUITE_P(
    Names, SettingCaptionsTest,
    ::testing::Values(
        // Units are captioned with the value they measure.
        CaptionCase{"SETTINGS_HEIGHTUNIT", 1873, "Height"}, CaptionCase{"SETTINGS_HEIGHT", 1873, "Height"},
        CaptionCase{"SETTINGS_WEIGHTUNIT", 1724, "Weight"}, CaptionCase{"SETTINGS_HRMAX", 1710, "Max HR"},
        CaptionCase{"SETTINGS_VERTCALSPEEDUNIT", 1300, "Vert speed"},
        CaptionCase{"SETTINGS_STOREINTERVAL", 1317, "Store interval"},
        CaptionCase{"SETTINGS_STORE_R-R", 1888, "Store R-R"},
        CaptionCase{"SETTINGS_SPEEDORBUNIT_4", 1896, "GPS orb"},
        CaptionCase{"SETTINGS_HISTORYHRMINLIMIT", 1903, "History low limit"},
        CaptionCase{"SETTINGS_MEMORYFREEWARNING", 1869,
                    "Warn me when available memory on Vaskel Belt is less than (%)"},
        CaptionCase{"HISTORY_RESETTIME", 1912, "Last reset"}, CaptionCase{"DEVICETIME", 1914, "Time"},
        CaptionCase{"SERIALNUMBER", 1828, "Serial number"}, CaptionCase{"LOGCOUNT", 1919, "Log count"},
        CaptionCase{"SETTINGS_PERSONALDATA", 1924, "Personal data"},
        // No caption: shown with an empty one.
        CaptionCase{"SETTINGS_VERTICALSPEEDUNIT", 0, ""}, CaptionCase{"SETTINGS_HRZONE1", 0, ""},
        CaptionCase{"SETTINGS_TRAININGLEVEL", 0, ""}, CaptionCase{"HISTORY_RESET", 0, ""},
        CaptionCase{"SETTINGS_STORE", 0, ""}, CaptionCase{"settings_hrmax", 0, ""},
        CaptionCase{"SETTINGS_HRLOWLIMIT::K7", 0, ""}, CaptionCase{"", 0, ""}));

// The low limit has the higher id, so a swapped pair would fail too.
TEST(SettingCaptionsFillTest, FillingAgainChangesNothing)
{
    GetSettingCaptionIds();
    GetSettingCaptionIds();
    EXPECT_EQ(GetSettingCaptionId("SETTINGS_HRLOWLIMIT"), 1762);
    EXPECT_EQ(GetSettingCaptionId("SETTINGS_HRHIGHLIMIT"), 1761);
}

} // namespace
} // namespace Vaskel::DeviceSettings
