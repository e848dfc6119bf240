// The stored layout: its keys and defaults in a real ini file, and the
// window kept on the screen.
#include "Programs/Trevalo/Shell/MainFormLayout.h"

#include "Common/OS/IniFile.h"
#include "Common/SWToolkit/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace Vaskel;
using Shell::TMainFormLayout;

namespace {

class MainFormLayoutTest : public ::testing::Test {
protected:
    MainFormLayoutTest() : ini(temp.Path() / "Trevalix.ini") {}

    void WriteIni(const std::string& text)
    {
        std::ofstream(ini.FileName()) << text;
    }

    SwToolkit::Testing::TempFolder temp;
    SwToolkit::TIniFile ini;
};

TEST_F(MainFormLayoutTest, MissingKeysReadAsTheDefaults)
{
    struct Case {
        const char* text;
        TMainFormLayout expected;
    };
    const Case cases[] = {
        // No file: an 800 x 600 window at 0,0, the right-hand heights 0.66 and 0.33 of 600.
        {nullptr, {0, 0, 600, 800, 207, 200, 100, 100, 396, 198, false, false, false}},
        // Another user's section only.
        {"[Layout8]\nHeight=900\n", {0, 0, 600, 800, 207, 200, 100, 100, 396, 198, false, false, false}},
        // The right-hand defaults follow the height read; collapsed flags are any nonzero number.
        {"[layout7]\nheight=1000\nTop=12\npanMiddleLeftCollapsed=1\npanLowerLeftCollapsed=5\n",
         {12, 0, 1000, 800, 207, 200, 100, 100, 660, 330, false, true, true}},
        // A value that is not a number reads as its default.
        {"[Layout7]\nWidth=wide\npanLeftWidth=250\n", {0, 0, 600, 800, 250, 200, 100, 100, 396, 198, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text == nullptr ? "(no file)" : c.text);
        std::filesystem::remove(ini.FileName());
        if (c.text != nullptr)
            WriteIni(c.text);
        EXPECT_EQ(TMainFormLayout::Read(ini, 7), c.expected);
    }
}

TEST_F(MainFormLayoutTest, WrittenLayoutReadsBackForItsUserOnly)
{
    const TMainFormLayout layout {40, 30, 700, 900, 250, 220, 140, 90, 450, 210, true, false, true};
    WriteIni("[Settings]\nRemember=1\n");
    ASSERT_TRUE(layout.Write(ini, 12));
    EXPECT_EQ(TMainFormLayout::Read(ini, 12), layout);
    EXPECT_EQ(TMainFormLayout::Read(ini, 13), TMainFormLayout {});
    EXPECT_EQ(ini.ReadString("Layout12", "panUpperLeftCollapsed", ""), "1");
    EXPECT_EQ(ini.ReadString("Layout12", "panMiddleLeftCollapsed", ""), "0");
    EXPECT_TRUE(ini.ReadBool("Settings", "Remember", false));
}

TEST_F(MainFormLayoutTest, WriteToAReadOnlyFileFails)
{
    WriteIni("[Layout1]\nTop=5\n");
    std::filesystem::permissions(ini.FileName(), std::filesystem::perms::owner_read);
    EXPECT_FALSE(TMainFormLayout {}.Write(ini, 1));
    EXPECT_EQ(TMainFormLayout::Read(ini, 1).Top, 5);
}

TEST_F(MainFormLayoutTest, AFirstStartFillsFourFifthsOfTheScreenCentred)
{
    struct Case {
        QRect screen;
        TMainFormLayout expected;
    };
    const Case cases[] = {
        // 1280 x 1024: 1024 x 819 at 128,102; the right-hand heights 0.66 and 0.33 of 819;
        // the left column shared 3 : 1 : 1.
        {QRect(0, 0, 1280, 1024), {102, 128, 819, 1024, 207, 300, 100, 100, 540, 270, false, false, false}},
        // A second screen to the right, its top under a 30 px panel.
        {QRect(1920, 30, 1600, 870), {117, 2080, 696, 1280, 207, 300, 100, 100, 459, 229, false, false, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TMainFormLayout::FirstStart(c.screen), c.expected);

    // Only a layout written before counts as stored.
    EXPECT_FALSE(TMainFormLayout::Stored(ini, 3));
    WriteIni("[Layout4]\nTop=1\n");
    EXPECT_FALSE(TMainFormLayout::Stored(ini, 3));
    EXPECT_TRUE(TMainFormLayout::Stored(ini, 4));
}

// Quit at 1.5 (a 1600 x 1000 screen is 1067 x 667 units then), start at 1:
// the file holds screen pixels with the scale they were taken at, so the
// window is the same on the screen and the areas keep their units, which
// their frames' texts and cells need at any scale.
TEST_F(MainFormLayoutTest, ALayoutKeptAtOneScaleComesBackTheSameAtAnother)
{
    // A window of 1000 x 600 units at 20,30 with a 200-unit left column, left at 1.5.
    const TMainFormLayout units {30, 20, 600, 1000, 200, 220, 140, 90, 396, 198, true, false, true};
    ASSERT_TRUE(units.Write(ini, 5, 1.5));
    EXPECT_EQ(ini.ReadInteger("Layout5", "Width", 0), 1500);
    EXPECT_EQ(ini.ReadInteger("Layout5", "panLeftWidth", 0), 300);
    EXPECT_EQ(ini.ReadInteger("Layout5", "ScalePercent", 0), 150);
    const TMainFormLayout atOne {45, 30, 900, 1500, 200, 220, 140, 90, 396, 198, true, false, true};
    EXPECT_EQ(TMainFormLayout::Read(ini, 5, 1.0), atOne);
    EXPECT_EQ(TMainFormLayout::Read(ini, 5, 1.5), units);
    // Placed at 1 on the 1600 x 1000 screen (a 30-pixel panel at the top), it fits.
    EXPECT_EQ(Shell::ClampToScreen(QRect(atOne.Left, atOne.Top, atOne.Width, atOne.Height), QRect(0, 30, 1600, 970)),
              QRect(30, 45, 1500, 900));
    // Keys never written read as the defaults in units at any scale.
    EXPECT_EQ(TMainFormLayout::Read(ini, 6, 1.5), TMainFormLayout {});
    EXPECT_EQ(units.Scaled(1.5).Scaled(1 / 1.5), units);
}

// The left column's width read back, by hand: pixels over the scale they
// were taken at; for a layout of an earlier version (no scale stored) over
// the scale now, but no narrower than a first start's 207 units unless it
// was narrower in pixels.
TEST_F(MainFormLayoutTest, TheLeftColumnKeepsItsUnitsAcrossScales)
{
    struct Case {
        const char* keys;
        double ratio;   // now
        int column;
    };
    const Case cases[] = {
        {"panLeftWidth=207\nScalePercent=100\n", 1.5, 207},
        {"panLeftWidth=311\nScalePercent=150\n", 1.0, 207},
        {"panLeftWidth=400\nScalePercent=200\n", 1.25, 200},
        {"panLeftWidth=150\nScalePercent=100\n", 2.0, 150},
        // An earlier version's: left at one, started at one and a half.
        {"panLeftWidth=207\n", 1.5, 207},
        {"panLeftWidth=300\n", 1.5, 207},
        {"panLeftWidth=400\n", 1.5, 267},
        {"panLeftWidth=150\n", 1.5, 150},
        {"panLeftWidth=207\n", 2.0, 207},
        {"panLeftWidth=150\n", 1.0, 150},
        {"panLeftWidth=310\n", 1.0, 310},
        // A scale that makes no sense is none.
        {"panLeftWidth=207\nScalePercent=0\n", 1.5, 207},
        {"panLeftWidth=207\nScalePercent=wide\n", 1.5, 207},
        {"panLeftWidth=400\nScalePercent=5000\n", 1.5, 267},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + " at " + std::to_string(c.ratio));
        WriteIni(std::string("[Layout3]\nWidth=1280\n") + c.keys);
        const TMainFormLayout layout = TMainFormLayout::Read(ini, 3, c.ratio);
        EXPECT_EQ(layout.panLeftWidth, c.column);
        // The window stays the same on the screen.
        EXPECT_EQ(layout.Width, static_cast<int>(1280 / c.ratio + 0.5));
    }
}

TEST(ClampToScreenTest, WindowIsKeptOnTheVisibleScreen)
{
    const QRect screen(0, 0, 1280, 1024);
    struct Case {
        QRect window;
        QRect expected;
    };
    const Case cases[] = {
        {QRect(10, 20, 800, 600), QRect(10, 20, 800, 600)},
        {QRect(5000, 3000, 800, 600), QRect(480, 424, 800, 600)},
        {QRect(-300, -50, 800, 600), QRect(0, 0, 800, 600)},
        {QRect(100, 100, 4000, 3000), QRect(0, 0, 1280, 1024)},
        {QRect(100, 100, 0, -20), QRect(100, 100, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window.x());
        EXPECT_EQ(Shell::ClampToScreen(c.window, screen), c.expected);
    }
    // A screen that does not start at 0,0 (the second of two).
    EXPECT_EQ(Shell::ClampToScreen(QRect(0, 0, 800, 600), QRect(1280, 0, 1920, 1080)), QRect(1280, 0, 800, 600));
}

} // namespace
