/*
 * Exercises the log book chart layer by layer: logs summed into bars, the charter that picks a
 * grouping and moves the time axis, the training effect bands, and the adapter that feeds them
 * from the grid's rows. The element and charter tests work on a bare QCustomPlot, while the
 * adapter tests need a whole frame, shown or hidden. Scroll animations are stepped by calling
 * OnScrollTimer directly, so their results don't wait on a real timer. The hidden-chart test hands
 * its rows over through the GridController singleton, which outlives the test and is emptied at
 * its end. Dates are day numbers whose fraction is the time of day.
 */
#include "Programs/Trevalo/Graphs/LogBookAdapter.h"
#include "Programs/Trevalo/Graphs/TLogBookCharter.h"
#include "Programs/Trevalo/Graphs/TLogBookElement.h"
#include "Programs/Trevalo/Graphs/TTrainingElement.h"

#include "Common/SWToolkit/CurrentTime.h"
#include "Common/SWToolkit/TDateTime.h"
#include "Programs/Trevalo/LogLists/LocaleDateTexts.h"
#include "Programs/Trevalo/LogDetails/Model/GridController.h"
#include "Programs/Trevalo/LogLists/TfraLogBook.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>


namespace Vaskel {
namespace {

using SwToolkit::EncodeDate;
using SwToolkit::EncodeTime;

// The second value is three times the first, so a sum over the wrong value kind can't pass by
// chance: 600 seconds come with 1800. The log id is one above the order, which keeps it from being
// 0 for the first log.
LogBookItem Item(double date, double seconds, int order = 0)
{
    LogBookItem item;
    item.date = date;
    item.order = order;
    item.values = {seconds, seconds * 3};
    item.logId = order + 1;
    return item;
}

// Members are built in the order they are declared and destroyed in reverse, so the chart must
// stay above the element that is given its address and axes.
class LogBookElementTest : public ::testing::Test {
protected:
    LogBookElementTest() : element(&chart, chart.yAxis, chart.yAxis2)
    {
        element.logsText = "Logs";
        element.inDayText = " in day";
        element.inWeekText = " in week";
        element.inMonthText = " in month";
        element.inYearText = " in year";
    }
    // Replaces the logs held so far; the series can be read straight after, and an empty list
    // clears them.
    void Set(const std::vector<LogBookItem>& list)
    {
        element.SetItems(LogBookItems(list));
    }
    QCustomPlot chart;
    TLogBookElement element;
};

TEST_F(LogBookElementTest, LogsFallIntoTheirDayWeekMonthAndYear)
{
    struct Case {
        const char* what;
        double first;
        double second;
        // 1 where both logs share a bar, 0 where each has its own. The position is the grouping's
        // number in the loop below, so the four flags must keep the order day, week, month, year.
        std::array<int, 4> sameDayWeekMonthYear;
    };
    // 2023-01-01 is a Sunday, 2023-01-02 a Monday.
    const std::vector<Case> cases = {
        {"Sunday and Monday", EncodeDate(2023, 1, 1) + 0.5, EncodeDate(2023, 1, 2) + 0.5, {0, 0, 1, 1}},
        {"31 Jan and 1 Feb", EncodeDate(2023, 1, 31) + 0.5, EncodeDate(2023, 2, 1) + 0.5, {0, 1, 0, 1}},
        {"23:59 and 0:00 on 31 Dec", EncodeDate(2022, 12, 31) + EncodeTime(23, 59, 0, 0), EncodeDate(2022, 12, 31),
         {1, 1, 1, 1}},
        {"23:59 on 31 Dec and 1 Jan", EncodeDate(2022, 12, 31) + EncodeTime(23, 59, 0, 0), EncodeDate(2023, 1, 1),
         {0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        // The pairs need not be in time order: in the 31 Dec case the second log is almost a day
        // earlier than the first.
        Set({Item(c.first, 600, 0), Item(c.second, 1200, 1)});
        for (int g = 0; g < 4; ++g) {
            const TLogBookElement::Bars& bars = element.SeriesOf(std::uint8_t(g));
            EXPECT_EQ(bars.x.size(), c.sameDayWeekMonthYear[std::size_t(g)] ? 1u : 2u) << c.what << " grouping " << g;
        }
        // These two series hold one bar per log, so they keep two even where both logs fall on the
        // same day.
        EXPECT_EQ(element.SeriesOf(TLogBookElement::Log).x.size(), 2u);
        EXPECT_EQ(element.SeriesOf(TLogBookElement::Order).x.size(), 2u);
    }
    // 23:59 on 31 Dec counts for that day, that week's Monday (26 Dec), December and 2022.
    Set({Item(EncodeDate(2022, 12, 31) + EncodeTime(23, 59, 0, 0), 600)});
    // A bar stands at midnight of the first day of its period, so the 23:59 must be gone from x.
    // 31 Dec 2022 is a Saturday, five days after its Monday.
    EXPECT_EQ(element.SeriesOf(TLogBookElement::Day).x, std::vector<double>{EncodeDate(2022, 12, 31)});
    EXPECT_EQ(element.SeriesOf(TLogBookElement::Week).x, std::vector<double>{EncodeDate(2022, 12, 26)});
    EXPECT_EQ(element.SeriesOf(TLogBookElement::Month).x, std::vector<double>{EncodeDate(2022, 12, 1)});
    EXPECT_EQ(element.SeriesOf(TLogBookElement::Year).x, std::vector<double>{EncodeDate(2022, 1, 1)});
    Set({});
    for (int g = 0; g <= 5; ++g)
        EXPECT_TRUE(element.SeriesOf(std::uint8_t(g)).x.empty());
    // Without logs the area has no points at all, not a single point at zero.
    EXPECT_EQ(element.Cumulative()->dataCount(), 0);
}

TEST_F(LogBookElementTest, BarsAddUpAndTellHowManyLogsTheyHold)
{
    // Cuts the value to whole seconds, so the sum 2100 appears in the mark as "2100 s".
    element.valueText = [](double v) { return std::to_string(int(v)) + " s"; };
    const double day = EncodeDate(2023, 3, 8);   // a Wednesday
    // Three logs within one day: 600 + 1200 + 300 = 2100.
    Set({Item(day + 0.3, 600, 0), Item(day + 0.5, 1200, 1), Item(day + 0.7, 300, 2)});
    // Has to come before MarkText, which answers with an empty text for a grouping that isn't
    // shown.
    element.ShowGrouping(TLogBookElement::Day);
    EXPECT_EQ(element.SeriesOf(TLogBookElement::Day).y, std::vector<double>{2100});
    const std::string mark = element.MarkText(TLogBookElement::Day, 0, "");
    // The last line holds the number of logs. The two spaces are right: inDayText brings its own
    // leading space in addition to the one after "Logs".
    EXPECT_EQ(mark.substr(mark.rfind('\n') + 1), "3 Logs  in day");
    EXPECT_NE(mark.find("\n2100 s\n"), std::string::npos);
    element.ShowGrouping(TLogBookElement::Week);
    const std::string week = element.MarkText(TLogBookElement::Week, 0, "");
    // Monday 6 March to Sunday 12 March.
    EXPECT_EQ(week.substr(0, week.find('\n')),
              ZkTools::DateToStr(EncodeDate(2023, 3, 6)) + " - " + ZkTools::DateToStr(EncodeDate(2023, 3, 12)));
    EXPECT_EQ(element.MarkText(TLogBookElement::Day, 0, "x"), "");   // hidden bars have no mark
    // The cumulative area adds up the logs.
    ASSERT_EQ(element.Cumulative()->dataCount(), 3);
    // The points run 600, 1800, 2100, so the last one equals the whole day's bar.
    EXPECT_EQ(element.Cumulative()->data()->at(2)->value, 2100);
    // Distances: the same logs, the other value.
    element.valueKind = 1;
    // The logs stay set; Rebuild sums them again by their second values, 1800 + 3600 + 900 = 6300.
    element.Rebuild();
    EXPECT_EQ(element.SeriesOf(TLogBookElement::Day).y, std::vector<double>{6300});
}

TEST(LogBookCharter, GroupingFollowsTheSpanAndThePlotWidth)
{
    QCustomPlot chart;
    // With automatic margins the width of the axis labels would change the plot's width, and with
    // it the spans at which the grouping switches. Fixed margins leave 728 - 65 - 63 = 600 pixels.
    chart.axisRect()->setAutoMargins(QCP::msNone);
    chart.axisRect()->setMargins(QMargins(65, 5, 63, 30));
    chart.resize(600 + 65 + 63, 300);
    TLogBookCharter charter(&chart);
    // Counted because neighbouring cases share a grouping (20 and 139 days, 141 and 619 days): if
    // only real changes were reported, there would be at most five calls for the seven ranges.
    int callbacks = 0;
    charter.onGroupingChanged = [&] { ++callbacks; };
    const double start = EncodeDate(2023, 1, 1);
    struct Case {
        double days;
        std::uint8_t grouping;
    };
    // The spans lie close to either side of each switch. On 600 pixels, 20 days leave 30 pixels a
    // day, 140 days about 4.3 and 620 days just under one.
    for (const Case& c : {Case{7, TLogBookCharter::groupLog}, Case{19, TLogBookCharter::groupDay},
                          Case{20, TLogBookCharter::groupWeek}, Case{139, TLogBookCharter::groupWeek},
                          Case{141, TLogBookCharter::groupMonth}, Case{619, TLogBookCharter::groupMonth},
                          Case{621, TLogBookCharter::groupYear}}) {
        charter.SetRange(start, start + c.days, true);
        EXPECT_EQ(charter.GetGrouping(), c.grouping) << c.days << " days";
    }
    EXPECT_EQ(callbacks, 7);   // every range resets the grouping first
    // Under a whole day nothing is chosen.
    charter.SetGrouping(TLogBookCharter::groupMonth, nullptr);
    // Set on the axis itself, since SetRange would reset the grouping whose survival is checked
    // here.
    chart.xAxis->setRange(start, start + 0.5);
    charter.UpdateGrouping();
    EXPECT_EQ(charter.GetGrouping(), TLogBookCharter::groupMonth);
}

TEST(LogBookCharter, ZoomAndScrollStayWithinTheirLimits)
{
    QCustomPlot chart;
    chart.resize(728, 300);
    TLogBookCharter charter(&chart);
    const double start = EncodeDate(2023, 1, 1);
    charter.SetRange(start, start + 100, true);
    // Steps of 150 in either direction are ignored as a whole, so the range must come out exactly
    // as it was.
    charter.Zoom(150);
    charter.Zoom(-150);
    EXPECT_EQ(chart.xAxis->range(), QCPRange(start, start + 100));
    charter.Zoom(25);   // a quarter narrower, an eighth on each side
    EXPECT_DOUBLE_EQ(chart.xAxis->range().lower, start + 12.5);
    EXPECT_DOUBLE_EQ(chart.xAxis->range().upper, start + 87.5);
    // The step is a share of the present span, so this gives 90 days and not the former 100.
    charter.Zoom(-20);
    EXPECT_DOUBLE_EQ(chart.xAxis->range().size(), 75 * 1.2);
    charter.SetRange(start, start + 3.5, false);
    // A refused zoom leaves the range alone; it isn't cut to the nearest allowed span, hence the
    // exact comparison with 3.5.
    charter.Zoom(25);   // 2.625 days: refused
    EXPECT_EQ(chart.xAxis->range().size(), 3.5);
    charter.SetRange(start, start + 5000, false);
    charter.Zoom(-20);   // 6000 days: refused
    EXPECT_EQ(chart.xAxis->range().size(), 5000);

    // One day before the first day allowed.
    charter.ScrollTo(EncodeDate(1989, 12, 31));
    EXPECT_FALSE(charter.Scrolling());
    charter.ScrollTo(SwToolkit::Now() + 6000);
    EXPECT_FALSE(charter.Scrolling());
    charter.SetRange(EncodeDate(1991, 1, 1), EncodeDate(1991, 3, 1), true);
    charter.ScrollTo(EncodeDate(1990, 1, 1));   // the first day allowed
    EXPECT_TRUE(charter.Scrolling());
    charter.OnScrollTimer();                     // but far from today the animation stops
    EXPECT_FALSE(charter.Scrolling());

    // The animation ends at the target.
    const double today = std::trunc(SwToolkit::Now());
    // The span's centre is today - 70, so the scroll to today - 300 has 230 days to go.
    charter.SetRange(today - 100, today - 40, true);
    charter.ScrollTo(today - 300);
    // The tick limit turns an animation that never ends into a failed check below instead of an
    // endless loop.
    for (int tick = 0; tick < 200 && charter.Scrolling(); ++tick)
        charter.OnScrollTimer();
    EXPECT_FALSE(charter.Scrolling());
    // A hundredth of the 230 days is 2.3; the tolerance of 2.5 days covers it.
    EXPECT_NEAR(charter.Center(), today - 300, 200 * 0.01 + 0.5);   // within a hundredth of the way
    // A scroll to where the chart stands ends at once.
    charter.ScrollTo(charter.Center());
    charter.OnScrollTimer();
    EXPECT_FALSE(charter.Scrolling());
    // Paging back before 1990 is refused.
    charter.SetRange(EncodeDate(1989, 12, 20), EncodeDate(1990, 1, 5), false);
    const QCPRange before = chart.xAxis->range();
    // The centre is 28 Dec 1989 and a page is half the span, 8 days, so the target would be 20 Dec
    // 1989.
    charter.PageBack();
    EXPECT_EQ(chart.xAxis->range(), before);
    EXPECT_FALSE(charter.Scrolling());
}

TEST(LogBookCharter, LabelsPerGroupingAndValueKind)
{
    QCustomPlot chart;
    TLogBookCharter charter(&chart);
    charter.weekText = "Week";
    const double monday = EncodeDate(2023, 1, 2);   // ISO week 1
    // The expected day and month names are taken from the default locale, so the test doesn't
    // depend on the language of the machine.
    const QLocale locale;
    charter.SetGrouping(TLogBookCharter::groupDay, nullptr);
    // The week's line is added on Mondays; the Tuesday below goes without it.
    EXPECT_EQ(charter.TimeLabel(monday), locale.dayName(1, QLocale::ShortFormat).toStdString() + "\n2.1\nWeek 1");
    EXPECT_EQ(charter.TimeLabel(monday + 1), locale.dayName(2, QLocale::ShortFormat).toStdString() + "\n3.1");
    EXPECT_EQ(charter.TimeLabel(-1), "");
    charter.SetGrouping(TLogBookCharter::groupWeek, nullptr);
    // The month is written under its first Monday and the year under January's, so 9 January shows
    // the bare week number.
    EXPECT_EQ(charter.TimeLabel(monday), "1\n" + locale.monthName(1, QLocale::ShortFormat).toStdString() + "\n2023");
    EXPECT_EQ(charter.TimeLabel(monday + 7), "2");
    EXPECT_EQ(charter.TimeLabel(EncodeDate(2023, 2, 6)), "6\n" + locale.monthName(2, QLocale::ShortFormat).toStdString());
    charter.SetGrouping(TLogBookCharter::groupMonth, nullptr);
    EXPECT_EQ(charter.TimeLabel(EncodeDate(2023, 1, 1)),
              locale.monthName(1, QLocale::ShortFormat).toStdString() + "\n2023");
    EXPECT_EQ(charter.TimeLabel(EncodeDate(2023, 3, 1)), locale.monthName(3, QLocale::ShortFormat).toStdString());
    charter.SetGrouping(TLogBookCharter::groupYear, nullptr);
    EXPECT_EQ(charter.TimeLabel(EncodeDate(2023, 7, 1)), "2023");
    charter.SetGrouping(TLogBookCharter::groupOrder, nullptr);
    // In this grouping x is a log's position and not a date, so there is nothing to write.
    EXPECT_EQ(charter.TimeLabel(3), "");

    // Next labels: the next Monday, the first of the next month.
    bool stop = true;
    charter.SetGrouping(TLogBookCharter::groupWeek, nullptr);
    // monday + 3 is Thursday 5 January; the next label belongs to Monday 9 January.
    EXPECT_EQ(charter.NextLabel(chart.xAxis, 1, monday + 3, stop), monday + 7);
    // The flag started as true, so false shows that NextLabel wrote it.
    EXPECT_FALSE(stop);
    charter.SetGrouping(TLogBookCharter::groupMonth, nullptr);
    // Starting from the 31st matters: there is no 31 February to step to, and the label must still
    // land on the 1st.
    EXPECT_EQ(charter.NextLabel(chart.xAxis, 1, EncodeDate(2023, 1, 31), stop), EncodeDate(2023, 2, 1));

    // Value axes: 30-minute steps under 5 hours, 10 km steps under 50 km.
    charter.barAxis = chart.yAxis;
    charter.valueKind = 0;
    // Two hours in seconds, so the step is 1800 and the label after 1800 is 3600.
    chart.yAxis->setRange(0, 7200);
    EXPECT_EQ(charter.NextLabel(chart.yAxis, 1, 1800, stop), 3600);
    EXPECT_EQ(charter.ValueLabel(5400), "01:30:00,0");
    charter.valueKind = 1;
    // A marathon in metres, just under the 50 km limit, so labels are 10000 apart.
    chart.yAxis->setRange(0, 42195);
    EXPECT_EQ(charter.NextLabel(chart.yAxis, 1, 10000, stop), 20000);
}

TEST(TrainingElement, MarkTextsAndLevelColours)
{
    QCustomPlot chart;
    TTrainingElement element(&chart, chart.yAxis);
    // The lowest byte is red, then green, then blue: 8487376 is 0x8181D0, which gives red 208,
    // green 129 and blue 129.
    EXPECT_EQ(element.levelColors, (std::vector<int>{8487376, 4210874, 167, 136, 99}));
    EXPECT_EQ(element.Level(0).high->brush().color(), QColor(208, 129, 129));
    EXPECT_EQ(element.Level(4).high->brush().color(), QColor(99, 0, 0));
    element.m_caption = "Peak EPOC";
    // Each label stops where its numbers begin. The first already holds its lower bound, 0, and
    // the last takes the lower bound of its band instead of a range.
    element.levelLabels = {"Minor training effect. ( 0 - ", "Maintaining training effect. ( ",
                           "Improving training effect ( ", "Highly improving training effect ( ",
                           "Overreaching training effect ( Over "};
    K2SLineLevels::LinePoint point;
    point.value = 187.9;
    point.x = 0;
    for (double level : {25.0, 50.0, 100.0, 150.0, 225.0})
        point.levels.push_back({level, -1, ""});
    element.AddLinePoint(point);
    // A point without levels is valid and still has a text for its value.
    K2SLineLevels::LinePoint plain;
    plain.value = 40;
    plain.x = 1;
    element.AddLinePoint(plain);

    std::string text;
    // The first argument is the band, with -1 for the line itself, and the second is the point.
    element.LineLevelsMarkGetText(-1, 1, text);
    EXPECT_EQ(text, "Peak EPOC 40.00");
    element.LineLevelsMarkGetText(-1, 0, text);
    EXPECT_EQ(text, "Peak EPOC 187.90");   // not cut to 187
    element.LineLevelsMarkGetText(0, 0, text);
    EXPECT_EQ(text, "Minor training effect. ( 0 - 25 )");
    // A band reaches from the level before it to its own: band 2 lies between levels 1 and 2, here
    // 50 and 100.
    element.LineLevelsMarkGetText(2, 0, text);
    EXPECT_EQ(text, "Improving training effect ( 50-100 )");
    element.LineLevelsMarkGetText(4, 0, text);
    EXPECT_EQ(text, "Overreaching training effect ( Over 150 )");
    // Filled beforehand to show that a band without a label leaves the caller's text untouched,
    // whereas an inactive element, further below, empties it.
    text = "own";
    element.LineLevelsMarkGetText(5, 0, text);   // more bands than names
    EXPECT_EQ(text, "own");
    // The top band reaches the highest value seen.
    EXPECT_EQ(element.Level(4).highs, std::vector<double>{225});
    element.SetActive(false);
    element.LineLevelsMarkGetText(-1, 0, text);
    EXPECT_EQ(text, "");
}

// A log every other day of 2023 (183 logs of athlete 7) and a plan.
std::vector<UpperGridData> YearOfLogs()
{
    std::vector<UpperGridData> rows;
    const double first = EncodeDate(2023, 1, 2);
    // d runs from 0 to 364 in steps of two, which makes 183 logs from 2 January 2023 to 1 January
    // 2024.
    for (int d = 0; d < 365; d += 2) {
        UpperGridData row;
        row.itemType = 3;
        row.itemId = 100 + d;
        row.athleteId = 7;
        row.name = "Run " + std::to_string(d);
        row.start = first + d + 0.4;
        row.duration = 3600;
        row.distance = 10000;
        // d is even, so the peaks run from 60 to 158 and cross the levels at 100 and 150.
        row.peakEpoc = 60 + d % 100;
        // Four levels for five bands: the adapter works out the top of the fifth.
        row.epocLevels = {25, 50, 100, 150};
        rows.push_back(row);
    }
    UpperGridData plan;
    // Its athlete is left unset, and the selection must still count as one athlete's.
    plan.itemType = 7;   // not a log: no bar
    rows.push_back(plan);
    return rows;
}

// The grid controller's rows, as a selection leaves them.
void SetSelectionRows(const std::vector<UpperGridData>& rows)
{
    // The copy writes into existing elements, so it relies on held having room for the count
    // passed to Write.
    Training::GridController::Instance().Rows.Write(rows.size(), [&](std::vector<UpperGridData>& held) {
        std::copy(rows.begin(), rows.end(), held.begin());
    });
}

TEST(LogBookAdapter, ASelectionMadeWhileTheChartIsHiddenIsShownWithItsAthletesTold)
{
    ZkTools::TfraLogBook seen;   // filled at once, as the yardstick
    // Both frames get the same size, because the grouping depends on the width and the two charts
    // are compared.
    seen.resize(728 + 2, 300);
    seen.show();
    ZkTools::LogBookAdapter yardstick(&seen);
    ZkTools::TfraLogBook hidden;
    hidden.resize(728 + 2, 300);
    ZkTools::LogBookAdapter adapter(&hidden);

    std::vector<UpperGridData> mixed = YearOfLogs();
    // A single log of another athlete is enough to mix the selection.
    mixed[3].athleteId = 8;
    // The buttons that follow the athletes are set while the chart is hidden.
    for (const auto& [rows, several] : {std::pair{YearOfLogs(), false}, std::pair{mixed, true}}) {
        SetSelectionRows(rows);
        adapter.Redraw();
        EXPECT_EQ(adapter.mixedAthletes, several);
    }
    // The last selection is the one shown.
    const std::vector<UpperGridData> year = YearOfLogs();
    SetSelectionRows(year);
    adapter.Redraw();
    yardstick.Redraw();
    hidden.show();
    // Runs the event loop until the window is exposed; the comparisons below only mean something
    // once the chart has been shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hidden));
    EXPECT_EQ(hidden.ChartLogBook->xAxis->range(), seen.ChartLogBook->xAxis->range());
    // 183 and not 184, since the plan is among the rows.
    EXPECT_EQ(adapter.Element()->SeriesOf(TLogBookElement::Log).x.size(), 183u);
    EXPECT_EQ(adapter.Element()->ShownGrouping(), yardstick.Element()->ShownGrouping());

    // A zoom asked for while hidden acts on the selection made meanwhile.
    hidden.hide();
    SetSelectionRows(mixed);
    adapter.Redraw();
    yardstick.Redraw();
    adapter.OnZoomIn();
    yardstick.OnZoomIn();
    EXPECT_EQ(hidden.ChartLogBook->xAxis->range(), seen.ChartLogBook->xAxis->range());
    EXPECT_TRUE(adapter.mixedAthletes);
    // The rows live in a singleton and would otherwise still be there for the tests that follow.
    SetSelectionRows({});
}

TEST(LogBookAdapter, AYearOfLogsIsGroupedZoomedPagedAndShownAsTrainingEffect)
{
    ZkTools::TfraLogBook frame;
    frame.resize(728 + 2, 300);
    frame.show();
    ZkTools::LogBookAdapter adapter(&frame);
    // The last view seen is the process's: the tree first, then the calendar.
    for (bool calendar : {false, true}) {
        ValueEvents::ChangeMainMenuVisibilityEvent::Instance();
        ValueEvents::ChangeMainMenuVisibilityEvent::Publisher().Notify(
            ValueEvents::ChangeMainMenuVisibilityEvent(ValueEvents::ChangeMainMenuVisibility{calendar, -1, true}));
    }
    ASSERT_EQ(adapter.calendarView, 1);

    std::vector<UpperGridData> rows = YearOfLogs();
    // Passes the rows directly, so this test leaves the GridController alone.
    adapter.FillChart(rows);
    EXPECT_FALSE(adapter.mixedAthletes);
    EXPECT_EQ(adapter.Element()->SeriesOf(TLogBookElement::Log).x.size(), 183u);
    // 365 days and 4 on a 600-pixel plot, widened by a fifth: one bar per month.
    EXPECT_EQ(adapter.Charter()->GetGrouping(), TLogBookCharter::groupMonth);
    EXPECT_EQ(adapter.Element()->ShownGrouping(), TLogBookElement::Month);
    // 2 Jan 2023 to 1 Jan 2024: thirteen months.
    EXPECT_EQ(adapter.Element()->SeriesOf(TLogBookElement::Month).x.size(), 13u);

    // Zoomed in five times (to 105 days): weeks.
    for (int zoom = 0; zoom < 5; ++zoom)
        adapter.OnZoomIn();
    // Each step keeps three quarters of the span: 443 * 0.75^5 is about 105 days, between 20 and
    // 140.
    EXPECT_EQ(adapter.Charter()->GetGrouping(), TLogBookCharter::groupWeek);
    const double center = adapter.Charter()->Center();
    const double width = frame.ChartLogBook->xAxis->range().size();
    adapter.OnPageBack();
    for (int tick = 0; tick < 200 && adapter.Charter()->Scrolling(); ++tick)
        adapter.Charter()->OnScrollTimer();
    // A page is half the visible span, about 52 days here, so the scroll may end about half a day
    // short.
    EXPECT_NEAR(adapter.Charter()->Center(), center - width / 2, 1);
    int key = 'Z';
    adapter.OnDateKeyDown(key);
    // The handler takes the key by reference and overwrites it, so the caller goes on with 16
    // instead of the letter.
    EXPECT_EQ(key, 16);

    // The training effect: one point per log over five bands with their names.
    adapter.ShowTrainingEffect(true);
    TTrainingElement& levels = *adapter.Levels();
    EXPECT_TRUE(levels.Active());
    EXPECT_EQ(levels.Count(), 183);
    EXPECT_EQ(levels.LevelCount(), 5);
    std::string text;
    levels.LineLevelsMarkGetText(0, 1, text);
    EXPECT_EQ(text, "Minor training effect. ( 0 - 25 )");
    levels.LineLevelsMarkGetText(3, 1, text);
    EXPECT_EQ(text, "Highly improving training effect ( 100-150 )");
    EXPECT_EQ(levels.linePoints[0].levels.back().value, 225);   // 1.5 times the fourth level
    // Checks no value; it makes the chart paint once with the bands active.
    frame.ChartLogBook->replot();

    // Logs of another athlete mix the selection.
    rows[1].athleteId = 8;
    // The same chart is filled again, so the flag has to turn from false to true.
    adapter.FillChart(rows);
    EXPECT_TRUE(adapter.mixedAthletes);
}

} // namespace
} // namespace Vaskel
