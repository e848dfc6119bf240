/*
 * Fills logs by hand, exports them as semicolon-separated text and compares the result with text
 * built here. An exported file has three parts: key and value rows, two title lines, and the
 * sample rows. HeaderRows and Titles supply the first two, so a test spells out just the values
 * and samples it sets. The tests run in two number locales, because some cells follow the locale's
 * decimal sign while others keep the point.
 */
#include "Formats/ExportToCVS.h"

#include "Common/SWToolkit/LocaleSettings.h"
#include "Common/SWToolkit/TDateTime.h"
#include "Common/SWToolkit/tests/NumberLocaleFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace Vaskel::SwToolkit {
namespace {

using Training::TrainingLog;
using Training::TrainingLogFields;

class ExportToCVSTest : public Testing::NumberLocaleTest {
protected:
    // The base fixture is set up first and torn down last, so the folder exists only while the
    // base's state is in place.
    void SetUp() override
    {
        NumberLocaleTest::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "cvs-test-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
    }
    void TearDown() override
    {
        std::filesystem::remove_all(folder);
        NumberLocaleTest::TearDown();
    }
    std::string Export(TrainingLog& log)
    {
        // This is EXPECT because gtest's fatal ASSERT macros cannot be used in a function that
        // returns a value. After a failed export the helper goes on and returns whatever the file
        // holds.
        EXPECT_TRUE(TExportToCVS::Instance().Export(folder / "out.csv", log));
        std::ifstream stream(folder / "out.csv", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    }

    std::filesystem::path folder;
};

// The 59 header rows of a log whose fields are all zero or empty but those given.
std::string HeaderRows(const std::map<std::string, std::string>& values)
{
    // The order matters: GoldenLog compares the whole text, so these keys must stand in the order
    // in which the export writes its rows.
    const char* keys[] = {"CARPIXID", "LOGTITLE", "LOGNOTES", "STARTTIME", "SAMPLEINTERVAL", "DURATION", "MINALT",
                          "MAXALT", "MINHR", "MAXHR", "MAXSPEED", "AVGSPEED", "AVGCADENCE", "AVGHR", "MINTEMP",
                          "MAXTEMP", "TOTASC", "TOTDESC", "DISTANCE", "TRAININGEFFECT", "TOTENERGYCONSUMPTION",
                          "TOTFATCONSUMPTION", "ASCTIME", "DSCTIME", "HRABOVETIME", "HRBELOWTIME", "HRINTIME",
                          "MAXVENTILATION", "MAXOXYGENCONSUMPTION", "MAXBREATHINGFREQUENCY", "ACTIVITYID", "HRZONE1",
                          "HRZONE2", "HRZONE3", "HRZONE4", "HRZONE5", "PERSONAL_YEAROFBIRTH", "PERSONAL_LENGTH",
                          "PERSONAL_WEIGHT", "PERSONAL_SMOKING", "PERSONAL_GENDER", "PERSONAL_RESTINGHR",
                          "PERSONAL_MAXHR", "PERSONAL_ACTIVITYCLASS", "PERSONAL_MAXBREATHFREQUENCY",
                          "PERSONAL_LUNGVOLUME", "PERSONAL_MAXVENTILATION", "PERSONAL_EPOCLEVEL1",
                          "PERSONAL_EPOCLEVEL2", "PERSONAL_EPOCLEVEL3", "PERSONAL_EPOCLEVEL4", "PERSONAL_MAXMET",
                          "PEAKEPOC", "HRLIMITHIGH", "HRLIMITLOW", "FEELING", "MOD_RESTHR", "MOD_WEIGHT", "LOGTYPE"};
    EXPECT_EQ(std::size(keys), 59u);
    std::string text;
    for (const char* key : keys) {
        auto found = values.find(key);
        const bool isText = std::string(key) == "LOGTITLE" || std::string(key) == "LOGNOTES";
        // A key without a given value becomes an empty cell for the two texts (LOGTITLE;;) and a
        // zero for the rest (MINALT;0;). Given values go in unchanged, so the caller must quote
        // and escape them.
        text += std::string(key) + ";" + (found != values.end() ? found->second : isText ? "" : "0") + ";\r\n";
    }
    return text;
}

// The second line names fourteen columns. IBI is the thirteenth and CORRECTED the fourteenth,
// which explains the runs of semicolons in the rows expected below.
const char* const Titles = "SAMPLES;\r\nALTITUDE (m);HEART RATE (bpm);EPOC (ml/kg);VENTILATION (l/min);VO2 (ml/kg/min);"
                           "ENERGY (kcal);SPEED;CADENCE;TEMPERATURE (C);DISTANCE (m);RESPIRATION RATE (bpm);SECONDS;"
                           "IBI;CORRECTED;\r\n";

TEST_P(ExportToCVSTest, GoldenLog)
{
    TrainingLog log((folder / "Log1.dat").string());
    {
        TrainingLogFields& f = log.GetFields();
        f.LogName.Set() = "=HYPERLINK(\"x\")";
        f.LogNotes.Set() = "windy; cold";
        f.StartTime.Set() = EncodeDate(2007, 12, 28) + EncodeTime(10, 0, 0, 0);
        // The expected year of birth is 1978, not 2007 - 30 = 1977: counting back 30 years of 365
        // days from 28 December 2007 passes seven leap days and lands on 4 January 1978.
        f.LogNxAge.Set() = 30;
        f.StoreInterval.Set() = 2;
        f.Duration.Set() = 3600.5;
        f.Distance.Set() = 1234567;
        f.TrainingEffect.Set() = 2.5;
        f.LogPersonalEpocLevel1.Set() = 12.5;
        // 1296000 is the largest value that these cases keep. One more is exported as 0, while -1
        // passes unchanged.
        f.SecondsAbove.Set() = 1296001;
        f.SecondsBelow.Set() = 1296000;
        f.SecondInside.Set() = -1;
        f.LogNxIsMale.Set() = true;
        // The lists differ in length. Three heart rates give three full rows, with SECONDS at 0, 2
        // and 4 from the store interval of 2; the fourth interval gets a row of its own with the
        // first twelve cells empty.
        f.HrSamples.Set() = {120, 121, 122};
        f.AltitudeSamples.Set() = {100};
        f.EnergySamples.Set() = {1.5};
        f.EffortSamples.Set() = {0.5, 1.25};
        f.IbiSamples.Set() = {800.5, 801, 799, 810};
        f.CorrectedSamples.Set() = {800.5};
    }
    // PERSONAL_EPOCLEVEL1 and the two interval columns use this sign. DURATION, TRAININGEFFECT,
    // EPOC and ENERGY keep the point in both locales.
    const std::string decimal = Local(".");
    const std::string expected =
        HeaderRows({{"LOGTITLE", "'=HYPERLINK(\"\"x\"\")"},
                    {"LOGNOTES", "\"windy; cold\""},
                    {"STARTTIME", "28.12.2007 10:00:00"},
                    {"SAMPLEINTERVAL", "2"},
                    {"DURATION", "3600.5"},
                    {"DISTANCE", "1.23457e+06"},
                    {"TRAININGEFFECT", "2.5"},
                    {"HRABOVETIME", "0"},
                    {"HRBELOWTIME", "1296000"},
                    {"HRINTIME", "-1"},
                    {"PERSONAL_YEAROFBIRTH", "1978"},
                    {"PERSONAL_GENDER", "1"},
                    {"PERSONAL_EPOCLEVEL1", "12" + decimal + "5"},
                    {"LOGTYPE", "3"}})
        + Titles
        // Altitude held, energy empty past its end, effort too, respiration never written.
        + "100;120;0.5;0;0;1.5;0;0;0;0;;0;800" + decimal + "5;800" + decimal + "5;\r\n"
        + "100;121;1.25;0;0;;0;0;0;0;;2;801;\r\n"
        + "100;122;;0;0;;0;0;0;0;;4;799;\r\n"
        + ";;;;;;;;;;;;810;\r\n";
    // The title's quotes double because the whole cell is quoted.
    std::string adjusted = expected;
    const std::string plainTitle = "LOGTITLE;'=HYPERLINK(\"\"x\"\");";
    // If HeaderRows stopped producing this row, find would return npos and replace would throw
    // out_of_range, so the mismatch cannot pass unnoticed.
    adjusted.replace(adjusted.find(plainTitle), plainTitle.size(), "LOGTITLE;\"'=HYPERLINK(\"\"x\"\")\";");
    EXPECT_EQ(Export(log), adjusted);
}

TEST_P(ExportToCVSTest, ATextASpreadsheetWouldTakeForAFormulaStartsWithAnApostrophe)
{
    struct Case {
        const char* title;
        const char* cell;   // as the file holds it, hand-written
    };
    // The first character alone decides: =, +, -, @, tab and carriage return get the apostrophe,
    // even in a tabbed "Easy run", while " =1" starts with a blank and gets none. The apostrophe
    // goes inside the quotes, which appear here for line breaks but not for tabs.
    const Case cases[] = {
        {"=1+1", "'=1+1"},
        {"+41 79 555", "'+41 79 555"},
        {"-5 km", "'-5 km"},
        {"@SUM(A1:A9)", "'@SUM(A1:A9)"},
        // A spreadsheet skips a leading tab or carriage return before the sign.
        {"\t=1+1", "'\t=1+1"},
        {"\tEasy run", "'\tEasy run"},
        {"\r=1+1", "\"'\r=1+1\""},
        {"\r\n@x", "\"'\r\n@x\""},
        // Signs and blanks elsewhere leave the text alone.
        {"Run =1", "Run =1"},
        {" =1", " =1"},
        {"Run\t2", "Run\t2"},
        {"", ""},
    };
    for (const Case& c : cases) {
        TrainingLog log((folder / "Log4.dat").string());
        log.GetFields().LogName.Set() = c.title;
        log.GetFields().LogNotes.Set() = c.title;
        log.GetFields().StartTime.Set() = EncodeDate(2007, 6, 15);
        const std::string text = Export(log);
        // The leading line end ties the match to the start of a row, and the search covers both
        // rows at once, so title and notes must be treated alike and stand next to each other.
        EXPECT_NE(text.find("\r\nLOGTITLE;" + std::string(c.cell) + ";\r\nLOGNOTES;" + c.cell + ";\r\n"),
                  std::string::npos)
            << c.title;
    }
}

TEST_P(ExportToCVSTest, LogWithoutHeartRateAndTheTypeRule)
{
    struct Case {
        int storedType;
        bool withHr;
        const char* expected;
    };
    // Types 3 and 6 are replaced according to the samples, 3 with heart rates and 5 without; types
    // 10 and 12 are exported as stored.
    const Case cases[] = {{3, false, "5"}, {6, true, "3"}, {10, false, "10"}, {12, true, "12"}};
    for (const Case& c : cases) {
        TrainingLog log((folder / "Log2.dat").string());
        log.GetFields().LogType.Set() = c.storedType;
        log.GetFields().HrSamples.Set() = c.withHr ? std::vector<int>{100} : std::vector<int>{};
        log.GetFields().StartTime.Set() = EncodeDate(2007, 6, 15);
        log.GetFields().LogNxAge.Set() = 40;
        const std::string text = Export(log);
        EXPECT_NE(text.find("LOGTYPE;" + std::string(c.expected) + ";\r\n"), std::string::npos) << c.storedType;
        EXPECT_NE(text.find("PERSONAL_YEAROFBIRTH;1967;"), std::string::npos);
        if (!c.withHr) {
            // Without heart rates or intervals no sample row is written, so the file ends with the
            // titles.
            EXPECT_EQ(text.substr(text.size() - std::string(Titles).size()), Titles);
        }
    }
}

TEST_P(ExportToCVSTest, CorrectedIntervalsBeyondTheOthersKeepTheirColumn)
{
    TrainingLog log((folder / "Log3.dat").string());
    log.GetFields().StartTime.Set() = EncodeDate(2007, 6, 15);
    log.GetFields().HrSamples.Set() = {90};
    log.GetFields().IbiSamples.Set() = {650};
    log.GetFields().CorrectedSamples.Set() = {650, 640, 630};
    const std::string text = Export(log);
    // The single heart rate makes one full row. The two corrected values left over get rows of
    // their own, with an empty IBI cell before them so that they stay under CORRECTED.
    const std::string rows = std::string(Titles) + "0;90;0;0;0;;0;0;0;0;;0;650;650;\r\n"
                             + ";;;;;;;;;;;;;640;\r\n"
                             + ";;;;;;;;;;;;;630;\r\n";
    // The sizes are unsigned, so a shorter text would make the subtraction below wrap round;
    // ASSERT stops the test first.
    ASSERT_GE(text.size(), rows.size());
    EXPECT_EQ(text.substr(text.size() - rows.size()), rows);
}

TEST_P(ExportToCVSTest, AFileThatCannotBeWrittenIsToldAndTheOldOneStays)
{
    TrainingLog log((folder / "Log4.dat").string());
    log.GetFields().HrSamples.Set() = {100, 101};
    EXPECT_FALSE(TExportToCVS::Instance().Export(folder / "missing" / "out.csv", log));
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));

    std::ofstream(folder / "old.csv") << "old";
    // This takes away the right to create files in the folder, while old.csv itself stays
    // writable. The export is still expected to fail, so it must not fall back on overwriting the
    // old file in place.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const bool written = TExportToCVS::Instance().Export(folder / "old.csv", log);
    // Restored before the checks, because TearDown could not empty the folder otherwise.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    if (::geteuid() != 0) {   // root writes anywhere
        EXPECT_FALSE(written);
        std::ifstream old(folder / "old.csv");
        std::string content;
        old >> content;
        EXPECT_EQ(content, "old");
    }
}

INSTANTIATE_IN_BOTH_LOCALES(ExportToCVSTest);

} // namespace
} // namespace Vaskel::SwToolkit
