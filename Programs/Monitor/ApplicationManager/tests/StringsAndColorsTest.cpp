// The monitor's own texts and the chart colours.
#include "Programs/Monitor/ApplicationManager/ChartColorPicker.h"
#include "Programs/Monitor/ApplicationManager/StringManager.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace Vaskel::Monitor;

TEST(StringManager, FormatsTheMonitorsOwnTexts)
{
    // The first argument is the text's id and the rest fill its placeholders in order, as 40, 250
    // and "kg" do for 4005 below.
    EXPECT_EQ(StringManager::Format(6000, 2), "Mark 2");
    EXPECT_EQ(StringManager::Format(6001, 0, 65535), "Belt id not in acceptable range ( 0 - 65535 )");
    EXPECT_EQ(StringManager::Format(4005, 40, 250, "kg"), "Weight should be between 40 - 250 kg");
    EXPECT_EQ(StringManager::Format(6004), "Are you sure that you want to delete this session\nAll session data will be lost");
    EXPECT_EQ(StringManager::Format(1050), "Split time: ");
    // An id without a text gives an empty string, whether or not arguments come with it.
    EXPECT_EQ(StringManager::Format(9), "");
    EXPECT_EQ(StringManager::Format(9, 1, "x"), "");
    // A text that expects a number is not fed a text.
    EXPECT_EQ(StringManager::Format(6000, "two"), "Mark %d");
}

TEST(ChartColorPicker, TwentyThreeFixedColoursThenNewOnesThatComeAgainAfterReset)
{
    const std::vector<std::uint32_t> fixed = {
        0x0000FF, 0x00FF00, 0xFF0000, 0x000080, 0x008000, 0x800000, 0x00FFFF, 0xFFFF00,
        0xFF00FF, 0x808000, 0x008080, 0x800080, 0x0000BF, 0x00BF00, 0xBF0000, 0xBF00BF,
        0x00BFBF, 0xBFBF00, 0xC080FF, 0xFF80C0, 0xFFC080, 0x007CF9, 0x808080};
    // The picker is one object for the whole process, so it is reset first in case something has
    // already taken colours.
    ChartColorPicker& picker = ChartColorPicker::Instance();
    picker.Reset();
    std::vector<std::uint32_t> handed;
    for (int i = 0; i < 23; ++i)
        handed.push_back(picker.NextColor());
    EXPECT_EQ(handed, fixed);
    const std::uint32_t twentyFourth = picker.NextColor();
    const std::uint32_t twentyFifth = picker.NextColor();
    EXPECT_EQ(std::count(fixed.begin(), fixed.end(), twentyFourth), 0);
    EXPECT_EQ(std::count(fixed.begin(), fixed.end(), twentyFifth), 0);
    EXPECT_NE(twentyFourth, twentyFifth);
    // A made-up colour has to stay within 24 bits and may not be pure white.
    EXPECT_LT(twentyFourth, 0xFFFFFFu);
    picker.Reset();
    for (int i = 0; i < 23; ++i)
        EXPECT_EQ(picker.NextColor(), fixed[std::size_t(i)]);
    // Reset also restarts the made-up colours, not just the fixed table, so a chart drawn again
    // gets the same colours beyond the twenty-third.
    EXPECT_EQ(picker.NextColor(), twentyFourth);
}

} // namespace
