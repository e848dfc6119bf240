/*
 * Checks how colours are handed to keys: by order of first request, not by key value, and then
 * kept. Most tests build their own picker, because the expected colours depend on which keys were
 * asked for earlier. Red is the lowest byte of a colour, blue the third.
 */
#include "Common/SWToolkit/ColorPicker.h"

#include <gtest/gtest.h>

namespace Vaskel::BuilderToolkit {
namespace {

TEST(ColorPickerTest, FirstKeysGetTheFixedColoursAndKeepThem)
{
    TColorPicker picker;
    EXPECT_EQ(picker.GetColor(17), 0x800000);    // navy (blue 128)
    EXPECT_EQ(picker.GetColor(-1), 0x008000);    // green; negative keys are ordinary keys
    EXPECT_EQ(picker.GetColor(4), 0x00FF00);     // lime
    // A repeated key uses up no colour, so key 5 below is the fourth new key and gets the fourth
    // colour.
    EXPECT_EQ(picker.GetColor(17), 0x800000);
    EXPECT_EQ(picker.GetColor(5), 0x00FFFF);     // yellow: red + green
}

TEST(ColorPickerTest, PaletteHasNineFixedAndHundredRandomColoursWithoutFullComponents)
{
    TColorPicker picker;
    ASSERT_EQ(picker.Palette().size(), 109u);
    EXPECT_EQ(picker.Palette()[8], 128 + 128 * 65536);   // purple
    for (std::size_t i = 9; i < 109; ++i) {
        const TColor color = picker.Palette()[i];
        EXPECT_LT(color & 0xFF, 255);
        EXPECT_LT((color >> 8) & 0xFF, 255);
        EXPECT_LT((color >> 16) & 0xFF, 255);
        EXPECT_EQ(color >> 24, 0);
    }
}

TEST(ColorPickerTest, AfterTheLastRandomColourEveryNewKeyIsRed)
{
    TColorPicker picker;
    for (int key = 1; key <= 107; ++key)
        picker.GetColor(key * 10);
    // The 109 entries serve 108 keys: the 108th already gets the last index, 108.
    EXPECT_EQ(picker.GetColor(1080), picker.Palette()[108]);   // the 108th key
    EXPECT_EQ(picker.GetColor(1090), TColorPicker::Red);
    EXPECT_EQ(picker.GetColor(1100), TColorPicker::Red);
    EXPECT_EQ(picker.GetColor(1090), TColorPicker::Red);       // asked again: still red
    EXPECT_EQ(picker.GetColor(1080), picker.Palette()[108]);
    EXPECT_EQ(picker.GetColor(10), 0x800000);                  // the first key kept navy
}

TEST(ColorPickerTest, InstanceIsOneProcessWidePicker)
{
    TColorPicker& picker = TColorPicker::Instance();
    EXPECT_EQ(&picker, &TColorPicker::Instance());
    // Compared with itself, not with a fixed colour, since the shared picker may have served other
    // keys before.
    EXPECT_EQ(picker.GetColor(123456), picker.GetColor(123456));
}

} // namespace
} // namespace Vaskel::BuilderToolkit
