#include "Formats/VdfImportExport.h"

#include "BuildPaths.h"

#include "Common/SWToolkit/TDateTime.h"
#include "Common/SWToolkit/tests/NumberLocaleFixture.h"
#include "Data/HeartRateGaps.h"
#include "Data/PendingLogFiles.h"
#include "Data/tests/TrDataLogsFixture.h"
#include "testing/TestSupport/SharedTestData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace Vaskel::Formats {
namespace {

using Training::k7LapData;
using Training::TrainingLogFields;

// Joins the database and log fixture with a number locale and an exchange object. The exchange
// holds plain pointers to the fixture's logs and analyzer, which decides the order of setting up
// and tearing down.
class VdfImportExportTest : public Testing::TrDataLogsFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        // The locale is in place before the base fixture and the exchange are built, and is given
        // up after both are gone.
        m_locale.emplace(GetParam());
        TrDataLogsFixture::SetUp();
        m_exchange = std::make_unique<TVdfImportExport>(
            [this](const std::string&, const std::string& proposed, const std::string&, const std::filesystem::path&)
                -> std::optional<std::string> {
                proposedNames.push_back(proposed);
                if (cancel)
                    return std::nullopt;
                return (m_folder / "export.vdf").string();
            },
            m_folder / "Trevalix.ini", m_logs.get(), &m_analyzer);
    }
    void TearDown() override
    {
        // Goes first, because it still points at logs and an analyzer that belong to the base
        // fixture.
        m_exchange.reset();
        TrDataLogsFixture::TearDown();
        m_locale.reset();
    }

    // Stores a log as the program does, through the insert event, and returns the id written
    // through the pointer. The callback names the log's file after the new id before the test's
    // own fill runs, so a fill need not care about the name but could override it. The lambda
    // captures locals by reference, which is enough because id is read right after Notify returns.
    int StoreLog(int parentId, const std::function<void(TrainingLogFields&)>& fill)
    {
        int id = -1;
        ValueEvents::InsertWholeLogEvent store(ValueEvents::InsertWholeLog{
            &id, 3, parentId, "stored", SwToolkit::EncodeDate(2008, 3, 5),
            [&](Training::TrainingLog& log, int newId) {
                log.GetFields().LogFileName.Set() = "Log" + std::to_string(newId) + ".dat";
                fill(log.GetFields());
            },
            false});
        ValueEvents::InsertWholeLogEvent::Publisher().Notify(store);
        return id;
    }
    void Export(int id)
    {
        // The two null pointers are for the results, the path and whether it was written; the
        // export has to manage without them. A later test passes real ones.
        Training::VdfExportDataEvent request(Training::VdfExportData{id, "", nullptr, nullptr});
        Training::VdfExportDataEvent::Publisher().Notify(request);
    }
    // Returns -1, the starting value, when the import stores nothing. The last member, the
    // question asked before storing, is left empty, so nobody is asked.
    int Import(const std::filesystem::path& file, int parentId)
    {
        int id = -1;
        VDFDataToSaveEvent request(VDFDataToSave{parentId, parentId, file.string(), &id, {}});
        VDFDataToSaveEvent::Publisher().Notify(request);
        return id;
    }
    std::string Read(const std::filesystem::path& file)
    {
        std::ifstream stream(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    }
    std::filesystem::path WriteFile(const std::string& name, const std::string& text)
    {
        // The temporary stream closes with its statement, so the text is complete on disk before
        // an import opens the file.
        std::ofstream(m_folder / name, std::ios::binary) << text;
        return m_folder / name;
    }

    // Optional, so that the locale can be set in SetUp and given up at a chosen moment in TearDown
    // instead of with the other members.
    std::optional<SwToolkit::LocaleSettings> m_locale;
    std::unique_ptr<TVdfImportExport> m_exchange;
    std::vector<std::string> proposedNames;
    bool cancel = false;
};

// A small log whose lists differ in length, to show how rows are filled: three heart rates, two
// altitudes, one speed and one distance. The lap's name contains a line break and one beat
// interval a fraction, so escaping and the decimal sign both appear in the exported text.
void FillSmallLog(TrainingLogFields& f)
{
    f.LogName.Set() = "Run";
    f.StartTime.Set() = SwToolkit::EncodeDate(2008, 3, 5) + SwToolkit::EncodeTime(10, 0, 0, 0);
    f.StoreInterval.Set() = 2;
    f.LogType.Set() = 3;
    f.LogNxAge.Set() = 30;
    f.HrSamples.Set() = {120, 121, 122};
    f.AltitudeSamples.Set() = {100, 101};
    f.SpeedSamples.Set() = {3.5};
    f.DistanceSamples.Set() = {10};
    k7LapData lap;
    std::strcpy(lap.Name, "first\r\nline");
    lap.SplitTime = 600.5;
    lap.LapTime = 600.5;
    lap.Altitude = 12;
    lap.Distance = 2000;
    lap.Speed = 3.3333;
    lap.HR = 150;
    lap.AvgHR = 140;
    lap.Ascent = 12;
    lap.Descent = 7;
    lap.SplitDistance = 4000;
    lap.SplitSpeed = 3.25;
    f.Laps.Set() = {lap};
    f.IbiSamples.Set() = {800.5, 801};
}

// Compares the whole exported file byte for byte, so any change to key order, number format or
// line ends shows here. Values the log does not set are written as 0, not left out.
TEST_P(VdfImportExportTest, GoldenExport)
{
    const int id = StoreLog(NewTestAthlete("Anna"), FillSmallLog);
    Export(id);
    EXPECT_EQ(proposedNames, std::vector<std::string>{"Run.vdf"});
    std::string header =
        "[HEADER]\r\nFILEVERSION=1\r\nTEXTESCAPES=1\r\nTYPE=59\r\nSOURCE=File\r\nNAME=Run\r\nINTERVAL=2\r\n";
    for (const char* key : {"AVGASC", "MAXASC", "TOTASC", "TOTDSC", "DISTANCE", "AVGSPEED", "MAXSPEED", "AVGCADENCE",
                            "DURATION", "MAXHR", "MINHR", "AVGHR", "ACTIVITYID", "MINALT", "MAXALT", "AVGALT", "MINTEMP",
                            "MAXTEMP", "AVGTEMP", "MINPRESS", "MAXPRESS", "AVGPRESS", "MINASC"})
        header += std::string(key) + "=0\r\n";
    header += "STARTTIME=05.03.2008 10:00.00\r\n";
    for (const char* key : {"EFFECTIVETRAININGTIME", "TOTENERGYCONSUMPTION", "ASCTIME", "DSCTIME", "HRABOVETIME",
                            "HRBELOWTIME", "HRINTIME", "MAXVENTILATION", "MAXOXYGENCONSUMPTION", "MAXBREATHINGFREQUENCY"})
        header += std::string(key) + "=0\r\n";
    // The file holds a year, not an age: the start in 2008 less the age of 30 gives 1978.
    header += "PERSONAL_YEAROFBIRTH=1978\r\n";
    for (const char* key : {"PERSONAL_LENGTH", "PERSONAL_WEIGHT", "PERSONAL_SMOKING", "PERSONAL_GENDER",
                            "PERSONAL_RESTINGHR", "PERSONAL_MAXHR", "PERSONAL_ACTIVITYCLASS",
                            "PERSONAL_MAXOXYGENCONSUMPTION", "PERSONAL_MAXBREATHFREQUENCY", "PERSONAL_LUNGVOLUME",
                            "PERSONAL_MAXVENTILATION", "PERSONAL_EPOCLEVEL1", "PERSONAL_EPOCLEVEL2",
                            "PERSONAL_EPOCLEVEL3", "PERSONAL_EPOCLEVEL4", "PEAKEPOC", "HRLIMITHIGH", "HRLIMITLOW",
                            "FEELING", "MOD_RESTHR", "MOD_WEIGHT", "TRAININGEFFECT"})
        header += std::string(key) + "=0\r\n";
    // Only the beat intervals under [CUSTOM1] follow the locale's decimal sign; header values and
    // rows keep the point in both.
    const std::string decimal = std::string(GetParam()) == "C" ? "." : ",";
    // There is a row for each of the three heart rates, 2 s apart. The missing third altitude
    // leaves an empty cell, while the single speed and distance are repeated in the later rows.
    // The lap's time is the start plus 600.5 s, shown in whole seconds as 10:10.00.
    const std::string expected = header + "[POINTS]\r\n"
        + "\"K7LOG\",05.03.2008,10:00.00,100,0.000,0,120,,,,,,0,0,10.00,3.500,,\r\n"
        + "\"K7LOG\",05.03.2008,10:00.02,101,0.000,0,121,,,,,,0,0,10.00,3.500,,\r\n"
        + "\"K7LOG\",05.03.2008,10:00.04,,0.000,0,122,,,,,,0,0,10.00,3.500,,\r\n"
        + "\"K7LAP\",05.03.2008,10:10.00,600.5,0,0,0,\"first\\r\\nline\",600.5,12,2000,3.3333,150,140,12,7,4000,3.25\r\n"
        + "[CUSTOM1]\r\n800" + decimal + "5\r\n801\r\n";
    EXPECT_EQ(Read(m_folder / "export.vdf"), expected);

    // Cancelling the dialog writes nothing.
    std::filesystem::remove(m_folder / "export.vdf");
    cancel = true;
    Export(id);
    EXPECT_FALSE(std::filesystem::exists(m_folder / "export.vdf"));
}

// Sends a log out and back in under another athlete, then compares the copy with the original
// field by field. What the text format cannot carry exactly is listed here with the value it comes
// back with.
TEST_P(VdfImportExportTest, ExportThenImportUnderAnotherAthlete)
{
    const int anna = NewTestAthlete("Anna");
    const int bert = NewTestAthlete("Bert");
    const int id = StoreLog(anna, [](TrainingLogFields& f) {
        FillSmallLog(f);
        f.LogNotes.Set() = "windy\r\ncold";
        f.Duration.Set() = 3600.25;
        f.Distance.Set() = 12345.5;
        f.MaxHr.Set() = 181;
        f.MaxTemp.Set() = 31;
        f.LogNxIsMale.Set() = true;
        f.LogNxMaxMet.Set() = 15.5;
        f.EnergySamples.Set() = {0.5, 1.5, 2.25};
        f.EffortSamples.Set() = {0, 0, 0};
        // Replaces the start set by FillSmallLog. With the age of 40 the file says born in 1968,
        // and 2008 - 1968 gives 40 again on import.
        f.StartTime.Set() = SwToolkit::EncodeDate(2008, 12, 30) + SwToolkit::EncodeTime(10, 0, 0, 0);
        f.LogNxAge.Set() = 40;
    });
    Export(id);
    const int copy = Import(m_folder / "export.vdf", bert);
    ASSERT_GT(copy, id);
    // The analyzer was given the imported copy and nothing else; storing the first log through the
    // insert event queued nothing.
    EXPECT_EQ(m_analyzer.queued, std::vector<int>{copy});
    EXPECT_EQ(Column("Item", copy, "ParentId").AsInteger(), bert);
    EXPECT_TRUE(std::filesystem::exists(LogPath(copy)));

    TrainingLogFields& a = m_logs->GetLog(id)->GetFields();
    TrainingLogFields& b = m_logs->GetLog(copy)->GetFields();
    EXPECT_EQ(b.LogName.Get(), "Run");
    EXPECT_EQ(b.LogNotes.Get(), "windy\r\ncold");
    // The copy takes the id and name of the athlete it is imported under, not those of the athlete
    // it was exported from.
    EXPECT_EQ(b.AthleteId.Get(), bert);
    EXPECT_EQ(b.AthleteName.Get(), "Bert");
    // Half a second of tolerance, given as part of a day, since the start passes through text.
    EXPECT_NEAR(b.StartTime.Get(), a.StartTime.Get(), 0.5 / 86400);
    EXPECT_DOUBLE_EQ(b.Duration.Get(), 3600.25);
    EXPECT_DOUBLE_EQ(b.Distance.Get(), 12345.5);
    EXPECT_EQ(b.MaxHr.Get(), 181);
    EXPECT_EQ(b.MaxTemp.Get(), 31);
    EXPECT_EQ(b.StoreInterval.Get(), 2);
    EXPECT_EQ(b.LogNxAge.Get(), 40);   // the log's own year both ways
    EXPECT_TRUE(b.LogNxIsMale.Get());
    EXPECT_DOUBLE_EQ(b.LogNxMaxMet.Get(), 15.5);
    EXPECT_EQ(b.LogType.Get(), 3);
    EXPECT_EQ(b.HrSamples.Get(), (std::vector<int>{120, 121, 122}));
    EXPECT_EQ(b.AltitudeSamples.Get(), (std::vector<int>{100, 101}));   // no sample invented for the third row
    // The single speed and distance were repeated in each exported row, so they come back as three
    // samples.
    EXPECT_EQ(b.SpeedSamples.Get(), (std::vector<double>{3.5, 3.5, 3.5}));
    EXPECT_EQ(b.DistanceSamples.Get(), (std::vector<double>{10, 10, 10}));
    EXPECT_EQ(b.EnergySamples.Get(), (std::vector<double>{0.5, 1.5, 2.25}));   // reals, not whole numbers
    EXPECT_TRUE(b.EffortSamples.Get().empty());                                 // all zero: not kept
    // The fraction in 800.5 survives in both locales, although the file holds a comma in one of
    // them.
    EXPECT_EQ(b.IbiSamples.Get(), a.IbiSamples.Get());
    ASSERT_EQ(b.Laps.Get().size(), 1u);
    // The name is in the exported K7LAP row but is not taken over on import; the lap's numbers
    // are.
    EXPECT_STREQ(b.Laps.Get()[0].Name, "");
    EXPECT_DOUBLE_EQ(b.Laps.Get()[0].SplitTime, 600.5);
    EXPECT_EQ(b.Laps.Get()[0].SplitDistance, 4000);
}

// A log whose receiver heard nothing for 50 s (60 to 110 s, fillers of
// 5000 ms, noted): the text format has no place for the note, yet the
// imported copy is silent there again; the file keeps its three sections.
TEST_P(VdfImportExportTest, ASilenceSurvivesExportAndImport)
{
    const int anna = NewTestAthlete("Anna");
    // 60 beats of 1 s, 10 of 5 s and 60 of 1 s add up to 170 s, which matches the duration and the
    // 170 heart rates at one a second. The long beats lie from 60 to 110 s.
    std::vector<double> beats(60, 1000.0);
    beats.insert(beats.end(), 10, 5000.0);
    beats.insert(beats.end(), 60, 1000.0);
    const int id = StoreLog(anna, [&](TrainingLogFields& f) {
        FillSmallLog(f);
        f.StoreInterval.Set() = 1;
        f.Duration.Set() = 170;
        f.HrSamples.Set() = std::vector<int>(170, 120);
        f.IbiSamples.Set() = beats;
    });
    {
        std::shared_ptr<Training::TrainingLog> log = m_logs->GetLog(id);
        auto lock = log->Lock();
        Training::WriteHeartRateGaps(*log, {{60, 110}});
        ASSERT_TRUE(log->Save());
    }
    Export(id);
    const std::string text = Read(m_folder / "export.vdf");
    std::vector<std::string> sections;
    std::size_t from = 0;
    // Walks through the lines ending in \r\n and keeps those that begin with a bracket. Adding 2
    // steps over the line end, and a last piece without one would be left out.
    for (std::size_t end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2)
        if (text[from] == '[')
            sections.push_back(text.substr(from, end - from));
    EXPECT_EQ(sections, (std::vector<std::string>{"[HEADER]", "[POINTS]", "[CUSTOM1]"}));

    const int copy = Import(m_folder / "export.vdf", anna);
    ASSERT_GT(copy, id);
    std::shared_ptr<Training::TrainingLog> log = m_logs->GetLog(copy);
    auto lock = log->Lock();
    EXPECT_EQ(log->GetIbiSamples().GetValue(), beats);
    // The file has no fourth section for the note, so the silence found here was recovered from
    // the rest of the imported data.
    EXPECT_EQ(Training::ReadHeartRateGaps(*log), (Training::HeartRateGaps{{60, 110}}));
}

// A text log written by hand in the 8-bit code page: its name arrives whole.
TEST_P(VdfImportExportTest, ALatin1LogsNameArrivesWhole)
{
    const int anna = NewTestAthlete("Anna");
    const std::filesystem::path file = WriteFile(
        "latin.vdf", "[HEADER]\r\nFILEVERSION=1\r\nTYPE=59\r\nNAME=Tempo intervals caf\xE9\r\n[POINTS]\r\n");
    const int id = Import(file, anna);
    ASSERT_GT(id, 0);
    EXPECT_EQ(m_logs->GetLog(id)->GetFields().LogName.Get(), "Tempo intervals caf\xC3\xA9");
    // The name is kept twice, in the log's own fields and in its Item row, and both must be
    // converted to UTF-8.
    EXPECT_EQ(Column("Item", id, "Name").AsString(), "Tempo intervals caf\xC3\xA9");
}

// Imports the same body under different TYPE values. The type decides whether the file is accepted
// at all, under which type the item is stored and whether the log is queued for analysis.
TEST_P(VdfImportExportTest, TypeTableAndTheOlderForm)
{
    const int athlete = NewTestAthlete("Anna");
    struct Case {
        const char* type;
        int storedType;   // -1: nothing imported
        bool queued;
    };
    // 59 becomes 3, 84 becomes 5 and is not analysed, 10 and 12 stay as they are, and 7 is
    // refused. 0, the older form, is stored as 3 too.
    const Case cases[] = {{"59", 3, true}, {"84", 5, false}, {"10", 10, true}, {"12", 12, true}, {"7", -1, false},
                          {"0", 3, true}};
    for (const Case& c : cases) {
        // Emptied for each case, as the check below expects one entry at most.
        m_analyzer.queued.clear();
        const std::string text = std::string("[HEADER]\r\nFILEVERSION=1\r\nTYPE=") + c.type
            + "\r\nINTERVAL=5\r\nDURATION=3600\r\nAVGHR=140\r\nMAXTEMP=255\r\n[POINTS]\r\nK7LOG,1,1,0,0,0,150\r\n"
              "K2LAP,1,1,60,\"a\",60,1000,140,4\r\nK2LAP,1,1,120,\"b\",60,1500,141,4\r\nK7LAP,1,1,130,0,0,1,\"x\",10\r\n";
        const std::filesystem::path file = WriteFile("run1.vdf", text);
        const int items = CountRows("Item");
        const int id = Import(file, athlete);
        if (c.storedType < 0) {
            EXPECT_EQ(id, -1) << c.type;
            // A refused type leaves no half-made item behind.
            EXPECT_EQ(CountRows("Item"), items) << c.type;
            continue;
        }
        ASSERT_GT(id, 0) << c.type;
        EXPECT_EQ(Column("Item", id, "Type").AsInteger(), c.storedType) << c.type;
        EXPECT_EQ(m_analyzer.queued.size(), c.queued ? 1u : 0u) << c.type;
        TrainingLogFields& f = m_logs->GetLog(id)->GetFields();
        // The header has no NAME, so the log is named after its file.
        EXPECT_EQ(f.LogName.Get(), "run1.vdf");
        // The file says 255, which is not kept as a temperature.
        EXPECT_EQ(f.MaxTemp.Get(), 0);
        EXPECT_EQ(f.StoreInterval.Get(), 5) << c.type;   // the older form keeps INTERVAL too
        // The older form has an extra 140 ahead of the 150 that the K7LOG row gives.
        const std::vector<int> heartRates = std::string(c.type) == "0" ? std::vector<int>{140, 150} : std::vector<int>{150};
        EXPECT_EQ(f.HrSamples.Get(), heartRates) << c.type;
        ASSERT_EQ(f.Laps.Get().size(), 3u);
        EXPECT_EQ(f.Laps.Get()[0].SplitDistance, 1000);
        // The K2LAP rows hold the distance of the lap alone, and the import adds them up: 1000,
        // then 1000 + 1500 = 2500.
        EXPECT_EQ(f.Laps.Get()[1].SplitDistance, 2500);
        EXPECT_STREQ(f.Laps.Get()[1].Name, "b");
        // The K7LAP row's own name, "x", is not used. This row has 0,0,1 before its name; the
        // exported lap with 0,0,0 came back with an empty name.
        EXPECT_STREQ(f.Laps.Get()[2].Name, " log stopped");
    }
}

// Separates what refuses a whole file from what costs just a value or a row. A negative heart rate
// refuses it with one message. Numbers that cannot be read, an unclosed quote or a missing version
// still leave a stored log.
TEST_P(VdfImportExportTest, HostileFilesAreRefusedCleanly)
{
    const int athlete = NewTestAthlete("Anna");
    const int items = CountRows("Item");
    struct Case {
        const char* what;
        std::string text;
        bool stored;
    };
    const Case cases[] = {
        {"value out of range", "[HEADER]\r\nFILEVERSION=1\r\nTYPE=59\r\nMINHR=-3\r\n", false},
        {"huge count", "[HEADER]\r\nFILEVERSION=1\r\nTYPE=59\r\nLAPCOUNT=99999999999999\r\nINTERVAL=x\r\n", true},
        {"open quote and broken section", "[HEADER]\r\nFILEVERSION=1\r\nTYPE=59\r\n[POINTS\r\n[POINTS]\r\n"
                                          "K7LAP,\"never closed,1,2\r\nK7LOG,1,1,5,0,0,99\r\n", true},
        {"no version", "[HEADER]\r\nTYPE=59\r\n[POINTS]\r\nK7LOG,1,1,5,0,0,99\r\n", true},
    };
    int stored = 0;
    for (const Case& c : cases) {
        // Messages of the case before must not count towards the one expected here.
        m_messages.clear();
        const int id = Import(WriteFile("hostile.vdf", c.text), athlete);
        EXPECT_EQ(id > 0, c.stored) << c.what;
        if (!c.stored) {
            EXPECT_EQ(m_messages.size(), 1u) << c.what;
            continue;
        }
        ++stored;
        TrainingLogFields& f = m_logs->GetLog(id)->GetFields();
        // The extra checks pick their case by its description, so a changed wording in the table
        // must be changed here too.
        if (std::string(c.what) == "open quote and broken section") {
            // The row with the open quote is dropped and gives no lap, while the good row after it
            // is still read.
            EXPECT_EQ(f.HrSamples.Get(), std::vector<int>{99});
            EXPECT_TRUE(f.Laps.Get().empty());
        }
        if (std::string(c.what) == "no version") {
            // Without FILEVERSION the log is stored, but its rows are not taken.
            EXPECT_TRUE(f.HrSamples.Get().empty());
        }
    }
    // The item count grows by the stored cases alone, so the refused file left no row.
    EXPECT_EQ(CountRows("Item"), items + stored);
}

// A number that does not fit its field is treated as if its key were missing: the field keeps its
// default and the rest of the file is imported.
TEST_P(VdfImportExportTest, NumbersBeyondTheirFieldAreBadFields)
{
    const std::filesystem::path hostile = std::filesystem::path(BuildPaths::hostileTestData) / "vdf-yearofbirth.vdf";
    TREVALIX_REQUIRE_SHARED_FILE(hostile);
    const int athlete = NewTestAthlete("Anna");
    // The same file without the hostile values gives the fields they must keep.
    const std::string header = "[HEADER]\r\nFILEVERSION=1\r\nTYPE=59\r\nSTARTTIME=05.03.2008 14:07.09\r\n";
    const int plain = Import(WriteFile("plain.vdf", header + "[POINTS]\r\n"), athlete);
    ASSERT_GT(plain, 0);
    // Holds the log for as long as expected is used, because that reference points into it.
    const auto plainLog = m_logs->GetLog(plain);
    TrainingLogFields& expected = plainLog->GetFields();

    // The year of birth -2147483648 once overflowed the age.
    const int fromFixture = Import(hostile, athlete);
    ASSERT_GT(fromFixture, 0);
    EXPECT_EQ(m_logs->GetLog(fromFixture)->GetFields().LogNxAge.Get(), expected.LogNxAge.Get());

    // The year 10000 gives no usable age, 1e12 is above and -3e9 below what a 32-bit integer can
    // hold. 125.9 fits once its fraction is cut.
    const int beyond = Import(WriteFile("beyond.vdf", header
                                            + "PERSONAL_YEAROFBIRTH=10000\r\nHRINTIME=1e12\r\nTOTASC=-3e9\r\n"
                                              "HRABOVETIME=125.9\r\n[POINTS]\r\n"),
                              athlete);
    ASSERT_GT(beyond, 0);
    const auto beyondLog = m_logs->GetLog(beyond);
    TrainingLogFields& f = beyondLog->GetFields();
    EXPECT_EQ(f.LogNxAge.Get(), expected.LogNxAge.Get());
    EXPECT_EQ(f.SecondInside.Get(), expected.SecondInside.Get());
    EXPECT_EQ(f.Ascent.Get(), expected.Ascent.Get());
    EXPECT_EQ(f.SecondsAbove.Get(), 125);  // within range: its whole part
}

TEST_P(VdfImportExportTest, TheExportTellsWhereItWroteAndTheImportAsksBeforeStoring)
{
    const int athlete = NewTestAthlete("Anna");
    const int id = StoreLog(athlete, FillSmallLog);
    // Starts with a text of its own, so the check shows that the export really filled it in.
    std::string where = "earlier";
    bool written = false;
    // The request keeps pointers to where and written and is sent again below. Each export must
    // therefore set both anew, or the results of the last one would remain.
    Training::VdfExportDataEvent request(Training::VdfExportData{id, "", &where, &written});
    Training::VdfExportDataEvent::Publisher().Notify(request);
    EXPECT_EQ(where, (m_folder / "export.vdf").string());
    EXPECT_TRUE(written);

    // The hook hears the log's start (2008-03-05 10:00:00) before anything is stored.
    const int logs = CountRows("Log");
    std::vector<SwToolkit::TDateTime> heard;
    // The refusal comes first: it must leave the number of logs as it was, so the accepted pass
    // can then be checked against the same starting count plus one.
    for (const bool admit : {false, true}) {
        int newId = 0;
        VDFDataToSave import{athlete, athlete, (m_folder / "export.vdf").string(), &newId, {}};
        import.Admit = [&](SwToolkit::TDateTime start) {
            heard.push_back(start);
            return admit;
        };
        VDFDataToSaveEvent event(import);
        VDFDataToSaveEvent::Publisher().Notify(event);
        EXPECT_EQ(newId > 0, admit);
        EXPECT_EQ(CountRows("Log"), logs + (admit ? 1 : 0));
    }
    // The question was put once for each import, also for the one that was refused.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_NEAR(heard[0], 39512 + 10.0 / 24, 0.5 / 86400);   // 2008-03-05 is day 39512

    // A cancelled choice: nowhere, nothing written.
    cancel = true;
    Training::VdfExportDataEvent::Publisher().Notify(request);
    EXPECT_EQ(where, "");
    EXPECT_FALSE(written);

    // A folder that is not there: the chosen file, but not written.
    cancel = false;
    std::filesystem::remove_all(m_folder / "gone");
    // The new exchange is built before the old one is destroyed by the assignment; by the time of
    // the next Notify only the new one is left, with a dialog that names a folder that does not
    // exist.
    m_exchange = std::make_unique<TVdfImportExport>(
        [this](const std::string&, const std::string&, const std::string&, const std::filesystem::path&)
            -> std::optional<std::string> { return (m_folder / "gone" / "x.vdf").string(); },
        m_folder / "Trevalix.ini", m_logs.get(), &m_analyzer);
    Training::VdfExportDataEvent::Publisher().Notify(request);
    EXPECT_EQ(where, (m_folder / "gone" / "x.vdf").string());
    EXPECT_FALSE(written);
}

// The import notes its log file before the data module writes it, so that
// the next start can remove what a kill between the write and the commit
// leaves (Data/PendingLogFiles.h); the note goes once the import has ended.
TEST_P(VdfImportExportTest, TheImportNotesItsLogFileWhileItIsWritten)
{
    const int athlete = NewTestAthlete("Anna");
    const std::filesystem::path file =
        WriteFile("run.vdf", "[HEADER]\r\nFILEVERSION=1\r\nTYPE=59\r\nSTARTTIME=05.03.2008 14:07.09\r\n[POINTS]\r\n");
    // The note's name is made from the process id, so the test can work out which file this
    // process writes.
    const std::filesystem::path note = Training::TPendingLogFiles::NoteOfProcess(m_folder / "Data", ::getpid());
    const int stored = Import(file, athlete);
    ASSERT_GT(stored, 0);
    EXPECT_FALSE(std::filesystem::exists(note));

    // The next log's file cannot be written (a folder takes its name once
    // its ID is given): the failure is told while the note still names the file.
    const int next = stored + 1;
    // Called as a line is added to the note. At the log file's own line it puts a folder with
    // something in it where that file should go, so the write that follows fails.
    Training::TPendingLogFiles::SetLineNotedHook([&](const std::string& line) {
        if (line == "Log" + std::to_string(next) + ".dat")
            std::filesystem::create_directories(LogPath(next) / "taken");
    });
    std::vector<std::string> notedWhenTold;
    // The failure is reported by a message, and reading the note inside the handler shows what it
    // held at that moment, before the import ended and removed it.
    const SwToolkit::MessageHandler previous = SwToolkit::SetMessageHandler([&](const std::string&) {
        std::ifstream in(note);
        for (std::string line; std::getline(in, line);)
            notedWhenTold.push_back(line);
    });
    EXPECT_EQ(Import(file, athlete), -1);
    // Both handlers capture locals of this test by reference, so they are taken out before those
    // go out of scope.
    SwToolkit::SetMessageHandler(previous);
    Training::TPendingLogFiles::SetLineNotedHook({});
    // The run by its process (id and start), the temporary files through
    // which this process writes the log file, and the log file.
    ASSERT_FALSE(notedWhenTold.empty());
    EXPECT_TRUE(notedWhenTold[0].starts_with("process " + std::to_string(::getpid()) + " ")) << notedWhenTold[0];
    // The first line ends in the start of the process, which differs from run to run, so its
    // beginning is checked above and the line then left out of the exact comparison.
    notedWhenTold.erase(notedWhenTold.begin());
    EXPECT_EQ(notedWhenTold, (std::vector<std::string>{".vlf-" + std::to_string(::getpid()) + "-*.tmp",
                                                       "Log" + std::to_string(next) + ".dat"}));
    // The note is removed after a failed import just as after a successful one.
    EXPECT_FALSE(std::filesystem::exists(note));
}

// Runs each test with a decimal point and with a decimal comma. GoldenExport compares the
// parameter with the text "C" to choose the decimal sign, so that name cannot be changed here
// alone.
INSTANTIATE_TEST_SUITE_P(Locales, VdfImportExportTest,
                         ::testing::Values("C", ::Vaskel::SwToolkit::Testing::CommaLocale),
                         ::Vaskel::SwToolkit::Testing::LocaleTestName);

} // namespace
} // namespace Vaskel::Formats
