/*
 * Checks which items the day, week, month and year views show, how they are laid out and how they
 * select. Most tests store rows, load the calendar, build a strategy for a mode and a date, and
 * compare the trees in its cells with expected texts. The month and week layout tests build one
 * view directly, with a holder of their own. The selection tests send mouse events or move the
 * current row, then read the holder, the recorder or the calendar's selection. Expected positions
 * follow from the fixed sizes the tests give the widgets.
 */
#include "Programs/Trevalo/Calendar/TfraCalendarMonth.h"
#include "Programs/Trevalo/Calendar/TfraCalendarPanel.h"
#include "Programs/Trevalo/Calendar/TfraCalendarStrategy.h"
#include "Programs/Trevalo/Calendar/TfraCalendarYear.h"
#include "Programs/Trevalo/Calendar/TfraDay.h"
#include "Programs/Trevalo/Calendar/TfraWeek.h"

#include "Programs/Trevalo/Calendar/CalendarTree.h"
#include "Programs/Trevalo/Calendar/Model/CalendarPeriods.h"
#include "Programs/Trevalo/Calendar/tests/CalendarViewFixture.h"

#include <QLabel>
#include <QTreeWidgetItemIterator>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Vaskel::Calendar {
namespace {

using SwToolkit::EncodeDate;
using SwToolkit::EncodeTime;
using Testing::Picked;
using ::testing::ElementsAre;
using Strings = std::vector<std::string>;

class CalendarViewsTest : public Testing::CalendarViewFixture {
protected:
    // Sizes the strategy before setting the count, so the expected widths derive from 1200, and
    // shows it at the end because isVisible is false for children of a window that is not shown.
    std::unique_ptr<TfraCalendarStrategy> Strategy(CalendarViewMode mode, double date, int count)
    {
        auto strategy = MakeCalendarStrategy(mode, m_calendar.get(), date);
        strategy->resize(1200, 700);
        strategy->SetViewCount(count);
        strategy->show();
        return strategy;
    }
    // The cast is unchecked, so this fits only strategies made with view_day.
    static TfraDay* Day(TfraCalendarStrategy& strategy, int view) { return static_cast<TfraDay*>(strategy.View(view)); }
};

// Central European time with its daylight-saving rule, for the life of the object.
class CentralEuropeanTime {
public:
    // The rule reads: one hour ahead of UTC, summer time from the last Sunday in March at 02:00,
    // the default hour, to the last Sunday in October at 03:00.
    CentralEuropeanTime() { Set("CET-1CEST,M3.5.0,M10.5.0/3"); }
    // Leaves the process on UTC, whatever zone was set before.
    ~CentralEuropeanTime() { Set("UTC0"); }

private:
    static void Set(const char* zone)
    {
        setenv("TZ", zone, 1);
        // Makes the C library read TZ again; changing the variable alone need not affect later
        // conversions.
        tzset();
    }
};

TEST_F(CalendarViewsTest, MonthViewsSumLogsAndPlansPerWeekRowInFourPeriods)
{
    Log(3, "Run", EncodeDate(2026, 3, 3) + 10 / 24.0);
    Log(5, "Run", EncodeDate(2026, 3, 4) + 10 / 24.0);
    Log(3, "Run", EncodeDate(2026, 3, 5) + 10 / 24.0);
    // The plan lands in the same week row and under the same name as the logs, but is counted as
    // kind 9.
    PlanAt("Run", EncodeDate(2026, 3, 6) + 9 / 24.0);
    Log(3, "Swim", EncodeDate(2026, 4, 14) + 8 / 24.0);
    // The last second of the last period, which checks that a row's end is inclusive.
    Log(3, "Swim", EncodeDate(2026, 6, 30) + EncodeTime(23, 59, 59, 0));
    Load();

    // A date in the middle of March still gives the whole of March as view 0, so view 3 is June.
    auto strategy = Strategy(view_month, EncodeDate(2026, 3, 17), 4);
    auto* march = static_cast<TfraCalendarMonth*>(strategy->View(0));
    auto* april = static_cast<TfraCalendarMonth*>(strategy->View(1));
    auto* june = static_cast<TfraCalendarMonth*>(strategy->View(3));
    EXPECT_EQ(march->VisibleRows(), 6);   // 1 March 2026 is a Sunday
    // Row 0 holds only Sunday 1 March, so row 1 covers 2 to 8 March: two logs of kind 3, one of
    // kind 5 and the plan.
    EXPECT_THAT(SumRows(march->Row(1)->dxItems), ElementsAre("Run|3:2|5:1|9:1"));
    EXPECT_THAT(SumRows(march->Row(0)->dxItems), ElementsAre());
    // April 2026 starts on a Wednesday, so its rows begin on the 1st, 6th and 13th, and the 14th
    // falls in row 2.
    EXPECT_THAT(SumRows(april->Row(2)->dxItems), ElementsAre("Swim|3:1"));
    EXPECT_THAT(SumRows(june->Row(4)->dxItems), ElementsAre("Swim|3:1"));
    EXPECT_TRUE(june->isVisible());

    // Fewer periods hide the later months; the rows keep their contents.
    strategy->SetViewCount(2);
    EXPECT_FALSE(strategy->Panels[2]->isVisible());
    EXPECT_FALSE(strategy->Bevels[1]->isVisible());
    // Two periods share the width of 1200, which gives 600 each.
    EXPECT_EQ(strategy->Panels[0]->width(), 600);
    EXPECT_THAT(SumRows(march->Row(1)->dxItems), ElementsAre("Run|3:2|5:1|9:1"));
}

TEST_F(CalendarViewsTest, MonthRowsFollowTheWeeksOfTheMonth)
{
    // The month is never shown here, so the test asks isVisibleTo(&month), which tells whether a
    // child would appear if the month did.
    TCalendarViewHolder holder;
    TfraCalendarMonth month(nullptr, m_calendar.get(), &holder);
    month.resize(300, 515);
    month.SetMonth(EncodeDate(2008, 3, 10));
    // The rows are 1 to 2, 3 to 9, 10 to 16, 17 to 23, 24 to 30 and 31 March.
    ASSERT_EQ(month.VisibleRows(), 6);
    // 1 March 2008 is a Saturday: the first row began in February.
    EXPECT_TRUE(month.Row(0)->imgStart->isVisibleTo(&month));
    // The start is clipped to the month although the week began on 25 February; imgStart marks
    // that cut.
    EXPECT_EQ(month.Row(0)->StartDate(), EncodeDate(2008, 3, 1));
    // Compared as whole seconds, because day fractions that reach 23:59:59 by different sums can
    // differ in their last bits.
    EXPECT_EQ(DateTimeToTimeT(month.Row(0)->EndDate()), DateTimeToTimeT(EncodeDate(2008, 3, 2) + EncodeTime(23, 59, 59, 0)));
    EXPECT_EQ(month.Row(1)->StartDate(), EncodeDate(2008, 3, 3));
    EXPECT_FALSE(month.Row(1)->imgStart->isVisibleTo(&month));
    // The last row is cut at the month's end and goes on in April.
    EXPECT_EQ(month.Row(5)->StartDate(), EncodeDate(2008, 3, 31));
    EXPECT_TRUE(month.Row(5)->imgEnd->isVisibleTo(&month));
    EXPECT_EQ(DateTimeToTimeT(month.Row(5)->EndDate()), DateTimeToTimeT(EncodeDate(2008, 3, 31) + EncodeTime(23, 59, 59, 0)));
    EXPECT_EQ(month.Row(1)->lblWeek->text(), "10");

    // February 2010 starts on a Monday and has four weeks.
    month.SetMonth(EncodeDate(2010, 2, 1));
    EXPECT_EQ(month.VisibleRows(), 4);
    EXPECT_FALSE(month.Row(4)->isVisibleTo(&month));
    EXPECT_FALSE(month.Row(5)->isVisibleTo(&month));
    const int title = month.lblMonth->height();
    EXPECT_EQ(month.Row(0)->y(), title);
    // The visible rows share the height below the title by integer division, with one pixel
    // between them. With a title 15 high, each row would be 125 high and the second would start at
    // 141.
    EXPECT_EQ(month.Row(0)->height(), (515 - title) / 4);
    EXPECT_EQ(month.Row(1)->y(), title + (515 - title) / 4 + 1);
}

TEST_F(CalendarViewsTest, WeekViewListsEachItemOfTheDay)
{
    Log(3, "Run", EncodeDate(2007, 12, 31) + 7 / 24.0);
    Log(3, "Run", EncodeDate(2007, 12, 31) + 18 / 24.0);
    PlanAt("Intervals", EncodeDate(2008, 1, 6) + 9 / 24.0);
    Load();

    TCalendarViewHolder holder;
    TfraWeek week(nullptr, m_calendar.get(), &holder);
    week.resize(300, 600);
    week.show();
    // 1 January 2008 is a Tuesday, so the week goes back to Monday 31 December 2007 and still
    // counts as week 1.
    week.SetWeek(EncodeDate(2008, 1, 1));
    PublishEvent<OnSetDayEvent>(OnSetDayData {});   // the strategy asks for the items
    EXPECT_EQ(week.lblWeek->text(), "Week 1");
    EXPECT_EQ(week.WeekStart(), EncodeDate(2007, 12, 31));
    // Two logs with the same name stay two rows here; the month and year views would sum them into
    // one.
    EXPECT_THAT(Names(week.DayCell(0)->m_dayTree), ElementsAre("Run", "Run"));
    EXPECT_THAT(Names(week.DayCell(6)->m_dayTree), ElementsAre("Intervals"));
    EXPECT_EQ(week.DayCell(6)->m_dayTree->topLevelItem(0)->text(2), "Anna");
    // Three columns of 100 at 0, 101 and 202; Sunday across the width.
    EXPECT_EQ(week.pnlMid->x(), 101);
    EXPECT_EQ(week.pnlRight->x(), 202);
    EXPECT_EQ(week.pnlTop->height(), 400);
    // The upper part of 400 holds two rows of 200 with a pixel between them, so a cell in the
    // lower row starts at 201.
    EXPECT_EQ(week.DayCell(3)->y(), 201);
    EXPECT_EQ(week.DayCell(6)->width(), 300);
}

TEST_F(CalendarViewsTest, YearViewsCountKindsInChildRows)
{
    Log(3, "Run", EncodeDate(2008, 3, 3));
    Log(5, "Run", EncodeDate(2008, 3, 10));
    // The last second of March has to count for March and leave the April cell empty.
    Log(3, "Run", EncodeDate(2008, 3, 31) + EncodeTime(23, 59, 59, 0));
    Log(3, "Run", EncodeDate(2009, 4, 1));
    Load();

    auto strategy = Strategy(view_year, EncodeDate(2008, 8, 15), 4);
    auto* year = static_cast<TfraCalendarYear*>(strategy->View(0));
    EXPECT_EQ(year->lblYear->text(), "Year 2008");
    // 2008 is a leap year, so the February cell ends on the 29th.
    EXPECT_EQ(DateTimeToTimeT(year->MonthCell(1)->EndDate()),
              DateTimeToTimeT(EncodeDate(2008, 2, 29) + EncodeTime(23, 59, 59, 0)));
    // The first kind stands in the row with the name, and the second goes into a child row without
    // one. The month view would put both side by side in one row.
    EXPECT_THAT(SumRows(year->MonthCell(2)->dxItems), ElementsAre("Run|3:2", "  |5:1"));
    EXPECT_THAT(SumRows(year->MonthCell(3)->dxItems), ElementsAre());
    auto* next = static_cast<TfraCalendarYear*>(strategy->View(1));
    EXPECT_THAT(SumRows(next->MonthCell(3)->dxItems), ElementsAre("Run|3:1"));
    EXPECT_EQ(next->MonthCell(0)->parentWidget(), next->panWinter);
    // December belongs to panAutumn, not to the panWinter that holds January.
    EXPECT_EQ(next->MonthCell(11)->parentWidget(), next->panAutumn);
}

TEST_F(CalendarViewsTest, DaysKeepTheirItemsAcrossADaylightSavingChange)
{
    // Set before the rows are loaded and kept until the test ends, so that loading and both
    // strategies convert times under the same rule.
    CentralEuropeanTime zone;
    // Clocks went forward at 02:00 on 30 March 2008.
    Log(3, "Saturday late", EncodeDate(2008, 3, 29) + EncodeTime(23, 59, 59, 0));
    // This Sunday has only 23 hours. Adding 24 hours to its midnight would reach 01:00 on Monday,
    // and "Monday early" would then be listed under Sunday.
    Log(3, "Sunday early", EncodeDate(2008, 3, 30));
    Log(3, "Sunday late", EncodeDate(2008, 3, 30) + EncodeTime(23, 59, 59, 0));
    Log(3, "Monday early", EncodeDate(2008, 3, 31));
    Load();

    // Starts at noon to show that the views count from the day and not from the hour: the late
    // Saturday log and the Sunday midnight log still fall in views 0 and 1.
    auto days = Strategy(view_day, EncodeDate(2008, 3, 29) + 0.5, 4);
    EXPECT_THAT(Names(Day(*days, 0)->m_dayTree), ElementsAre("Saturday late"));
    EXPECT_THAT(Names(Day(*days, 1)->m_dayTree), ElementsAre("Sunday early", "Sunday late"));
    EXPECT_THAT(Names(Day(*days, 2)->m_dayTree), ElementsAre("Monday early"));
    EXPECT_THAT(Names(Day(*days, 3)->m_dayTree), ElementsAre());

    // 26 March is a Wednesday, so the first week runs from the 24th to the 30th and the second
    // starts on Monday the 31st.
    auto week = Strategy(view_week, EncodeDate(2008, 3, 26), 2);
    auto* first = static_cast<TfraWeek*>(week->View(0));
    EXPECT_THAT(Names(first->DayCell(6)->m_dayTree), ElementsAre("Sunday early", "Sunday late"));
    EXPECT_THAT(Names(static_cast<TfraWeek*>(week->View(1))->DayCell(0)->m_dayTree), ElementsAre("Monday early"));
}

TEST_F(CalendarViewsTest, EachStrategyAnnouncesItsViewOnce)
{
    for (CalendarViewMode mode : {view_day, view_week, view_month, view_year}) {
        // Created before the strategy, because the announcement is published while the strategy is
        // being made.
        Testing::CellRecorder recorder;
        auto strategy = MakeCalendarStrategy(mode, m_calendar.get(), EncodeDate(2008, 3, 17));
        ASSERT_EQ(recorder.Views.size(), 1u) << mode;
        EXPECT_EQ(recorder.Views[0].calendarMode, mode);
        EXPECT_TRUE(recorder.Views[0].calendarShown);
        EXPECT_FALSE(recorder.Views[0].fromMainForm);
    }
    // The captions are shared, so after the loop they are those of view_year, the last mode in the
    // list.
    EXPECT_EQ(CommonModels::Instance().ViewCountCaptions[0].GetValue(), "One Year");
    EXPECT_EQ(CommonModels::Instance().ViewCountCaptions[3].GetValue(), "Four Years");
}

TEST_F(CalendarViewsTest, DayViewsJoinTheSelectionOnceWhateverTheCountChanges)
{
    auto strategy = Strategy(view_day, EncodeDate(2008, 3, 10), 1);
    // One day alone is not selected as a cell.
    QTest::mousePress(Day(*strategy, 0)->pnlDate, Qt::LeftButton);
    EXPECT_EQ(strategy->Holder().SelectedCount(), 0);

    // Growing step by step gives the first days several chances to join the selection; a day that
    // joined twice would push the count below past 3.
    strategy->SetViewCount(2);
    strategy->SetViewCount(3);
    strategy->SetViewCount(4);
    // The model holds a zero-based choice, so four views are stored as 3.
    EXPECT_EQ(CommonModels::Instance().ViewCountModel.GetValue(), 3);
    QTest::mousePress(Day(*strategy, 0)->pnlDate, Qt::LeftButton);
    // Shift extends the selection from day 0 to day 2 and takes in day 1 between them.
    QTest::mousePress(Day(*strategy, 2)->pnlDate, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(strategy->Holder().SelectedCount(), 3);
    EXPECT_TRUE(Day(*strategy, 1)->IsSelected());
    EXPECT_FALSE(Day(*strategy, 3)->IsSelected());
}

TEST_F(CalendarViewsTest, TheReleaseEndingADoubleClickSelectsNothing)
{
    const int id = Log(3, "Run", EncodeDate(2008, 3, 10) + 0.5);
    Load();
    auto strategy = Strategy(view_day, EncodeDate(2008, 3, 10), 1);
    TfraDay* day = Day(*strategy, 0);
    QWidget* viewport = day->m_dayTree->viewport();
    // A point in the viewport's coordinates, as the mouse events go to the viewport and not to the
    // tree itself.
    const QPoint row = day->m_dayTree->visualItemRect(day->m_dayTree->topLevelItem(0)).center();

    Testing::CellRecorder recorder;
    // Called directly in place of a real double click, so the release that follows is the one to
    // be ignored.
    day->CellDblClick();
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, row);
    EXPECT_TRUE(recorder.Items.empty());
    // Only one release is swallowed; the next one on the same row selects as usual.
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, row);
    ASSERT_EQ(recorder.Items.size(), 1u);
    EXPECT_EQ(recorder.Items[0].ID, id);
}

TEST_F(CalendarViewsTest, KeyboardMovesAreReportedOnceAfterThePause)
{
    Log(3, "First", EncodeDate(2008, 3, 10) + 0.25);
    const int second = Log(3, "Second", EncodeDate(2008, 3, 10) + 0.5);
    Load();
    auto strategy = Strategy(view_day, EncodeDate(2008, 3, 10), 1);
    TfraDay* day = Day(*strategy, 0);
    Testing::ManualTimer* timer = m_timers[0];   // the first day's

    Testing::CellRecorder recorder;
    // Changing the current row without a mouse event stands for the arrow keys.
    day->m_dayTree->setCurrentItem(day->m_dayTree->topLevelItem(0));
    day->m_dayTree->setCurrentItem(day->m_dayTree->topLevelItem(1));
    // Both moves happen before the timer is fired, so the first must leave no trace in the
    // recorder.
    EXPECT_TRUE(timer->IsActive());
    EXPECT_TRUE(recorder.Items.empty());
    // A release within the pause selects nothing by itself.
    QTest::mouseRelease(day->m_dayTree->viewport(), Qt::LeftButton, {},
                        day->m_dayTree->visualItemRect(day->m_dayTree->topLevelItem(0)).center());
    EXPECT_TRUE(recorder.Items.empty());
    timer->Fire();
    EXPECT_THAT(recorder.Items, ElementsAre(Picked {second, false, true}));
    // Fire does not clear the flag, so this shows that the cell's own tick stopped the timer.
    EXPECT_FALSE(timer->IsActive());
    // The calendar's selection must agree with the event: just the second log.
    ASSERT_EQ(m_calendar->Selected().size(), 1u);
    EXPECT_EQ(m_calendar->Selected()[0]->ID, second);
}

} // namespace
} // namespace Vaskel::Calendar
