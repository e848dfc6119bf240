// The main form with the training calendar: the Calendar view command shows
// a month of logs and planned sessions from the real database, the view
// entries and steps move it, a planned session is deleted after its
// question, and the calendar's selection reaches the rest of the window.
#include "Common/Db/ADOQuery.h"
#include "Common/SWToolkit/TDateTime.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Data/TrainingLog.h"
#include "Programs/Trevalo/Calendar/CalendarTree.h"
#include "Programs/Trevalo/Calendar/TfraCalendarMonth.h"
#include "Programs/Trevalo/Calendar/TfraCalendarPanel.h"
#include "Programs/Trevalo/Calendar/TfraCalendarStrategy.h"
#include "Programs/Trevalo/Calendar/TfraDay.h"
#include "Programs/Trevalo/Calendar/TfraTrainingCalendar.h"
#include "Programs/Trevalo/Calendar/TfraWeek.h"
#include "Programs/Trevalo/LogDetails/Model/LogViewEvents.h"
#include "Programs/Trevalo/Shell/MainFormCalendar.h"
#include "Programs/Trevalo/Shell/tests/MainFormFixture.h"

#include <QAction>
#include <QDateEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Vaskel;
using namespace Vaskel::Shell;
using SwToolkit::EncodeDate;

namespace {

struct HeardSelections {
    void OnRange(const ValueEvents::SelectionTimeRangeEvent& event) { ranges.push_back(event.Value()); }
    void OnItems(const Training::SelectedItemsEvent& event)
    {
        rows.clear();
        for (const UpperGridData& row : event.Value().rows)
            rows.push_back(row.itemId);
    }
    void OnLogs(const Training::SelectedLogsEvent& event) { logs = event.Value().logIds; }
    std::vector<ValueEvents::SelectionTimeRange> ranges;
    std::vector<int> rows;
    std::vector<int> logs;
    SwToolkit::TValueEventObserverProxy<HeardSelections, ValueEvents::SelectionTimeRangeEvent> a {this, &HeardSelections::OnRange};
    SwToolkit::TValueEventObserverProxy<HeardSelections, Training::SelectedItemsEvent> b {this, &HeardSelections::OnItems};
    SwToolkit::TValueEventObserverProxy<HeardSelections, Training::SelectedLogsEvent> c {this, &HeardSelections::OnLogs};
};

class MainFormCalendar : public Shell::Testing::MainFormFixture {
protected:
    static int StoreLog(int userId, const char* start)
    {
        Training::TrainingLog* log = Data().InstantiateLog(userId, userId, 6, start);
        log->GetLogName().SetValue("Hills");
        log->GetDuration().SetValue(1250);
        Data().CommitLog(log);
        return log->GetLogId().GetValue();
    }
    static int StorePlan(int userId, double date)
    {
        Data().Cnn.Execute("INSERT INTO Plan (name, Date, athleteId, ActivityID, coachId) VALUES (?, ?, ?, ?, ?)",
                           {std::string("Intervals"), date, userId, 0, userId});
        const int id = static_cast<int>(Data().Cnn.LastInsertRowId());
        Data().PlanTable.Requery();
        return id;
    }
    static std::vector<std::string> Rows(const QTreeWidget* tree)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            rows.push_back(tree->topLevelItem(i)->text(1).toStdString() + ":" + tree->topLevelItem(i)->text(3).toStdString());
        return rows;
    }
    Calendar::TfraTrainingCalendar& Frame() { return *form->CalendarHost()->Frame(); }
};

// The data tree behind the calendar keeps its delayed report of the user's
// items (the logs and the plan stored below change its items) to itself:
// only the calendar's selection reaches the window.
TEST_F(MainFormCalendar, CalendarViewShowsTheMonthAndTheSelectionReachesTheWindow)
{
    const int user = NewUser();
    AnswerLogin(user);
    ShowForm();
    ASSERT_FALSE(form->FirstShowPending());
    const int log = StoreLog(user, "2009-03-01 10:00:00.000");
    const int plan = StorePlan(user, EncodeDate(2009, 3, 3) + 0.5);

    form->VwCalendarView->trigger();
    EXPECT_TRUE(form->VwCalendarView->isChecked());
    EXPECT_TRUE(form->mnuWeekView->isEnabled());
    form->mnuMonthView->trigger();
    Frame().dxShowDate->setDate(QDate(2009, 3, 1));
    auto* march = static_cast<Calendar::TfraCalendarMonth*>(Frame().Strategy()->View(0));
    EXPECT_EQ(march->VisibleRows(), 6);   // 1 March 2009 is a Sunday
    const std::vector<std::string> firstRow = Rows(march->Row(0)->dxItems);
    ASSERT_EQ(firstRow.size(), 1u);
    EXPECT_EQ(firstRow[0].substr(firstRow[0].size() - 2), ":1");   // the log, once
    EXPECT_EQ(Rows(march->Row(1)->dxItems), (std::vector<std::string> {"Intervals:1"}));
    EXPECT_TRUE(form->mnuMonthView->isChecked());

    // Two periods from the View menu; the menu's captions follow the view.
    form->muTwoDays->trigger();
    EXPECT_EQ(Frame().Strategy()->ViewCount(), 2);
    EXPECT_EQ(form->muTwoDays->text(), "Two Months");
    EXPECT_TRUE(form->muTwoDays->isChecked());

    // The week of the plan: a click on its day selects that day alone.
    form->mnuWeekView->trigger();
    Frame().dxShowDate->setDate(QDate(2009, 3, 3));
    auto* week = static_cast<Calendar::TfraWeek*>(Frame().Strategy()->View(0));
    HeardSelections heard;
    QTest::mousePress(week->DayCell(1)->pnlDate, Qt::LeftButton);
    ASSERT_EQ(heard.ranges.size(), 2u);   // a planned session alone: again with the plan flag
    EXPECT_FALSE(heard.ranges[0].rebuild);
    EXPECT_TRUE(heard.ranges[1].rebuild);
    EXPECT_EQ(heard.ranges[0].from, EncodeDate(2009, 3, 3));
    EXPECT_EQ(heard.rows, (std::vector<int> {plan}));

    // A step back and a click on the log's row: the log is selected.
    QTest::mouseClick(Frame().btnPrev, Qt::LeftButton);
    QTreeWidget* sunday = week->DayCell(6)->m_dayTree;
    ASSERT_EQ(sunday->topLevelItemCount(), 1);
    heard.logs.clear();
    QTest::mouseClick(sunday->viewport(), Qt::LeftButton, {}, sunday->visualItemRect(sunday->topLevelItem(0)).center());
    // The click moved the focus: the row is reported after the pause.
    EXPECT_TRUE(ProcessEventsUntil([&] { return !heard.logs.empty(); }));
    EXPECT_EQ(heard.logs, (std::vector<int> {log}));
    EXPECT_EQ(heard.rows, (std::vector<int> {log}));

    // Back to the tree: the calendar goes behind it.
    QTest::mouseClick(Frame().btnGoTreeMode, Qt::LeftButton);
    EXPECT_TRUE(form->VwTreeView->isChecked());
}

TEST_F(MainFormCalendar, APlannedSessionIsDeletedAfterItsQuestion)
{
    const int user = NewUser();
    AnswerLogin(user);
    ShowForm();
    ASSERT_FALSE(form->FirstShowPending());
    StorePlan(user, EncodeDate(2009, 3, 3) + 0.5);
    form->VwCalendarView->trigger();
    form->mnuDayView->trigger();
    Frame().dxShowDate->setDate(QDate(2009, 3, 3));
    Frame().Strategy()->SelectShownRange();
    ASSERT_EQ(Frame().Calendar()->Selected().size(), 1u);

    const auto previous = Ui::TForm::SetShowModalHook([](Ui::TForm& shown) {
        if (auto* yes = shown.findChild<QPushButton*>("btnYes"))
            yes->click();
    });
    Frame().plpDelete->trigger();
    Ui::TForm::SetShowModalHook(previous);
    Db::TADOQuery count(&Data().Cnn);
    count.SetSQL("SELECT count(*) FROM Plan WHERE coachId = ?");
    count.Parameters().Add(user);
    count.Open();
    EXPECT_EQ(count.Fields(0).AsInteger(), 0);
    EXPECT_TRUE(Frame().Calendar()->Items().empty());
}

} // namespace
