/*
 * Checks typed reading from an ini file, where a getter that finds no entry returns the default
 * and also writes it to the file. A fourth argument of true suppresses that writing. The tests
 * cover the write-back, numbers typed by hand, and files that can't or mustn't be changed, in both
 * number locales.
 */
#include "Common/SWToolkit/K2SIniFile.h"

#include "NumberLocaleFixture.h"
#include "TempFolder.h"

using namespace Vaskel::SwToolkit;
using namespace Vaskel::SwToolkit::Testing;
namespace fs = std::filesystem;

namespace {

class K2SIniFileTest : public NumberLocaleTest {
protected:
    TempFolder folder;
    fs::path file = folder / "Trevalix.ini";
};

TEST_P(K2SIniFileTest, GettersFillTheFileWithTheirDefaults)
{
    K2SIniFile ini(file);
    EXPECT_EQ(ini.GetInteger("HRSettings", "Max_HR_Max", 255), 255);
    EXPECT_EQ(ReadFile(file), "[HRSettings]\nMax_HR_Max=255\n");
    // The other default, 100, shows that the value now comes from the file.
    EXPECT_EQ(ini.GetInteger("HRSettings", "Max_HR_Max", 100), 255);

    EXPECT_EQ(ini.GetFloat("HRSettings", "Weight_Max", 30), 30);
    EXPECT_EQ(ini.ReadString("HRSettings", "Weight_Max", ""), "30");
    EXPECT_EQ(ini.GetFloat("HRSettings", "Height_Min", 0.5), 0.5);
    // The default was written with the decimal separator of the locale, so the raw text differs
    // between the two runs.
    EXPECT_EQ(ini.ReadString("HRSettings", "Height_Min", ""), Local("0.5"));
}

TEST_P(K2SIniFileTest, FloatsTypedByTheUserAreReadForgivingly)
{
    // Point and comma are both taken as decimal separator in either locale, and text after the
    // number is ignored. GetInteger is stricter: it doesn't cut 2.5 to 2 but returns the default
    // 7.
    WriteFile(file, "[HRSettings]\nA=2.5\nB=2,5\nC=abc\nD=20.9 kg\n");
    K2SIniFile ini(file);
    EXPECT_EQ(ini.GetFloat("HRSettings", "A", 0, true), 2.5);
    EXPECT_EQ(ini.GetFloat("HRSettings", "B", 0, true), Pick(2.5, 2.5));
    EXPECT_EQ(ini.GetFloat("HRSettings", "C", 0, true), 0);
    EXPECT_EQ(ini.GetFloat("HRSettings", "D", 0, true), 20.9);
    EXPECT_EQ(ini.GetInteger("HRSettings", "A", 7, true), 7);
}

TEST_P(K2SIniFileTest, NoWriteBackWhenSuppressedOrReadOnly)
{
    K2SIniFile ini(file);
    EXPECT_EQ(ini.GetInteger("S", "K", 255, true), 255);
    EXPECT_EQ(ini.GetFloat("S", "F", 30, true), 30);
    EXPECT_FALSE(fs::exists(file));

    const std::string text = "[S]\nK=1\n";
    WriteFile(file, text);
    // With the file read-only, a missing key still gives its default, and neither the content nor
    // the permissions may change.
    fs::permissions(file, fs::perms::owner_read);
    EXPECT_EQ(ini.GetInteger("S", "K", 255), 1);
    EXPECT_EQ(ini.GetInteger("S", "Other", 255), 255);
    EXPECT_EQ(ini.GetFloat("S", "F", 30), 30);
    EXPECT_EQ(ReadFile(file), text);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read);
}

TEST_P(K2SIniFileTest, AFailedWriteBackGivesMinusOne)
{
    // The folder doesn't exist, so the default can't be written. The caller then gets -1 instead
    // of the default, unlike in the read-only case above.
    K2SIniFile ini(folder / "missing/Trevalix.ini");
    EXPECT_EQ(ini.GetInteger("S", "K", 255), -1);
    EXPECT_EQ(ini.GetFloat("S", "F", 30), -1.0);
}

INSTANTIATE_IN_BOTH_LOCALES(K2SIniFileTest);

} // namespace
