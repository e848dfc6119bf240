/*
 * Checks the figures, labels and layout the report model works out, without drawing anything. Two
 * suites call the model's static counting functions with hand-made samples. The others store real
 * logs, hand CreateReport parallel lists of log ids, athlete ids and names, and read the results
 * from the model's public members. The fixture must connect the heart rate source and the session
 * manager before CreateReport runs. The logged-in user is shared by the whole process, so it is
 * put back after each test.
 */
#include "Formats/SessionReportModel.h"

#include "Common/SWToolkit/K2sdatetime.h"
#include "Common/SWToolkit/TDateTime.h"
#include "Data/CoachAthleteHandler.h"
#include "Data/HeartRateGaps.h"
#include "Data/SessionManager.h"
#include "Data/tests/StoredLogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace Vaskel::Reports {
namespace {

using Athlete = TSessionReportModel::Athlete;
using Training::TrainingLog;

// Maximum heart rates and zone limits per athlete id.
class FakeHrData : public IGetUserHrData {
public:
    // Appends the limits to what the list already holds. An athlete missing from maxima gets 200,
    // but an entry of 0 is passed on as 0, which is how a test says that no maximum is known.
    int GetUserHrData(int athleteId, std::vector<int>& zones) override
    {
        zones.insert(zones.end(), {100, 120, 140, 160, 180});
        auto found = maxima.find(athleteId);
        return found != maxima.end() ? found->second : 200;
    }
    std::map<int, int> maxima;
};

// A sample equal to a limit belongs to the zone below it: 100 gives 2 s in the first zone, 101 in
// the second, 180 in the fifth. 181, 300 and 301 give only 4 s together, so the top zone has an
// upper end too and one of them falls outside it.
TEST(SessionReportZonesTest, ZoneTimesAtTheLimits)
{
    Athlete::Data data;
    TSessionReportModel::CountZoneTimes({100, 101, 180, 181, 300, 301}, 2, {0, 100, 120, 140, 160, 180}, data);
    EXPECT_EQ(data.zoneSeconds, (std::array<int, 6>{2, 2, 0, 0, 2, 4}));
    // Limits that do not rise leave the zones between them empty.
    Athlete::Data flat;
    // 50 is in the first zone and 150 between the third 100 and the first 200, which is the
    // fourth. 250 lies above the last limit, in the sixth.
    TSessionReportModel::CountZoneTimes({50, 150, 250}, 1, {0, 100, 100, 100, 200, 200}, flat);
    EXPECT_EQ(flat.zoneSeconds, (std::array<int, 6>{1, 0, 0, 1, 0, 1}));
}

// Zeros stay in the divisor: 300 / 4 = 75, not 300 / 2 = 150. An empty list answers 0, so callers
// need no check before they ask.
TEST(SessionReportZonesTest, AverageAndMaximumCountZeroSamples)
{
    EXPECT_EQ(TSessionReportModel::AverageOf({0, 0, 150, 150}), 75);
    EXPECT_EQ(TSessionReportModel::MaxOf({0, 0, 150, 150}), 150);
    EXPECT_EQ(TSessionReportModel::AverageOf({}), 0);
    EXPECT_EQ(TSessionReportModel::MaxOf({}), 0);
    EXPECT_EQ(TSessionReportModel::AverageOf({100, 101}), 100);   // cut toward zero
}

// The model holds plain pointers to hr and manager. It is declared after them and so destroyed
// before them; keep that order when adding members.
class SessionReportModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sessionFile = stored.Folder() / "Session.dat";
        manager = std::make_unique<Training::SessionManager>(sessionFile);
        model.userHrData = &hr;
        model.sessions = manager.get();
        model.applicationTitle = "Trevalo";
        // A copy, taken before the lines below change the singleton's own record through a
        // reference. Taken later, it would save Coach Carter.
        user = SwToolkit::TSingleton<TCoachAthleteHandler>::Instance().GetLoggedUser();
        TCoachAthleteData& logged = SwToolkit::TSingleton<TCoachAthleteHandler>::Instance().GetLoggedUser();
        logged.Name = "Coach Carter";
        logged.ID = 1;
    }
    // Puts back the whole record, so name and ID do not leak into later tests of the same process.
    void TearDown() override { SwToolkit::TSingleton<TCoachAthleteHandler>::Instance().GetLoggedUser() = user; }

    // A log at the day's hour with the samples, zones 100..180 at 2 s.
    int Log(double hour, std::vector<int> samples, double te = 0, double duration = 600)
    {
        return stored.Store([&](TrainingLog& log) {
            // Dates count in days, so the hour is added as a fraction: hour 12 adds 0.5.
            log.GetStartTime().SetValue(SwToolkit::EncodeDate(2009, 6, 1) + hour / 24.0);
            log.GetStoreInterval().SetValue(2);
            log.GetTrainingEffect().SetValue(te);
            log.GetDuration().SetValue(duration);
            // The hour is cut to a whole number, so logs at 10.0 and 10.5 share the name "log at
            // 10".
            log.GetLogName().SetValue("log at " + std::to_string(static_cast<int>(hour)));
            log.GetLogPersonalHrZone1().SetValue(100);
            log.GetLogPersonalHrZone2().SetValue(120);
            log.GetLogPersonalHrZone3().SetValue(140);
            log.GetLogPersonalHrZone4().SetValue(160);
            log.GetLogPersonalHrZone5().SetValue(180);
            log.GetHrSamples().SetValue(samples);
        });
    }

    Testing::StoredLogs stored;
    std::filesystem::path sessionFile;
    std::unique_ptr<Training::SessionManager> manager;
    FakeHrData hr;
    TSessionReportModel model;
    TCoachAthleteData user;
};

TEST_F(SessionReportModelTest, AthletesInIdOrderLogsByStartTime)
{
    // Stored with start hours 12, 8, 9 and 10, so the order of storing differs from the order by
    // time that the report must show.
    const int late = Log(12, {150, 150}, 2.0), early = Log(8, {0, 0, 150, 150}, 2.5), other = Log(9, {130}, 2.52);
    const int third = Log(10, {110}, 2.35);
    // The three lists belong together by index: the second log is athlete 3's, the others are
    // athlete 7's.
    model.CreateReport({late, other, early, third}, {7, 3, 7, 7}, {"Seven", "Three", "Seven", "Seven"});
    ASSERT_EQ(model.athleteMap.size(), 2u);
    EXPECT_EQ(model.athleteMap.begin()->first, 3);
    const Athlete& seven = *model.athleteMap.at(7);
    ASSERT_EQ(seven.logs.size(), 3u);
    EXPECT_EQ(seven.logs[0]->avgHr, 75);
    EXPECT_EQ(seven.logs[0]->maxHr, 150);
    // The two zeros lower the average to 75 but count in no zone. The two samples of 150 give 2 x
    // 2 s in the fourth.
    EXPECT_EQ(seven.logs[0]->zoneSeconds, (std::array<int, 6>{0, 0, 0, 4, 0, 0}));
    ASSERT_EQ(model.chartRows.size(), 4u);
    std::vector<std::string> labels;
    for (const auto& row : model.chartRows)
        labels.push_back(row.teLabel);
    // An athlete's name stands in the first of their rows; the rows after it carry two blanks.
    // Athlete 7's rows run by start hour 8, 10, 12, so row 1 shows 75 and row 3 shows 150.
    EXPECT_EQ(labels, (std::vector<std::string>{"Three", "Seven", "  ", "  "}));
    EXPECT_EQ(model.chartRows[1].avgHrLabel, "75");
    EXPECT_EQ(model.chartRows[3].maxHrLabel, "150");
    // Averages over logs: (150 + 75 + 130 + 110) / 4 = 116.25; TE 9.37 / 4 = 2.3425.
    EXPECT_EQ(model.texts["txtAvgHR"], "116");
    EXPECT_EQ(model.texts["txtAvgTE"], "2.3");
    EXPECT_EQ(model.texts["txtAthletes"], "2");
    // Four logs of 600 s show ten minutes: the duration is an average over the logs, not their sum
    // of forty minutes.
    EXPECT_EQ(model.texts["txtDuration"], "00:10:00,0");
    // Shares of 200: 75 + 37.5 + 65 + 55 = 232.5 / 4 = 58.
    EXPECT_EQ(model.texts["txtAvgHRofMax"], "58");
    EXPECT_EQ(model.zoneTable[1], 100);
    EXPECT_EQ(model.zoneTable[5], 180);
}

// Samples every 2 s: 110 130 130 150 | 170 170 | 130 | 90, of which seconds
// 8-11 and 14-15 were not heard (the analysis drew 170 and 90 there). The
// log's details count the five heard samples: 110 in zone 2, 130 three
// times in zone 3, 150 in zone 4; average 650 / 5 = 130, maximum 150. Over
// all eight samples it would be 1080 / 8 = 135, maximum 170, and 2 s each
// in zones 1 and 5.
TEST_F(SessionReportModelTest, ALogWithSilencesCountsOnlyTheSamplesHeard)
{
    const int silent = stored.Store([](TrainingLog& log) {
        log.GetStoreInterval().SetValue(2);
        log.GetDuration().SetValue(16);
        log.GetLogPersonalHrZone1().SetValue(100);
        log.GetLogPersonalHrZone2().SetValue(120);
        log.GetLogPersonalHrZone3().SetValue(140);
        log.GetLogPersonalHrZone4().SetValue(160);
        log.GetLogPersonalHrZone5().SetValue(180);
        log.GetHrSamples().SetValue(std::vector<int>{110, 130, 130, 150, 170, 170, 130, 90});
        // The ranges are in seconds and exclude their end. At 2 s a sample, 8 to 12 covers the
        // fifth and sixth samples (170, 170) and 14 to 16 the eighth (90).
        Training::WriteHeartRateGaps(log, {{8, 12}, {14, 16}});
    });
    const int whole = Log(9, {150, 150});
    model.CreateReport({silent, whole}, {4, 5}, {"Four", "Five"});
    const Athlete::Data& heard = *model.athleteMap.at(4)->logs.at(0);
    EXPECT_EQ(heard.zoneSeconds, (std::array<int, 6>{0, 2, 6, 2, 0, 0}));
    EXPECT_EQ(heard.avgHr, 130);
    EXPECT_EQ(heard.maxHr, 150);
    ASSERT_EQ(model.chartRows.size(), 2u);
    EXPECT_EQ(model.chartRows[0].avgHrLabel, "130");
    EXPECT_EQ(model.chartRows[0].maxHrLabel, "150");
    // The summary and the pie from the same counts: (130 + 150) / 2 = 140;
    // zone 4 holds 2 s and 4 s of the two athletes, 6 / 2 = 3 s each.
    EXPECT_EQ(model.texts["txtAvgHR"], "140");
    EXPECT_EQ(model.pie[3].value, 3);
    // The unheard 90 and 170s would otherwise show up in these two zones.
    EXPECT_EQ(model.pie[0].value, 0);
    EXPECT_EQ(model.pie[4].value, 0);
}

TEST_F(SessionReportModelTest, ShareOfMaximumOnlyOverLogsWithAMaximum)
{
    hr.maxima = {{3, 0}, {7, 150}};
    const int a = Log(8, {150}), b = Log(9, {75});
    model.CreateReport({a, b}, {3, 7}, {"No max", "Max"});
    // Only the log of athlete 7 has a maximum: 75 / 150 = 50 %.
    EXPECT_EQ(model.texts["txtAvgHRofMax"], "50");
    // The log without a maximum still counts in the plain average: (150 + 75) / 2 = 112.5, cut to
    // 112.
    EXPECT_EQ(model.texts["txtAvgHR"], "112");
}

// With no logs there is nothing to divide by: averages show a dash, while the duration and the
// number of athletes show zero. The pie keeps all six labels.
TEST_F(SessionReportModelTest, EmptyReport)
{
    model.CreateReport({}, {}, {});
    EXPECT_TRUE(model.athleteMap.empty());
    EXPECT_EQ(model.texts["txtAvgHR"], "-");
    EXPECT_EQ(model.texts["txtAvgTE"], "-");
    EXPECT_EQ(model.texts["txtAvgHRofMax"], "-");
    EXPECT_EQ(model.texts["txtDuration"], "00:00:00,0");
    EXPECT_EQ(model.texts["txtAthletes"], "0");
    EXPECT_TRUE(model.chartRows.empty());
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(model.pie[static_cast<std::size_t>(k)].label, "Zone " + std::to_string(k + 1) + ": 00:00:00,0");
}

TEST_F(SessionReportModelTest, FortyThreeLogsChartShowsFortyTwoAndNamesTheRest)
{
    std::vector<int> ids, athletes;
    std::vector<std::string> names;
    for (int i = 0; i < 43; ++i) {
        // Starts are 15 minutes apart. The last, i = 42, starts at 10.5 h, which makes it the
        // latest and names it "log at 10".
        ids.push_back(Log(i * 0.25, {150, 150}));
        athletes.push_back(5);
        names.push_back("Five");
    }
    model.CreateReport(ids, athletes, names);
    ASSERT_EQ(model.chartRows.size(), 42u);
    // Rows count from 0, so the 42nd row is 41.
    EXPECT_EQ(model.chartRows.back().row, 41);
    ASSERT_EQ(model.notShownInChart.size(), 1u);
    EXPECT_NE(model.notShownInChart[0].find("Five"), std::string::npos);
    EXPECT_NE(model.notShownInChart[0].find("log at 10"), std::string::npos);
    // The 43rd log still enters the pie: 43 logs x 2 samples x 2 s in zone 4.
    EXPECT_EQ(model.pie[3].value, 172);
    EXPECT_EQ(model.pie[3].label, "Zone 4: 00:02:52,0");
}

TEST_F(SessionReportModelTest, PieAveragesPerAthlete)
{
    // 500 + 501 samples of zone 3 at 1 s over two athletes: 1001 / 2 = 500.
    const int a = stored.Store([](TrainingLog& log) {
        log.GetHrSamples().SetValue(std::vector<int>(500, 130));
        log.GetLogPersonalHrZone1().SetValue(100);
        log.GetLogPersonalHrZone2().SetValue(120);
        log.GetLogPersonalHrZone3().SetValue(140);
        log.GetLogPersonalHrZone4().SetValue(160);
        log.GetLogPersonalHrZone5().SetValue(180);
    });
    // A log that stores no zones is measured with the athlete's present limits.
    const int b = stored.Store([](TrainingLog& log) { log.GetHrSamples().SetValue(std::vector<int>(501, 130)); });
    model.CreateReport({a, b}, {1, 2}, {"One", "Two"});
    EXPECT_EQ(model.pie[2].value, 500);
    // The half second of 1001 / 2 is cut; 500 s are 8 min 20 s.
    EXPECT_EQ(model.pie[2].label, "Zone 3: 00:08:20,0");
}

TEST_F(SessionReportModelTest, LayoutFollowsTheSessionFlag)
{
    const int a = Log(8, {150});
    model.CreateReport({a}, {1}, {"One"});
    EXPECT_FALSE(model.sessionLayout);
    EXPECT_EQ(model.barStartPercent(), 17);
    // A top of -1000 moves a label off the page. The coach's name and the details heading belong
    // to a session, so without one they are put there.
    EXPECT_EQ(model.tops["lblCoachName"], -1000);
    EXPECT_EQ(model.tops["txtAthletes"], 104);
    EXPECT_EQ(model.tops["qrChartPie"], 208);
    EXPECT_EQ(model.tops["lblDetails"], -1000);
    EXPECT_EQ(model.texts["lblMainGraphTitle"], "Logs by athlete");
    EXPECT_EQ(model.texts["lblSummaryTitle"], "Logs summary");
    EXPECT_EQ(model.texts["lblDetails"], "");
    EXPECT_FALSE(model.chartRows[0].dateLabel.empty());

    Training::SessionData session;
    std::strcpy(session.Name, "Intervals");
    session.Start = SwToolkit::MakeTimeType(SwToolkit::EncodeDate(2009, 6, 1) + 0.5);
    // The same ID as the logged-in user's from SetUp. The session stores no coach name, so "Coach
    // Carter" below comes from that user.
    session.CoachId = 1;
    manager->AddSession(session);
    manager->SetCoach(1);
    manager->SelectSession(0);
    // The same model runs a second time, so the session layout has to replace what the first
    // report left in texts, tops and chartRows.
    model.CreateReport({a}, {1}, {"One"});
    EXPECT_TRUE(model.sessionLayout);
    EXPECT_EQ(model.barStartPercent(), 0);
    EXPECT_EQ(model.tops["lblCoachName"], 40);
    EXPECT_EQ(model.tops["txtAthletes"], 121);
    EXPECT_EQ(model.tops["qrChartPie"], 333);
    EXPECT_EQ(model.texts["lblMainGraphTitle"], "Session by athlete");
    EXPECT_EQ(model.texts["lblSummaryTitle"], "Session summary");
    EXPECT_EQ(model.texts["lblDetails"], "Session info");
    EXPECT_EQ(model.texts["txtName"], "Intervals");
    EXPECT_EQ(model.texts["txtCoachName"], "Coach Carter");
    // Month first, with a two-digit year. The time below comes from the 0.5 day added to the
    // session's start.
    EXPECT_EQ(model.texts["txtDate"], "06/01/09");
    EXPECT_EQ(model.texts["txtTime"], "12:00:00");
    EXPECT_TRUE(model.chartRows[0].dateLabel.empty());
}

TEST_F(SessionReportModelTest, NoteNamesTheTitleTwice)
{
    // The percent sign and the letter after it must come through unchanged in both places: the
    // title is plain text, not a pattern to fill in.
    model.applicationTitle = "Ti%sle";
    model.CreateReport({}, {}, {});
    EXPECT_EQ(model.texts["lblTitle"], "Ti%sle");
    EXPECT_EQ(model.texts["txtVaskelSummary"],
              "This summary was generated from Ti%sle\n\nYou can find more information about Ti%sle and other\n"
              "Vaskel products from Vaskel web pages.");
}

} // namespace
} // namespace Vaskel::Reports
