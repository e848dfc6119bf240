/*
 * Checks that a training log written as an XML record has the expected text, and that a record
 * read back becomes a stored log with the expected fields. A test usually stores a log through a
 * filler function, writes it to a file and reads that file, or a record built in memory, into a
 * new log whose id is compared with -1. Row counts of Item and Log, taken before and after, show
 * whether something was stored. Refused records, failing stores and damaged heart-rate gap notes
 * are covered too. The tests share the fixture's database and folder helpers and run in two
 * locales.
 */
#include "BuildPaths.h"
#include "Community/tests/CommunityTestSupport.h"
#include "Community/tests/RecordTestFixture.h"
#include "Data/HeartRateGaps.h"
#include "testing/TestSupport/SharedTestData.h"

#include <gtest/gtest.h>

#include <cstring>

#include <pugixml.hpp>

namespace Vaskel::Community {
namespace {

using Training::k7LapData;
using Training::TrainingLogFields;

// 5 March 2008, 14:07:09.
SwToolkit::TDateTime March5()
{
    return SwToolkit::EncodeDate(2008, 3, 5) + SwToolkit::EncodeTime(14, 7, 9, 0);
}

// Name, altitude and split time vary by caller; the rest is fixed, so expected lap texts can be
// written by hand. The lap time stays 600.5, so a second lap with a split time of 1201 tells the
// two fields apart.
k7LapData Lap(const char* name, int altitude, double splitTime)
{
    k7LapData lap;
    // strncpy fills the rest of its count with zeros after a shorter name, so "first" and "second"
    // end properly. The last byte of the array is left untouched.
    std::strncpy(lap.Name, name, sizeof lap.Name - 1);
    lap.Altitude = altitude;
    lap.SplitTime = splitTime;
    lap.LapTime = 600.5;
    lap.Distance = 2000;
    lap.SplitDistance = 4000;
    // More digits than a lap keeps in the record: 3.3333 is written as 3.333, and that is also
    // what comes back.
    lap.Speed = 3.3333;
    lap.SplitSpeed = 3.25;
    lap.HR = 150;
    lap.AvgHR = 140;
    lap.Ascent = 12;
    lap.Descent = 7;
    return lap;
}

// The stored log of the golden record.
void FillSmallLog(TrainingLogFields& f)
{
    // The ampersand and angle brackets have to be escaped in the record, as "Run &amp;
    // &lt;test&gt;".
    f.LogName.Set() = "Run & <test>";
    f.StartTime.Set() = March5();
    f.StoreInterval.Set() = 10;
    // The next values are chosen to show rounding. The duration is written with two decimals,
    // 3725.46, and the distance as a whole number, where 1234.5 goes up to 1235. The average speed
    // becomes 3.33, while the maximum speed keeps its 4.16666.
    f.Duration.Set() = 3725.456;
    f.Distance.Set() = 1234.5;
    f.MaxSpeed.Set() = 4.16666;
    f.AvgSpeed.Set() = 3.3333;
    f.MinAlt.Set() = 10;
    f.MaxAlt.Set() = 14;
    f.MinHr.Set() = 120;
    f.MaxHr.Set() = 140;
    f.AvgHr.Set() = 130;
    f.TrainingEffect.Set() = 2.5;
    // This value and the -1 below are both expected as 0 in the record, while the 2000000 for the
    // time inside passes unchanged. The limit on the time above must therefore not be applied to
    // the time inside.
    f.SecondsAbove.Set() = 1296001;
    f.SecondsBelow.Set() = -1;
    f.SecondInside.Set() = 2000000;
    f.ActivityId.Set() = 4;
    f.LogPersonalHrZone1.Set() = 100;
    // The record holds no age but a year of birth, taken from the start year: 2008 - 30 gives
    // 1978.
    f.LogNxAge.Set() = 30;
    f.LogNxLength.Set() = 180;
    f.LogWeight.Set() = 72.5;
    f.LogNxIsMale.Set() = true;
    f.LogType.Set() = 3;
    // The three series differ in length on purpose, with 3, 5 and 1 values. The longest sets the
    // number of samples in the record, and the shorter ones show what happens after their end.
    f.HrSamples.Set() = {120, 130, 140};
    f.AltitudeSamples.Set() = {10, 11, 12, 13, 14};
    f.SpeedSamples.Set() = {4.16666};
    f.Laps.Set() = {Lap("first", 12, 600.5)};
    f.IbiSamples.Set() = {0.5, 0.75, 1};
}

// The text goes in as it is, so a caller passes it already escaped. Empty text gives the short
// form, such as <LOGNOTES/>, which is what the writer is expected to produce for an empty value.
std::string Element(const std::string& tag, const std::string& text, int depth)
{
    // Two spaces for each level, so the children of HEADER and MSG at depth 2 are indented by
    // four.
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    return text.empty() ? indent + "<" + tag + "/>\n" : indent + "<" + tag + ">" + text + "</" + tag + ">\n";
}

// Takes a vector of pairs and not a map because the order of the elements is part of the expected
// text, and tags are put out in the order given.
std::string Elements(const std::vector<std::pair<std::string, std::string>>& children, int depth)
{
    std::string out;
    for (const auto& [tag, text] : children)
        out += Element(tag, text, depth);
    return out;
}

// Adds nothing to the fixture; it gives these tests a suite name of their own to be instantiated
// under.
class LogRecordTest : public Support::RecordTest {};

// Compares the whole file as text, so a change in order, indentation, rounding or escaping fails
// here, even one that an XML parser would not notice.
TEST_P(LogRecordTest, GoldenSmallLog)
{
    const int athlete = NewTestAthlete("Anna");
    const int id = StoreLog(athlete, FillSmallLog);
    const std::filesystem::path file = m_folder / "RequestData.xml";
    // With the first flag true the header carries user name, password and packing, and the body
    // ends its keys with PUBLIC. The second half of the test writes the same log with false.
    ASSERT_TRUE(Write(3, id, file, true, false, "R6005A"));

    // Written by hand from the record's description.
    const std::vector<std::pair<std::string, std::string>> keys = {
        {"CARPIXID", "0"}, {"LOGTITLE", "Run &amp; &lt;test&gt;"}, {"LOGNOTES", ""}, {"STARTTIME", "05.03.2008 14:07:09"},
        {"SAMPLEINTERVAL", "10"}, {"DURATION", "3725.46"}, {"MINALT", "10"}, {"MAXALT", "14"}, {"MINHR", "120"},
        {"MAXHR", "140"}, {"MAXSPEED", "4.16666"}, {"AVGSPEED", "3.33"}, {"AVGCADENCE", "0"}, {"AVGHR", "130"},
        {"MINTEMP", "0"}, {"MAXTEMP", "0"}, {"TOTASC", "0"}, {"TOTDESC", "0"}, {"DISTANCE", "1235"},
        {"TRAININGEFFECT", "2.5"}, {"TOTENERGYCONSUMPTION", "0"}, {"TOTFATCONSUMPTION", "0"}, {"ASCTIME", "0"},
        {"DSCTIME", "0"}, {"HRABOVETIME", "0"}, {"HRBELOWTIME", "0"}, {"HRINTIME", "2000000"},
        {"MAXVENTILATION", "0"}, {"MAXOXYGENCONSUMPTION", "0"}, {"MAXBREATHINGFREQUENCY", "0"}, {"ACTIVITYID", "4"},
        {"HRZONE1", "100"}, {"HRZONE2", "0"}, {"HRZONE3", "0"}, {"HRZONE4", "0"}, {"HRZONE5", "0"},
        {"PERSONAL_YEAROFBIRTH", "1978"}, {"PERSONAL_LENGTH", "180"}, {"PERSONAL_WEIGHT", "72.5"},
        {"PERSONAL_SMOKING", "0"}, {"PERSONAL_GENDER", "1"}, {"PERSONAL_RESTINGHR", "0"}, {"PERSONAL_MAXHR", "0"},
        {"PERSONAL_ACTIVITYCLASS", "0"}, {"PERSONAL_MAXBREATHFREQUENCY", "0"}, {"PERSONAL_LUNGVOLUME", "0"},
        {"PERSONAL_MAXVENTILATION", "0"}, {"PERSONAL_EPOCLEVEL1", "0"}, {"PERSONAL_EPOCLEVEL2", "0"},
        {"PERSONAL_EPOCLEVEL3", "0"}, {"PERSONAL_EPOCLEVEL4", "0"}, {"PERSONAL_MAXMET", "0"}, {"PEAKEPOC", "0"},
        {"HRLIMITHIGH", "0"}, {"HRLIMITLOW", "0"}, {"FEELING", "0"}, {"MOD_RESTHR", "0"}, {"MOD_WEIGHT", "0"},
        {"PUBLIC", "NO"}, {"LOGTYPE", "3"}};
    // Guards the hand-written table: a key dropped or doubled while editing it is reported here,
    // before the long text comparison.
    ASSERT_EQ(keys.size(), 60u);
    // HR three values, ALT five: five samples; speed holds its one value.
    const char* times[] = {"14:07:09", "14:07:19", "14:07:29", "14:07:39", "14:07:49"};
    std::string samples;
    // TM and ST both advance by the store interval of ten seconds. The last sample, i = 4, is at
    // 14:07:49 with ALT 14 and ST 40, and has no HR.
    for (int i = 0; i < 5; ++i) {
        std::vector<std::pair<std::string, std::string>> children = {{"TM", std::string("05.03.2008 ") + times[i]},
                                                                       {"ALT", std::to_string(10 + i)}};
        // Heart rate has only three values, so samples 3 and 4 leave the element out instead of
        // writing a zero.
        if (i < 3)
            children.push_back({"HR", std::to_string(120 + 10 * i)});
        // The single speed 4.16666 is repeated in the five samples, rounded to three decimals,
        // unlike MAXSPEED above.
        children.push_back({"HS", "4.167"});
        children.push_back({"ST", std::to_string(10 * i)});
        samples += "    <SAMPLE>\n" + Elements(children, 3) + "    </SAMPLE>\n";
    }
    // The lap follows the samples and precedes the beat list. Its numbers come from Lap(), with
    // 3.3333 shortened to 3.333.
    const std::string lap = "    <LAP>\n"
        + Elements({{"L_NT", "first"}, {"L_ALT", "12"}, {"L_DS", "2000"}, {"L_AS", "3.333"}, {"L_HR", "150"},
                    {"L_HRAVG", "140"}, {"L_SD", "4000"}, {"L_SS", "3.25"}, {"L_ST", "600.5"}, {"L_SP", "600.5"},
                    {"L_ASC", "12"}, {"L_DESC", "7"}},
                   3)
        + "    </LAP>\n";
    const std::string expected = "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\n<VASKEL>\n  <HEADER>\n"
        + Elements({{"MSGNAME", "R6005A"}, {"USERNAME", "anna"}, {"PASSWORD", "pw&amp;1"}, {"MSGPACKING", "1"}}, 2)
        + "  </HEADER>\n  <MSG>\n" + Elements(keys, 2) + samples + lap
        + "    <IBI>\n      <IBI_DT>0.5;0.75;1</IBI_DT>\n    </IBI>\n  </MSG>\n</VASKEL>\n";
    EXPECT_EQ(Support::ReadFile(file), expected);

    // For a package: the header names the message alone and PUBLIC is left out.
    ASSERT_TRUE(Write(3, id, file, false, false, "R6005A"));
    // The second write goes to the same path, so it has to replace the first record. Text left
    // over from it would still contain USERNAME and PUBLIC and fail the checks below.
    const std::string package = Support::ReadFile(file);
    // The closing tag directly after MSGNAME shows that nothing else is in the header, the packing
    // key included.
    EXPECT_NE(package.find("<HEADER>\n    <MSGNAME>R6005A</MSGNAME>\n  </HEADER>"), std::string::npos);
    EXPECT_EQ(package.find("PUBLIC"), std::string::npos);
    EXPECT_EQ(package.find("USERNAME"), std::string::npos);
}

// Stores a log for one athlete and reads its record for another. The new log must belong to the
// second athlete and have its own id and file name, while the values that the reader takes over
// stay equal.
TEST_P(LogRecordTest, RoundTripUnderAnotherFolderGivesANewEqualLog)
{
    const int anna = NewTestAthlete("Anna");
    const int bert = NewTestAthlete("Bert");
    const int id = StoreLog(anna, [](TrainingLogFields& f) {
        // Has to come first: the lines below replace some of its values, and calling it later
        // would undo them.
        FillSmallLog(f);
        // Duration, distance and average speed are replaced by values that the record's rounding
        // leaves alone, so they can be compared exactly after the trip.
        f.Duration.Set() = 3725.25;
        f.Distance.Set() = 1234;
        f.AvgSpeed.Set() = 3.25;
        // UTF-8 for an e with acute accent and the euro sign. Both exist in ISO-8859-15, the
        // encoding the record declares, so the notes must survive conversion in both directions.
        f.LogNotes.Set() = "Windy, caf\xC3\xA9 \xE2\x82\xAC";
        f.LogNxAge.Set() = 40;
        f.StartTime.Set() = SwToolkit::EncodeDate(2008, 12, 30) + SwToolkit::EncodeTime(7, 4, 9, 0);
        f.MinTemp.Set() = -5;
        f.MaxTemp.Set() = 31;
        f.Feeling.Set() = 4;
        f.LogNxLungVolume.Set() = 5.5;
        f.LogPersonalEpocLevel2.Set() = 12.345;
        // Two energy values and three distances against five altitudes: after reading, energy is
        // filled up with zeros and distance repeats its last value.
        f.EnergySamples.Set() = {1.25, 2.5};
        f.DistanceSamples.Set() = {10, 20, 30};
        f.Laps.Set() = {Lap("first", 12, 600.5), Lap("second", 15, 1201)};
        f.CorrectedSamples.Set() = {501.5, 760};
    });
    const std::filesystem::path file = m_folder / "export" / "1.xml";
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(Write(3, id, file, false, false, "R6005A"));

    // Counted after the original is stored, so exactly one more row in each table is the copy.
    const int items = CountRows("Item"), logs = CountRows("Log");
    // Type -1 leaves the type to the record's header; R6005A without a special case stands for a
    // log of type 3.
    const int copy = Read(-1, bert, bert, file.string(), "");
    ASSERT_GT(copy, 0);
    ASSERT_NE(copy, id);
    EXPECT_EQ(CountRows("Item"), items + 1);
    EXPECT_EQ(CountRows("Log"), logs + 1);
    EXPECT_TRUE(std::filesystem::exists(LogPath(copy)));
    EXPECT_EQ(Column("Item", copy, "ParentId").AsInteger(), bert);

    // The pointers returned by Log() end with these statements, so both references depend on the
    // logs being held elsewhere while the checks run.
    TrainingLogFields& a = Log(id)->GetFields();
    TrainingLogFields& b = Log(copy)->GetFields();
    EXPECT_EQ(b.LogId.Get(), copy);
    EXPECT_EQ(b.LogFileName.Get(), "Log" + std::to_string(copy) + ".dat");
    EXPECT_EQ(b.AthleteId.Get(), bert);
    EXPECT_EQ(b.AthleteName.Get(), "Bert");
    EXPECT_EQ(b.LogName.Get(), a.LogName.Get());
    EXPECT_EQ(b.LogNotes.Get(), a.LogNotes.Get());
    EXPECT_DOUBLE_EQ(b.StartTime.Get(), a.StartTime.Get());
    EXPECT_DOUBLE_EQ(b.Duration.Get(), 3725.25);
    EXPECT_DOUBLE_EQ(b.Distance.Get(), 1234);
    EXPECT_DOUBLE_EQ(b.MaxSpeed.Get(), 4.16666);
    EXPECT_DOUBLE_EQ(b.AvgSpeed.Get(), 3.25);
    EXPECT_DOUBLE_EQ(b.LogPersonalEpocLevel2.Get(), 12.345);  // never 12345 under a point-grouping locale
    EXPECT_DOUBLE_EQ(b.LogNxLungVolume.Get(), 5.5);
    EXPECT_EQ(b.LogNxAge.Get(), 40);  // 2008 - 1968
    EXPECT_EQ(b.MinTemp.Get(), -5);
    EXPECT_EQ(b.MaxTemp.Get(), 31);
    EXPECT_EQ(b.Feeling.Get(), 4);
    EXPECT_EQ(b.SecondInside.Get(), 2000000);
    // The log held 1296001 here, but the record says 0, so the copy cannot get the value back.
    EXPECT_EQ(b.SecondsAbove.Get(), 0);
    EXPECT_TRUE(b.LogNxIsMale.Get());
    EXPECT_TRUE(b.LogAnalyzed.Get());
    // Written but not read: a new log's values.
    EXPECT_EQ(b.ActivityId.Get(), 0);
    EXPECT_EQ(b.LogNxLength.Get(), 0);
    EXPECT_DOUBLE_EQ(b.LogWeight.Get(), 0);
    EXPECT_FALSE(b.LogNxSmoking.Get());

    // Five samples: every series the log had has five values, a missing HR
    // reads 0 and the held speed and distance repeat their last value; a
    // series it did not have stays absent.
    EXPECT_EQ(b.HrSamples.Get(), (std::vector<int>{120, 130, 140, 0, 0}));
    EXPECT_EQ(b.AltitudeSamples.Get(), (std::vector<int>{10, 11, 12, 13, 14}));
    // The samples come back with the three decimals the record holds, not with the original
    // 4.16666.
    EXPECT_EQ(b.SpeedSamples.Get(), (std::vector<double>{4.167, 4.167, 4.167, 4.167, 4.167}));
    EXPECT_EQ(b.DistanceSamples.Get(), (std::vector<double>{10, 20, 30, 30, 30}));
    EXPECT_EQ(b.EnergySamples.Get(), (std::vector<double>{1.25, 2.5, 0, 0, 0}));
    EXPECT_TRUE(b.TempSamples.Get().empty());
    EXPECT_TRUE(b.CadenceSamples.Get().empty());
    EXPECT_TRUE(b.EffortSamples.Get().empty());
    EXPECT_EQ(b.IbiSamples.Get(), a.IbiSamples.Get());
    EXPECT_EQ(b.CorrectedSamples.Get(), a.CorrectedSamples.Get());
    ASSERT_EQ(b.Laps.Get().size(), 2u);
    EXPECT_STREQ(b.Laps.Get()[1].Name, "second");
    EXPECT_EQ(b.Laps.Get()[1].Altitude, 15);
    EXPECT_DOUBLE_EQ(b.Laps.Get()[1].SplitTime, 1201);
    EXPECT_DOUBLE_EQ(b.Laps.Get()[1].Speed, 3.333);
    EXPECT_EQ(b.Laps.Get()[1].Descent, 7);

    // Reading the same record again makes another log.
    EXPECT_GT(Read(3, bert, bert, file.string(), ""), copy);
}

// Puts fragments of a message body through the reader. None of them makes it refuse the record: a
// missing, empty or unusable value costs only that field, which takes its default.
TEST_P(LogRecordTest, MissingAndOddKeysTakeTheirDefaults)
{
    struct Case {
        // The inner text of MSG; the loop below adds the surrounding document. The check receives
        // the fields of the log that was stored from it.
        const char* msg;
        std::function<void(TrainingLogFields&)> check;
    };
    const Case cases[] = {
        {"", [](TrainingLogFields& f) {
             EXPECT_EQ(f.LogName.Get(), "No name");
             EXPECT_EQ(f.StoreInterval.Get(), 10);
             // The default feeling is 2, not 0. An empty element and a number too large for the
             // field, in later cases, lead to the same value.
             EXPECT_EQ(f.Feeling.Get(), 2);
             EXPECT_EQ(f.LogType.Get(), 3);
             EXPECT_EQ(f.LogNxAge.Get(), 0);  // no year of birth: age 0, not the start year
             EXPECT_TRUE(f.HrSamples.Get().empty());
             EXPECT_TRUE(f.IbiSamples.Get().empty());
             EXPECT_TRUE(f.Laps.Get().empty());
         }},
        {"<MINTEMP>200</MINTEMP><MAXTEMP>201</MAXTEMP><FEELING></FEELING><AVGHR>12.9</AVGHR><MINALT>-3.7</MINALT>",
         [](TrainingLogFields& f) {
             // 200 is still accepted as a temperature, while 201 in the other field falls back to
             // 0.
             EXPECT_EQ(f.MinTemp.Get(), 200);
             EXPECT_EQ(f.MaxTemp.Get(), 0);
             EXPECT_EQ(f.Feeling.Get(), 2);
             // Fractions are cut towards zero for whole-number fields: 12.9 gives 12, and -3.7
             // gives -3, not -4.
             EXPECT_EQ(f.AvgHr.Get(), 12);
             EXPECT_EQ(f.MinAlt.Get(), -3);
         }},
        {"<STARTTIME>05.03.2008 07:04:09</STARTTIME><PERSONAL_YEAROFBIRTH>1978</PERSONAL_YEAROFBIRTH>"
         "<PERSONAL_GENDER>maybe</PERSONAL_GENDER><IBI><IBI_DT> 800 ;812.5\n\"790\" </IBI_DT></IBI><CORRECTED><CORRECTED_DT/></CORRECTED>",
         [](TrainingLogFields& f) {
             EXPECT_EQ(f.LogNxAge.Get(), 30);
             EXPECT_FALSE(f.LogNxIsMale.Get());
             // The list reader has to cope with semicolons, a line break, blanks and quotation
             // marks between or around numbers. An empty list element, as for the corrected
             // samples, gives an empty series.
             EXPECT_EQ(f.IbiSamples.Get(), (std::vector<double>{800, 812.5, 790}));
             EXPECT_TRUE(f.CorrectedSamples.Get().empty());
         }},
        // Numbers beyond what the field can take are bad fields: their default.
        {"<STARTTIME>05.03.2008 07:04:09</STARTTIME><PERSONAL_YEAROFBIRTH>-2147483648</PERSONAL_YEAROFBIRTH>"
         "<AVGHR>3000000000</AVGHR><MINALT>-1e30</MINALT><FEELING>99999999999</FEELING>",
         [](TrainingLogFields& f) {
             // Subtracting this year from 2008 would give 2147485656, more than a 32-bit int can
             // hold, so the year has to be rejected before the age is worked out.
             EXPECT_EQ(f.LogNxAge.Get(), 0);
             EXPECT_EQ(f.AvgHr.Get(), 0);
             EXPECT_EQ(f.MinAlt.Get(), 0);
             EXPECT_EQ(f.Feeling.Get(), 2);
         }},
        {"<STARTTIME>05.03.2008 07:04:09</STARTTIME><PERSONAL_YEAROFBIRTH>10000</PERSONAL_YEAROFBIRTH>",
         [](TrainingLogFields& f) { EXPECT_EQ(f.LogNxAge.Get(), 0); }},
        // A channel some sample holds has a value for every sample; one no
        // sample holds stays absent.
        {"<SAMPLE><HR>100</HR></SAMPLE><SAMPLE><ALT>5</ALT></SAMPLE><SAMPLE><HR/></SAMPLE>", [](TrainingLogFields& f) {
             // The first sample alone makes heart rate a present channel, so the second, without
             // HR, and the third, with an empty one, are filled with 0. Altitude likewise gets
             // zeros around its single 5.
             EXPECT_EQ(f.HrSamples.Get(), (std::vector<int>{100, 0, 0}));
             EXPECT_EQ(f.AltitudeSamples.Get(), (std::vector<int>{0, 5, 0}));
             EXPECT_TRUE(f.SpeedSamples.Get().empty());
             EXPECT_TRUE(f.Vo2Samples.Get().empty());
         }},
    };
    const int athlete = NewTestAthlete("Anna");
    for (const Case& c : cases) {
        const std::string record = std::string("<VASKEL><HEADER><MSGNAME>R6005A</MSGNAME></HEADER><MSG>") + c.msg
            + "</MSG></VASKEL>";
        const int id = Read(3, athlete, athlete, "", record);
        ASSERT_GT(id, 0) << c.msg;
        c.check(Log(id)->GetFields());
    }
}

TEST_P(LogRecordTest, HostileRecordFilesAreReadWithinBounds)
{
    struct Case {
        const char* file;
        bool stored;
    };
    // The year of birth -2147483648 once overflowed the age; the fuzzer's
    // original names no message the reader knows and stores nothing.
    const Case cases[] = {{"xml-yearofbirth-min.xml", true}, {"xml-ubsan-logrecord.xml", false}};
    // The files are required in a loop of their own, before an athlete is created or a record
    // read.
    for (const Case& c : cases)
        TREVALIX_REQUIRE_SHARED_FILE(std::filesystem::path(BuildPaths::hostileTestData) / c.file);
    const int athlete = NewTestAthlete("Anna");
    for (const Case& c : cases) {
        const std::filesystem::path file = std::filesystem::path(BuildPaths::hostileTestData) / c.file;
        // Created just before the read and asked just after it, so the bound applies to the memory
        // this one record takes.
        const Support::MemoryGrowth use;
        const int id = Read(-1, athlete, athlete, file.string(), "");
        EXPECT_LT(use.PeakGrowthBytes(), Support::HostileBytesBound) << c.file;
        ASSERT_EQ(id > 0, c.stored) << c.file;
        if (id > 0) {
            EXPECT_EQ(Log(id)->GetFields().LogNxAge.Get(), 0) << c.file;  // a bad year is no year
        }
    }
}

// Each bad record is sent in twice, by the two ways a caller can learn of the failure: as a
// message shown to the user, or as a reason returned in a string. Both must give id -1 and leave
// the tables unchanged.
TEST_P(LogRecordTest, RecordThatDoesNotReadIsNeverStored)
{
    // Once stored as an empty log and taken as a success when the type was given.
    const int athlete = NewTestAthlete("Anna");
    const std::filesystem::path large = m_folder / "large.xml";
    // The temporary stream closes at the end of this statement, so the eight characters are in the
    // file before it is resized. 65u << 20 is 68157440 bytes.
    std::ofstream(large) << "<VASKEL>";
    std::filesystem::resize_file(large, 65u << 20);  // sparse: its size alone refuses it, unread
    // Told with the record's name, or left as the reason alone for a caller
    // that names the record itself (the package import).
    struct Case {
        const char* what;
        int type;
        // A case fills either the file path or the record text and leaves the other empty. The
        // shown text names the file, or says "received" for a text; the reason does neither.
        std::string file;
        std::string text;
        const char* shown;
        const char* reason;
    };
    const char* const notWellFormed = "The record is not well-formed XML.";
    const Case cases[] = {
        {"cut short", 3, "", "<VASKEL><HEADER><MSGNAME>R6005A</MSGNAME></HEADER><MSG><SAMPLE><HR>1</HR>",
         "The record received is not well-formed XML.", notWellFormed},
        {"a sample not well-formed", 3, "", "<VASKEL><MSG><SAMPLE><HR>1</SAMPLE></MSG></VASKEL>",
         "The record received is not well-formed XML.", notWellFormed},
        {"a program cut short", 8, "", "<VASKEL><MSG><SESSION>", "The record received is not well-formed XML.",
         notWellFormed},
        {"a file beyond the bound", 3, large.string(), "", "The record \"large.xml\" is larger than the diary reads.",
         "The record is larger than the diary reads."},
        {"a missing file", -1, (m_folder / "none.xml").string(), "", "The record file \"none.xml\" cannot be read.",
         "The record file cannot be read."},
        {"a document type", 3, "", "<!DOCTYPE VASKEL><VASKEL><MSG><LOGTITLE>Run</LOGTITLE></MSG></VASKEL>",
         "The record received holds a document type declaration or an encoding the diary does not read.",
         "The record holds a document type declaration or an encoding the diary does not read."},
    };
    for (const Case& c : cases) {
        const int items = CountRows("Item"), logs = CountRows("Log");
        {
            // The inner block ends this recorder before the second one starts, so messages of the
            // first call are not counted against the silent second call.
            Support::ShownMessages shown;
            const Support::MemoryGrowth use;
            EXPECT_EQ(Read(c.type, athlete, athlete, c.file, c.text), -1) << c.what;
            EXPECT_LT(use.PeakGrowthBytes(), Support::HostileBytesBound) << c.what;
            // Comparing the whole list also demands that there is exactly one message, not one for
            // each layer that notices the error.
            EXPECT_EQ(shown.Texts(), std::vector<std::string>{c.shown}) << c.what;
        }
        Support::ShownMessages shown;
        std::string refusal;
        // Starts at 0 so that the -1 below proves the handler wrote it. The request holds pointers
        // to id and refusal, which must live until Notify returns.
        int id = 0;
        XMLDataToSaveEvent request(XMLDataToSave{c.type, athlete, athlete, c.file, c.text, &id, nullptr, &refusal});
        XMLDataToSaveEvent::Publisher().Notify(request);
        EXPECT_EQ(id, -1) << c.what;
        EXPECT_EQ(refusal, c.reason) << c.what;
        // Passing a refusal string moves the duty of telling the user to the caller, so nothing
        // may be shown here.
        EXPECT_TRUE(shown.Texts().empty()) << c.what;
        EXPECT_EQ(CountRows("Item"), items) << c.what;
        EXPECT_EQ(CountRows("Log"), logs) << c.what;
    }
}

TEST_P(LogRecordTest, LongLapTextIsCutOnACharacterBoundary)
{
    // 255 two-byte characters and one more: 512 bytes, cut to 510, never 511.
    std::string text;
    for (int i = 0; i < 256; ++i)
        text += "\xC3\xA9";
    // There is no HEADER in this record; that is enough because the caller passes type 3 instead
    // of asking for it to be found.
    const std::string record = "<VASKEL><MSG><LAP><L_NT>" + text + "</L_NT><L_ALT>3</L_ALT></LAP></MSG></VASKEL>";
    const int athlete = NewTestAthlete("Anna");
    const int id = Read(3, athlete, athlete, "", record);
    ASSERT_GT(id, 0);
    const std::vector<k7LapData> laps = Log(id)->GetFields().Laps.Get();
    ASSERT_EQ(laps.size(), 1u);
    // Building a string from the array reads up to its terminator, so this checks the end of the
    // stored name as well as its 255 whole characters.
    EXPECT_EQ(std::string(laps[0].Name), text.substr(0, 510));
    EXPECT_EQ(laps[0].Altitude, 3);
}

TEST_P(LogRecordTest, WritingALogWithoutFileRemovesTheStaleRecord)
{
    const std::filesystem::path file = m_folder / "RequestData.xml";
    std::ofstream(file) << "stale record of another log";
    // No log was stored under this id, so the write fails. It must also delete the file already
    // there, or a caller would find another log's record under the expected name.
    EXPECT_FALSE(Write(3, 4711, file, true, false, "R6005A"));
    EXPECT_FALSE(std::filesystem::exists(file));
    // A type that no record is made of writes nothing.
    EXPECT_FALSE(Write(6, 1, file, true, false, "R6005A"));
}

// Lets the callback that fills a new log throw halfway. The exception must reach the caller, but
// only after the id is set to -1 and the rows already made are gone.
TEST_P(LogRecordTest, FailedStoreLeavesNoRowAndNoFile)
{
    const int athlete = NewTestAthlete("Anna");
    const int items = CountRows("Item"), logs = CountRows("Log");
    int id = 0;
    ValueEvents::InsertWholeLogEvent store(ValueEvents::InsertWholeLog{
        &id, 3, athlete, "broken", 0.0,
        [](Training::TrainingLog& log, int) {
            log.GetFields().LogName.Set() = "half";
            // Thrown after a field has been set, so the store is interrupted with a log that is
            // partly filled.
            throw std::runtime_error("disk full");
        },
        false});
    EXPECT_THROW(ValueEvents::InsertWholeLogEvent::Publisher().Notify(store), std::runtime_error);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(CountRows("Item"), items);
    EXPECT_EQ(CountRows("Log"), logs);
    // Accepts either an empty data folder or the absence of a file for id items + 1, taken as the
    // id the failed log would have had.
    EXPECT_TRUE(std::filesystem::is_empty(m_folder / "Data") || !std::filesystem::exists(LogPath(items + 1)));
}

// The message name decides the type. R6006A gives 8, R6005A and R6014A give 3, and R6013A takes
// its type from LOGTYPE, here 11. An unknown name, a lower-case one or a missing header gives -1,
// even if LOGTYPE is present.
TEST_P(LogRecordTest, MessageTypeComesFromTheHeader)
{
    struct Case {
        const char* record;
        int expected;
    };
    // The checks after the loop use entries 1 and 4 by index, so new cases belong at the end.
    const Case cases[] = {
        {"<VASKEL><HEADER><MSGNAME>R6006A</MSGNAME></HEADER></VASKEL>", 8},
        {"<VASKEL><HEADER><MSGNAME>R6013A</MSGNAME></HEADER><MSG><LOGTYPE>11</LOGTYPE></MSG></VASKEL>", 11},
        {"<VASKEL><HEADER><MSGNAME>R6014A</MSGNAME></HEADER><MSG/></VASKEL>", 3},
        {"<VASKEL><HEADER><MSGNAME>R6005A</MSGNAME></HEADER><MSG/></VASKEL>", 3},
        {"<VASKEL><HEADER><MSGNAME>R6003A</MSGNAME></HEADER><MSG/></VASKEL>", -1},
        {"<VASKEL><HEADER><MSGNAME>r6005a</MSGNAME></HEADER></VASKEL>", -1},
        {"<VASKEL><MSG><LOGTYPE>5</LOGTYPE></MSG></VASKEL>", -1},
    };
    for (const Case& c : cases) {
        TXml document;
        ASSERT_TRUE(document.LoadXml(c.record));
        EXPECT_EQ(TXmlImportExport::GetMessageType(document), c.expected) << c.record;
    }
    // R6013A with LOGTYPE 11 stores a log of type 11; R6003A stores nothing.
    const int athlete = NewTestAthlete("Anna");
    const int id = Read(-1, athlete, athlete, "", cases[1].record);
    ASSERT_GT(id, 0);
    EXPECT_EQ(Column("Item", id, "Type").AsInteger(), 11);
    // Counted after the type 11 log was stored; the three refused reads that follow must leave
    // this number as it is.
    const int items = CountRows("Item");
    EXPECT_EQ(Read(-1, athlete, athlete, "", cases[4].record), -1);
    EXPECT_EQ(Read(-1, athlete, athlete, "", ""), -1);
    EXPECT_EQ(CountRows("Item"), items);
    // A caller that names what it left out learns why.
    std::string refusal;
    // The id pointer may be null: this caller asks only for the reason.
    XMLDataToSaveEvent request(XMLDataToSave{-1, athlete, athlete, "", cases[4].record, nullptr, nullptr, &refusal});
    XMLDataToSaveEvent::Publisher().Notify(request);
    EXPECT_EQ(refusal, "The record holds neither a log nor a training program.");
    EXPECT_EQ(CountRows("Item"), items);
}

// A log of 600 heart-rate seconds with two gaps its device did not hear.
void FillGappedLog(TrainingLogFields& f)
{
    f.LogName.Set() = "Session";
    f.LogType.Set() = 3;
    f.StartTime.Set() = March5();
    f.StoreInterval.Set() = 1;
    f.Duration.Set() = 600;
    // The heart rate is steady even inside the gaps, so nothing in the samples hints at them and
    // only the note can carry them. 600 samples at one second match the duration.
    f.HrSamples.Set() = std::vector<int>(600, 130);
}

// Begin and end in seconds from the start of the log, in rising order; the record writes them as
// 20-60;250-300.
const Training::HeartRateGaps TwoGaps = {{20, 60}, {250, 300}};

TEST_P(LogRecordTest, TheGapNoteTravelsThroughTheRecord)
{
    const int athlete = NewTestAthlete("Anna");
    const int gapped = StoreLog(athlete, FillGappedLog);
    {
        std::shared_ptr<Training::TrainingLog> log = Log(gapped);
        // The log stays locked while the note is written and saved. The block releases it before
        // the record is written below.
        auto lock = log->Lock();
        Training::WriteHeartRateGaps(*log, TwoGaps);
        ASSERT_TRUE(log->Save());
    }
    // Filled by the same function as the first log, so their records may differ in the gap note
    // alone.
    const int plain = StoreLog(athlete, FillGappedLog);
    const std::filesystem::path withNote = m_folder / "gaps.xml", without = m_folder / "plain.xml";
    ASSERT_TRUE(Write(3, gapped, withNote, true, false, "R6005A"));
    ASSERT_TRUE(Write(3, plain, without, true, false, "R6005A"));

    // Its key, after the last header key; a log without gaps has none.
    const std::string noted = Support::ReadFile(withNote);
    EXPECT_NE(noted.find("<LOGTYPE>3</LOGTYPE>\n    <HRGAPS>20-60;250-300</HRGAPS>\n    <SAMPLE>"), std::string::npos);
    const std::string plainText = Support::ReadFile(without);
    EXPECT_EQ(plainText.find("HRGAPS"), std::string::npos);
    // Without that one line, the two records are the same text.
    std::string stripped = noted;
    // Removes the line with its indentation and line break. If the note were missing, find would
    // give npos and erase would throw, which fails the test.
    stripped.erase(stripped.find("    <HRGAPS>"), std::string("    <HRGAPS>20-60;250-300</HRGAPS>\n").size());
    EXPECT_EQ(stripped, plainText);

    // A reader that does not know the key (pugixml on its own) sees the same
    // elements and texts as in the record without it, and the note besides.
    pugi::xml_document a, b;
    ASSERT_TRUE(a.load_buffer(noted.data(), noted.size()));
    ASSERT_TRUE(b.load_buffer(plainText.data(), plainText.size()));
    std::vector<std::pair<std::string, std::string>> seen, seenWithout;
    // child_value gives only an element's direct text, so a SAMPLE is compared here by name and
    // position. Its contents were already covered by the text comparison above.
    for (const pugi::xml_node& child : a.child("VASKEL").child("MSG").children())
        if (std::string(child.name()) != "HRGAPS")
            seen.emplace_back(child.name(), child.child_value());
    for (const pugi::xml_node& child : b.child("VASKEL").child("MSG").children())
        seenWithout.emplace_back(child.name(), child.child_value());
    EXPECT_EQ(seen, seenWithout);
    EXPECT_STREQ(a.child("VASKEL").child("MSG").child("HRGAPS").child_value(), "20-60;250-300");

    // Read back, the note is the log's again; the rest reads as without it.
    const int copy = Read(-1, athlete, athlete, withNote.string(), "");
    const int plainCopy = Read(-1, athlete, athlete, without.string(), "");
    ASSERT_GT(copy, 0);
    ASSERT_GT(plainCopy, 0);
    {
        std::shared_ptr<Training::TrainingLog> log = Log(copy);
        auto lock = log->Lock();
        EXPECT_EQ(Training::ReadHeartRateGaps(*log), TwoGaps);
    }
    {
        std::shared_ptr<Training::TrainingLog> log = Log(plainCopy);
        auto lock = log->Lock();
        EXPECT_TRUE(Training::ReadHeartRateGaps(*log).empty());
    }
    EXPECT_EQ(Log(copy)->GetFields().HrSamples.Get(), Log(plainCopy)->GetFields().HrSamples.Get());
    EXPECT_EQ(Log(copy)->GetFields().LogName.Get(), "Session");
    // Stored with the log: it survives the log manager forgetting it.
    m_logs->Discard(copy);
    // After the discard this has to come from what was stored, which shows that reading the record
    // saved the note and did not just set it in memory.
    std::shared_ptr<Training::TrainingLog> reloaded = Log(copy);
    auto lock = reloaded->Lock();
    EXPECT_EQ(Training::ReadHeartRateGaps(*reloaded), TwoGaps);
}

TEST_P(LogRecordTest, ADamagedGapNoteIsDroppedAndTheLogStored)
{
    // The log runs 600 seconds (its duration and its samples).
    struct Case {
        const char* note;
        Training::HeartRateGaps expected;
    };
    // A note is taken whole or not at all: one bad gap, as in 20-60;70, also drops the good one
    // before it. A gap may end exactly at the log's length, so 0-600 is kept, while 590-601 is
    // dropped.
    const Case cases[] = {
        {"20-60;250-300", TwoGaps},
        {"0-600", {{0, 600}}},
        {"20-60;60-70", {{20, 60}, {60, 70}}},   // touching is apart
        {"60-20", {}},                           // reversed
        {"20-20", {}},                           // empty
        {"20-60;50-70", {}},                     // overlapping
        {"250-300;20-60", {}},                   // out of order
        {"20-60;70", {}},                        // odd: half a gap
        {"20-60;", {}},
        {";20-60", {}},
        {"590-601", {}},                         // beyond the log
        {"-5-10", {}},
        {"20 - 60", {}},
        {"a-b", {}},
        {"20-99999999999", {}},
        {"", {}},
    };
    const int athlete = NewTestAthlete("Anna");
    for (const Case& c : cases) {
        std::string samples;
        for (int i = 0; i < 600; ++i)
            samples += "<SAMPLE><HR>130</HR></SAMPLE>";
        const std::string record = std::string("<VASKEL><HEADER><MSGNAME>R6005A</MSGNAME></HEADER><MSG>"
                                               "<LOGTITLE>Session</LOGTITLE><SAMPLEINTERVAL>1</SAMPLEINTERVAL>"
                                               "<DURATION>600</DURATION><HRGAPS>")
            + c.note + "</HRGAPS>" + samples + "</MSG></VASKEL>";
        const int id = Read(3, athlete, athlete, "", record);
        // A bad note must never cost the log itself: it is stored, and its samples and title are
        // checked below.
        ASSERT_GT(id, 0) << c.note;
        std::shared_ptr<Training::TrainingLog> log = Log(id);
        auto lock = log->Lock();
        EXPECT_EQ(Training::ReadHeartRateGaps(*log), c.expected) << c.note;
        EXPECT_EQ(log->GetFields().HrSamples.Get().size(), 600u) << c.note;
        EXPECT_EQ(log->GetFields().LogName.Get(), "Session") << c.note;
    }
}

// A gap note is checked against what the log holds, not against the
// duration its record states: a record that says it runs 1e9 seconds holds
// no gap past its last sample.
TEST_P(LogRecordTest, AGapNoteBeyondTheSamplesIsDroppedWhateverTheDurationSays)
{
    struct Case {
        const char* duration;
        int samples;         // HR samples, one every `interval` seconds
        int interval;
        const char* beats;   // IBI list, for a log of beats alone
        const char* note;
        Training::HeartRateGaps expected;
    };
    // Ten samples a second apart cover seconds 0 to 10; at five seconds
    // apart, 0 to 50. Five beats of a second cover 0 to 5.
    const Case cases[] = {
        {"1000000000", 10, 1, "", "2-5", {{2, 5}}},
        {"1000000000", 10, 1, "", "0-10", {{0, 10}}},               // to the last sample's end
        {"1000000000", 10, 1, "", "2-5;10-11", {}},                 // begins where the samples end
        {"1000000000", 10, 1, "", "9-11", {}},                      // runs past them
        {"1000000000", 10, 1, "", "2-5;999990-1000000", {}},        // inside the stated duration only
        {"1000000000", 10, 5, "", "40-50", {{40, 50}}},
        {"1000000000", 10, 5, "", "45-51", {}},
        {"600", 10, 1, "", "20-60", {}},                            // a duration longer than the samples
        {"1000000000", 0, 1, "1000;1000;1000;1000;1000", "1-4", {{1, 4}}},
        {"1000000000", 0, 1, "1000;1000;1000;1000;1000", "1-6", {}},
    };
    const int athlete = NewTestAthlete("Anna");
    for (const Case& c : cases) {
        std::string samples;
        for (int i = 0; i < c.samples; ++i)
            samples += "<SAMPLE><HR>130</HR></SAMPLE>";
        // The IBI element is left out when there are no beats, so the sample cases are measured by
        // their samples alone. The beat cases have no SAMPLE elements.
        const std::string beats = *c.beats ? std::string("<IBI><IBI_DT>") + c.beats + "</IBI_DT></IBI>" : "";
        const std::string record = std::string("<VASKEL><HEADER><MSGNAME>R6005A</MSGNAME></HEADER><MSG>"
                                               "<LOGTITLE>Session</LOGTITLE><SAMPLEINTERVAL>")
            + std::to_string(c.interval) + "</SAMPLEINTERVAL><DURATION>" + c.duration + "</DURATION><HRGAPS>" + c.note
            + "</HRGAPS>" + samples + beats + "</MSG></VASKEL>";
        const int id = Read(3, athlete, athlete, "", record);
        ASSERT_GT(id, 0) << c.note;
        std::shared_ptr<Training::TrainingLog> log = Log(id);
        auto lock = log->Lock();
        EXPECT_EQ(Training::ReadHeartRateGaps(*log), c.expected) << c.note << " with " << c.samples << " samples";
        // For the logs of beats alone this expects an empty series: beats give the log its length
        // but do not create heart-rate samples.
        EXPECT_EQ(log->GetFields().HrSamples.Get().size(), static_cast<std::size_t>(c.samples)) << c.note;
    }
}

// TEST_P bodies run only through an instantiation. Two locales are used because decimal and
// grouping signs differ between them, while the record must keep the same number format, such as
// 3725.46.
INSTANTIATE_IN_BOTH_LOCALES(LogRecordTest);

} // namespace
} // namespace Vaskel::Community
