/*
 * Drives the log and lap data sets of the report through their cursor calls and checks row order,
 * field texts and the finished report pages. A test stores logs, hands their ids to the shared
 * TReportAdapter, calls Refresh to take over the selection, fetches a row and then reads its
 * fields. The lap set has the log set as its master, so its rows depend on the log row fetched
 * last. The display units are shared settings too; after changing one, the tests fetch the row
 * again before they read it.
 */
#include "Formats/LogDataSet.h"
#include "Formats/LogReportModel.h"
#include "Formats/ReportTexts.h"

#include "Common/SWToolkit/MeasurementUnits.h"
#include "Common/SWToolkit/TDateTime.h"
#include "Common/SWToolkit/tests/NumberLocaleFixture.h"
#include "Data/tests/StoredLogs.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Vaskel::Reports {
namespace {

using Training::k7LapData;
using Training::TrainingLog;
using Distance = Units::TDistanceUnit<char>;
using Speed = Units::TSpeedUnit<char>;
using Altitude = Units::TAltitudeUnit<char>;

// split and splitDistance count from the start of the log, lapTime and distance from the start of
// the lap. Speeds and heart rates are the same in every lap, so their expected texts do not depend
// on the arguments.
k7LapData Lap(double split, double lapTime, int distance, int splitDistance, const char* name = "")
{
    k7LapData lap;
    lap.SplitTime = split;
    lap.LapTime = lapTime;
    lap.Distance = distance;
    lap.SplitDistance = splitDistance;
    lap.Speed = 2.5;
    lap.SplitSpeed = 3.25;
    lap.HR = 151;
    lap.AvgHR = 143;
    // Copies at most one byte less than the array holds, so a longer name is cut.
    std::strncpy(lap.Name, name, sizeof(lap.Name) - 1);
    return lap;
}

class ReportDataSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // TearDown reads this tuple by position, so the order distance, speed, altitude must match
        // there.
        saved = {Distance::Current(), Speed::Current(), Altitude::Current()};
        Distance::Current() = Distance::Kilometer;
        Speed::Current() = Speed::KilometersPerHour;
        Altitude::Current() = Altitude::Meter;
        // The adapter is a singleton and keeps its selection between tests, so it is emptied both
        // before and after each one.
        Select({});
        logs.Open();
        laps.Open();
        // Without this link the laps would not know which log row they belong to.
        laps.master = &logs;
    }
    void TearDown() override
    {
        Select({});
        Distance::Current() = std::get<0>(saved);
        Speed::Current() = std::get<1>(saved);
        Altitude::Current() = std::get<2>(saved);
    }
    static void Select(std::vector<int> ids) { TReportAdapter::Instance().OnSelectedLogs(ids); }
    // Returns the id of the stored log, which is what Select expects.
    int StoreNamed(const std::string& name, std::vector<k7LapData> lapList = {})
    {
        return stored.Store([&](TrainingLog& log) {
            log.GetLogName().SetValue(name);
            log.GetLaps().SetValue(lapList);
        });
    }
    std::string Field(const TReportDataSet& set, const char* name) { return set.GetFieldData(name).value_or("<none>"); }

    std::tuple<Distance::unit_type, Speed::unit_type, Altitude::unit_type> saved;
    Testing::StoredLogs stored;
    TLogDataSet logs;
    TLapDataSet laps;
};

TEST_F(ReportDataSetTest, NoSelectionGivesNoRows)
{
    logs.Refresh();
    EXPECT_EQ(logs.GetRecordCount(), 0);
    logs.First();
    EXPECT_TRUE(logs.Eof());
    EXPECT_EQ(logs.GetRecord(gmNext), grEOF);
    // With no rows at all, gmPrior also reports grEOF; before the first row of a filled set it
    // reports grBOF, as the next test shows.
    EXPECT_EQ(logs.GetRecord(gmPrior), grEOF);
    laps.First();
    EXPECT_TRUE(laps.Eof());
    EXPECT_EQ(laps.GetRecordCount(), 0);
}

TEST_F(ReportDataSetTest, ThreeLogsInSelectionOrderWithBothEnds)
{
    const int a = StoreNamed("A"), b = StoreNamed("B"), c = StoreNamed("C");
    Select({c, a, b});
    logs.Refresh();
    EXPECT_EQ(logs.GetRecordCount(), 3);
    // Puts the cursor before the first row rather than on it, so gmCurrent has no row to give and
    // the first gmNext fetches C.
    logs.InternalFirst();
    EXPECT_EQ(logs.GetRecord(gmCurrent), grBOF);
    EXPECT_EQ(logs.GetRecord(gmPrior), grBOF);
    std::vector<std::string> names;
    while (logs.GetRecord(gmNext) == grOK)
        names.push_back(Field(logs, "LogName"));
    EXPECT_EQ(names, (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_EQ(logs.GetRecord(gmNext), grEOF);
    EXPECT_EQ(logs.GetRecord(gmCurrent), grEOF);
    // Going back from the end fetches the last row itself, B, not the one before it.
    ASSERT_EQ(logs.GetRecord(gmPrior), grOK);
    EXPECT_EQ(Field(logs, "LogName"), "B");
    EXPECT_EQ(logs.GetIntegerData("LogID"), b);
    ASSERT_EQ(logs.GetRecord(gmPrior), grOK);
    EXPECT_EQ(Field(logs, "LogName"), "A");
    EXPECT_EQ(logs.GetRecord(gmCurrent), grOK);
}

TEST_F(ReportDataSetTest, CursorAfterSelectionChange)
{
    const int a = StoreNamed("A", {Lap(60, 60, 100, 100)}), b = StoreNamed("B");
    Select({a, b});
    logs.Refresh();
    Select({b});
    // The snapshot keeps the old rows until the next Refresh.
    logs.First();
    ASSERT_FALSE(logs.Eof());
    EXPECT_EQ(Field(logs, "LogName"), "A");
    EXPECT_EQ(logs.GetRecordCount(), 2);
    laps.First();
    // The laps go with the log row from the snapshot: A has one lap and is still current, although
    // the selection now holds only B.
    EXPECT_FALSE(laps.Eof());
    // An empty selection ends the laps at once, also for a current log row.
    Select({});
    EXPECT_EQ(logs.GetRecord(gmCurrent), grOK);
    laps.First();
    EXPECT_TRUE(laps.Eof());
    // Refresh leaves the log position where it was.
    Select({b});
    logs.Refresh();
    // The cursor stays at index 0, but the refreshed list has B there, so the same position now
    // yields another log.
    EXPECT_EQ(TReportAdapter::Instance().currentLogPosition, (TCursor{TCursor::At, 0}));
    ASSERT_EQ(logs.GetRecord(gmCurrent), grOK);
    EXPECT_EQ(Field(logs, "LogName"), "B");
    logs.First();
    EXPECT_EQ(Field(logs, "LogName"), "B");
    logs.Next();
    EXPECT_TRUE(logs.Eof());
}

TEST_F(ReportDataSetTest, LapsFollowTheLogRowFetchedLast)
{
    std::vector<k7LapData> many;
    // 256 is the first count that does not fit into one byte, so a lap number kept in a byte would
    // show up in the checks on the last lap.
    for (int i = 0; i < 256; ++i)
        many.push_back(Lap(60.0 * (i + 1), 60, 10, 10 * (i + 1)));
    const int withLaps = StoreNamed("laps", many);
    const int without = StoreNamed("none");
    Select({without, withLaps});
    logs.Refresh();
    logs.First();
    // The first log in the selection has no laps; the count changes to 256 as soon as Next fetches
    // the second log, without any call on the lap set.
    EXPECT_EQ(laps.GetRecordCount(), 0);
    laps.First();
    EXPECT_TRUE(laps.Eof());
    logs.Next();
    EXPECT_EQ(laps.GetRecordCount(), 256);
    std::vector<int> numbers;
    for (laps.First(); !laps.Eof(); laps.Next())
        numbers.push_back(*laps.GetIntegerData("Number"));
    ASSERT_EQ(numbers.size(), 256u);
    EXPECT_EQ(numbers.front(), 1);
    EXPECT_EQ(numbers.back(), 256);
    // The loop has already run past the end, yet the field still reads 256: the fetch that met the
    // end left the last row's data in place. gmPrior then fetches that same lap again.
    EXPECT_EQ(Field(laps, "Number"), "256");
    EXPECT_EQ(laps.GetRecord(gmPrior), grOK);
    EXPECT_EQ(Field(laps, "Number"), "256");
}

TEST_F(ReportDataSetTest, LogFieldTexts)
{
    const int id = stored.Store([](TrainingLog& log) {
        log.GetAthleteName().SetValue(std::string(150, 'x'));
        log.GetStartTime().SetValue(SwToolkit::EncodeDate(2008, 3, 5) + SwToolkit::EncodeTime(23, 30, 0, 0));
        log.GetDuration().SetValue(3725.4);
        log.GetDistance().SetValue(12345);
        log.GetAvgSpeed().SetValue(2.5);
        log.GetMaxSpeed().SetValue(5);
        log.GetAvgCadence().SetValue(87);
        log.GetPeakEpoc().SetValue(35.9);
        log.GetTrainingEffect().SetValue(3.0);
        log.GetMaxAlt().SetValue(1000);
        log.GetAscentSeconds().SetValue(3000);
        log.GetDescentSeconds().SetValue(1000);
        log.GetMaxHr().SetValue(181);
        log.GetMaxVentilation().SetValue(-5);
        log.GetLogNotes().SetValue("");
    });
    Select({id});
    logs.Refresh();
    logs.First();
    ASSERT_FALSE(logs.Eof());
    // Worked values: speed 2.5 * 3.6 = 9.0 km/h. The end is 23:30:00 plus 3725.4 s. Flat time is
    // the duration less ascent and descent, 3725.4 - 3000 - 1000 = -274.6 s, which is shown with a
    // minus sign as 4 min 34.6 s.
    const struct {
        const char* field;
        const char* text;
    } expected[] = {
        {"Date", "03/05/08"},
        {"StartTime", "23:30:00"},
        {"EndTime", "00:32:05"},   // past midnight: the time of day only
        {"Duration", "01:02:05,4"},
        {"Distance", "12.345 km"},
        {"AvgSpeed", "9.0 km/h"},
        {"MaxSpeed", "18.0 km/h"},
        {"AvgCadence", "87 rpm"},
        {"PeakEpoc", "35.90 ml/kg"},
        {"TrainingEffect", "3"},
        {"MaxAlt", "1000 m"},
        {"FlatTime", "-00:04:34,6"},
        {"MaxHR", "181 bpm"},
        {"MaxVentilation", "-5 l/min"},
        {"LogNotes", "<none>"},   // an empty text has no value
        {"logname", "<none>"},    // names are case-sensitive
    };
    for (const auto& [field, text] : expected)
        EXPECT_EQ(Field(logs, field), text) << field;
    // The stored name has 150 characters; the field gives the first 100.
    EXPECT_EQ(Field(logs, "AthleteName"), std::string(100, 'x'));

    Distance::Current() = Distance::Meter;
    Altitude::Current() = Altitude::Foot;
    // The row is fetched again because the unit has changed since the last fetch.
    ASSERT_EQ(logs.GetRecord(gmCurrent), grOK);
    EXPECT_EQ(Field(logs, "Distance"), "12345 m");
    // 1000 m are 3280.84 ft; the text drops the fraction and does not round up.
    EXPECT_EQ(Field(logs, "MaxAlt"), "3280 ft");
    Distance::Current() = Distance::Mile;
    ASSERT_EQ(logs.GetRecord(gmCurrent), grOK);
    EXPECT_EQ(Field(logs, "Distance"), "7.6708 mi");
}

TEST_F(ReportDataSetTest, LapFieldTexts)
{
    std::string longNote(600, 'n');
    const int id = StoreNamed("laps", {Lap(3725.4, 725, 1234, 12345, longNote.c_str())});
    Select({id});
    logs.Refresh();
    logs.First();
    laps.First();
    ASSERT_FALSE(laps.Eof());
    // StartSpeed comes from the lap's SplitSpeed, 3.25 * 3.6 = 11.7, and Speed from 2.5 * 3.6 =
    // 9.0. The distances carry no unit here, unlike those of the log fields.
    const std::pair<const char*, const char*> kilometres[] = {
        {"SplitTime", "01:02:05,4"}, {"LapTime", "00:12:05,0"}, {"HR", "151"},        {"AvgHR", "143"},
        {"Distance", "1.23"},        {"Speed", "9.0"},          {"StartSpeed", "11.7"},
    };
    for (const auto& [field, text] : kilometres)
        EXPECT_EQ(Field(laps, field), text) << field;
    EXPECT_EQ(Field(laps, "Notes").size(), 511u);   // the stored text is at most 511 bytes
    Distance::Current() = Distance::Meter;
    ASSERT_EQ(laps.GetRecord(gmCurrent), grOK);
    EXPECT_EQ(Field(laps, "Distance"), "1234");
    EXPECT_EQ(Field(laps, "StartDistance"), "12345");
}

TEST_F(ReportDataSetTest, LapDistanceColumnsKeepOneFormatOnEveryRow)
{
    // 8.9 km beside 8.61 km, and a split part's 130 m: every row in hundredths.
    const int id = StoreNamed("columns", {Lap(600, 600, 8900, 8900), Lap(1200, 600, 8610, 17510),
                                          Lap(1230, 30, 130, 17640)});
    Select({id});
    logs.Refresh();
    logs.First();
    laps.First();
    struct Row {
        const char* distance;
        const char* start;
    };
    // Each lap has its own length and the running total beside it. Three significant digits would
    // give 8.9, 8.61 and 17.5, so the column would change its number of decimals from row to row.
    for (const Row& row : {Row{"8.90", "8.90"}, Row{"8.61", "17.51"}, Row{"0.13", "17.64"}}) {
        ASSERT_FALSE(laps.Eof());
        EXPECT_EQ(Field(laps, "Distance"), row.distance);
        EXPECT_EQ(Field(laps, "StartDistance"), row.start);
        laps.Next();
    }
    // Short units in whole numbers, long ones in hundredths.
    laps.First();
    Distance::Current() = Distance::Meter;
    ASSERT_EQ(laps.GetRecord(gmCurrent), grOK);
    EXPECT_EQ(Field(laps, "Distance"), "8900");
    Distance::Current() = Distance::Mile;   // 8900 m = 5.530 mi
    ASSERT_EQ(laps.GetRecord(gmCurrent), grOK);
    EXPECT_EQ(Field(laps, "Distance"), "5.53");
}

TEST_F(ReportDataSetTest, ReportModelPagesAndEmptyLapRows)
{
    const int a = StoreNamed("A", {Lap(60, 60, 100, 100), Lap(120, 60, 100, 200)});
    const int b = StoreNamed("B");
    TLogReportModel model(logs, laps);

    Select({});
    // An empty selection still gives one page with one lap row, so the report layout can be seen
    // without data.
    TLogReport empty = model.Build();
    ASSERT_EQ(empty.pages.size(), 1u);
    EXPECT_EQ(empty.pages[0].Value("LogName"), "");
    EXPECT_EQ(empty.pages[0].laps.size(), 1u);

    Select({a, b});
    Distance::Current() = Distance::Mile;
    // The test never calls Refresh itself: Build must pick up the new selection on its own.
    TLogReport report = model.Build();
    EXPECT_EQ(report.distanceUnit, "mi");
    EXPECT_EQ(report.UnitCaption("DistUnit2"), "mi");
    // Only the distance unit was changed, so the speed caption stays with the fixture's setting.
    EXPECT_EQ(report.UnitCaption("SpeedUnit1"), "km/h");
    ASSERT_EQ(report.pages.size(), 2u);
    EXPECT_EQ(report.pages[0].Value("LogName"), "A");
    ASSERT_EQ(report.pages[0].laps.size(), 2u);
    // The first cell of a lap row is the lap number, counted from 1.
    EXPECT_EQ(report.pages[0].laps[1][0], "2");
    EXPECT_EQ(report.pages[1].Value("LogName"), "B");
    ASSERT_EQ(report.pages[1].laps.size(), 1u);
    // A log without laps gets one row of ten empty texts, one for each of the ten lap fields
    // counted in the test below.
    EXPECT_EQ(report.pages[1].laps[0], std::vector<std::string>(10, ""));
}

TEST(ReportItemsTest, EveryBoundTextNamesAField)
{
    TLogDataSet logs;
    TLapDataSet laps;
    int detailFields = 0;
    for (const TReportItem& item : TLogReportModel::DetailItems()) {
        if (item.kind != TReportItem::Field)
            continue;
        ++detailFields;
        const auto& defs = logs.FieldDefs();
        // A name that no field has would only read as missing, as "logname" does in LogFieldTexts,
        // so a misspelt binding has to be caught here.
        EXPECT_TRUE(std::any_of(defs.begin(), defs.end(), [&](const TFieldDef& d) { return item.text == d.name; }))
            << item.text;
    }
    // The exact count also keeps the loop from passing when it finds no field items at all.
    EXPECT_EQ(detailFields, 31);
    int lapFields = 0;
    for (const TReportItem& item : TLogReportModel::LapItems())
        lapFields += item.kind == TReportItem::Field;
    EXPECT_EQ(lapFields, 10);
    // Fixed record sizes: a change to either record that alters its size must be matched here.
    EXPECT_EQ(logs.GetRecordSize(), 3304u);
    EXPECT_EQ(laps.GetRecordSize(), 1316u);
}

class GeneralNotationTest : public SwToolkit::Testing::NumberLocaleTest {};

TEST_P(GeneralNotationTest, PointInEveryLocale)
{
    // The second argument counts significant digits, and trailing zeros are dropped. The exponent
    // form starts when the power of ten reaches that count or falls below -4: 1234 with 3 digits
    // has power 3 and becomes 1.23e+03, 99999 with 5 has power 4 and stays plain, and 0.00001234
    // has power -5.
    EXPECT_EQ(GeneralNotation(12.345, 5), "12.345");
    EXPECT_EQ(GeneralNotation(1234, 3), "1.23e+03");
    EXPECT_EQ(GeneralNotation(1.234, 3), "1.23");
    EXPECT_EQ(GeneralNotation(3.0, 2), "3");
    EXPECT_EQ(GeneralNotation(99999, 5), "99999");
    EXPECT_EQ(GeneralNotation(0.0001234, 3), "0.000123");
    EXPECT_EQ(GeneralNotation(0.00001234, 3), "1.23e-05");
}

INSTANTIATE_IN_BOTH_LOCALES(GeneralNotationTest);

} // namespace
} // namespace Vaskel::Reports
