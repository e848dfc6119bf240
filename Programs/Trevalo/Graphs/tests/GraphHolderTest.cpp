/*
 * Drives a real graph holder from outside and reads back its buttons, its events and its chart. In
 * the first fixture Store writes a log to the test folder, Select publishes its id as the
 * selection, the holder reacts, and Pressed tells which series buttons are down. The second
 * fixture feeds ready-made rows straight to the log book chart. Event publishers and the common
 * grid mode are reached through static access, so they are shared beyond one test's objects. The
 * holder has to be destroyed before the log folder, because it saves its settings there on the way
 * out.
 */
#include "Programs/Trevalo/Graphs/GraphHolderFrame.h"
#include "Programs/Trevalo/Graphs/LogBookAdapter.h"
#include "Programs/Trevalo/Graphs/TLogBookCharter.h"
#include "Programs/Trevalo/Graphs/TLogBookElement.h"
#include "Programs/Trevalo/Graphs/tests/LogBookChartCheck.h"

#include "Common/SWToolkit/IniFile.h"
#include "Data/LogManager.h"
#include "Programs/Trevalo/Common/ZkCommonModels.h"
#include "Data/TrainingLog.h"
#include "Data/tests/StoredLogs.h"
#include "Programs/Trevalo/LogLists/Model/LogListEvents.h"
#include "Programs/Trevalo/LogLists/TfraLogBook.h"
#include "Programs/Trevalo/LogLists/TfraTreeGrid.h"
#include "Common/SWToolkit/TDateTime.h"

#include <qcustomplot.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QRegularExpression>

#include <QGroupBox>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace Vaskel::Training {
namespace {

// Collects the flag of each event in order of arrival, so one comparison checks both how many came
// and in what sequence.
struct ButtonsHeard {
    void On(const ValueEvents::ShowBottomGridButtonsEvent& event) { flags.push_back(event.Value().flag); }
    std::vector<int> flags;
    // Declared after flags, so the vector exists before an event can arrive and outlives the
    // observer. It keeps this, so the object must stay where it was built.
    SwToolkit::TValueEventObserverProxy<ButtonsHeard, ValueEvents::ShowBottomGridButtonsEvent> observer{
        this, &ButtonsHeard::On};
};

class GraphHolderTest : public ::testing::Test {
protected:
    GraphHolderTest() : holder(std::make_unique<TfraGraphHolder>(nullptr, logs.Folder() / "Trevalix.ini"))
    {
        holder->resize(1000, 600);
    }

    // Writes a log and returns its id. The duration of 3 is set before fill runs, so it matches
    // the three samples used below and fill may still override it.
    int Store(const std::function<void(TrainingLog&)>& fill)
    {
        return logs.Store([&](TrainingLog& log) {
            log.GetDuration().SetValue(3);
            fill(log);
        });
    }

    // The tests read the holder right after this call, so they rely on the selection being handled
    // before Notify returns.
    static void Select(std::vector<int> ids)
    {
        SelectedLogsEvent::Instance();
        SelectedLogsEvent::Publisher().Notify(SelectedLogsEvent(SelectedLogs{std::move(ids)}));
    }

    // Gives the indexes of the pressed buttons in ascending order, so expected lists must be
    // written in ascending order too.
    std::vector<int> Pressed() const
    {
        std::vector<int> kinds;
        for (std::size_t kind = 0; kind < holder->seriesButtons.size(); ++kind)
            if (holder->seriesButtons[kind]->isChecked())
                kinds.push_back(int(kind));
        return kinds;
    }

    // Must stay ahead of holder: the folder is needed to build the holder, and members are
    // destroyed in reverse order, so it is still there when the holder saves its columns.
    Testing::StoredLogs logs;
    std::unique_ptr<TfraGraphHolder> holder;
};

TEST_F(GraphHolderTest, SeriesButtonsFollowTheDataOfTheDrawing)
{
    struct Case {
        const char* what;
        std::function<void(TrainingLog&)> fill;
        std::vector<int> pressed;
        std::vector<bool> radios;   // Duration, Date, Distance enabled
    };
    const std::vector<Case> cases = {
        {"HR only", [](TrainingLog& log) { log.GetHrSamples().SetValue({100, 110, 120}); }, {0}, {true, true, false}},
        {"HR and speed",
         [](TrainingLog& log) {
             log.GetHrSamples().SetValue({100, 110, 120});
             // Speed without distance samples is already enough for the Distance radio to be
             // enabled.
             log.GetSpeedSamples().SetValue({2.0, 2.5, 3.0});
         },
         {0, 7}, {true, true, true}},
        {"HR, EPOC, ventilation and VO2",
         [](TrainingLog& log) {
             log.GetHrSamples().SetValue({100, 110, 120});
             log.GetEffortSamples().SetValue({1, 2, 3});
             log.GetVentilationSamples().SetValue({30, 40, 50});
             log.GetVo2Samples().SetValue({20, 25, 30});
         },
         {0, 1}, {true, true, false}},
        {"marks only",
         [](TrainingLog& log) {
             // The lap lies at 2, inside the duration of 3 that Store sets, so the log has a mark
             // but no samples.
             Training::k7LapData lap;
             lap.SplitTime = 2;
             log.GetLaps().SetValue({lap});
         },
         {}, {false, false, false}},
    };
    // One holder goes through all the cases, so each starts from the buttons the case before left,
    // and a state carried over would show up here. The marks-only case must stay last, because the
    // check after the loop reads what it leaves.
    for (const Case& c : cases) {
        Select({Store(c.fill)});
        EXPECT_EQ(Pressed(), c.pressed) << c.what;
        EXPECT_EQ((std::vector<bool>{holder->rbnTime->isEnabled(), holder->rbnDate->isEnabled(),
                                     holder->rbnDistance->isEnabled()}),
                  c.radios)
            << c.what;
        // Duration stays the checked radio even for marks only, where all three radios are
        // disabled.
        EXPECT_TRUE(holder->rbnTime->isChecked()) << c.what;
        EXPECT_EQ(holder->GraphView().GetAxisMode(), GraphViewAdapter::Duration) << c.what;
    }
    // Marks without series: the marks button is released and off.
    EXPECT_FALSE(holder->btnSplitTime->isEnabled());
    // Of four kinds with data, the other two stay enabled but released.
    Select({Store(cases[2].fill)});
    EXPECT_TRUE(holder->seriesButtons[2]->isEnabled());
    EXPECT_FALSE(holder->seriesButtons[2]->isChecked());
}

TEST_F(GraphHolderTest, DistanceTakesTheBeatsOffAndTheViewsTellTheBottomList)
{
    Select({Store([](TrainingLog& log) {
        log.GetHrSamples().SetValue({100, 110, 120});
        log.GetSpeedSamples().SetValue({2.0, 2.5, 3.0});
        log.GetDistanceSamples().SetValue({0, 2.5, 5.5});
        log.GetCorrectedSamples().SetValue({800, 810});
    })});
    // setChecked emits no clicked signal, so the handler is called by hand. The radios below use
    // click(), which does emit it.
    holder->btnIbi->setChecked(true);
    holder->OnChangeSeriesVisibility();
    holder->rbnDistance->click();
    EXPECT_FALSE(holder->btnIbi->isChecked());
    EXPECT_FALSE(holder->btnIbi->isEnabled());
    // Area 11 holds the beat intervals, so the series has to leave the chart as well as the button
    // being released.
    EXPECT_FALSE(holder->GraphView().Area(11)->IsVisible());
    holder->rbnTime->click();
    EXPECT_TRUE(holder->btnIbi->isEnabled());
    // Going back to Duration makes the beats available again but does not press the button; the
    // earlier choice is not restored.
    EXPECT_FALSE(holder->btnIbi->isChecked());

    // Created only now, so the list holds just the three view changes that follow: 0 for the log
    // book, 0 for the grid, 1 for the graph.
    ButtonsHeard heard;
    holder->btnLogBook->click();
    EXPECT_EQ(holder->pagViewControl->currentWidget(), holder->tabTrainingFollowUp);
    holder->bntGrid->click();
    // The holder is never shown in this test, so isVisible() would be false throughout;
    // isVisibleTo asks whether the panel would appear if the holder did.
    EXPECT_TRUE(holder->pnlGridButtons->isVisibleTo(holder.get()));
    holder->btnGraph->click();
    EXPECT_FALSE(holder->pnlGridButtons->isVisibleTo(holder.get()));
    EXPECT_EQ(heard.flags, (std::vector<int>{0, 0, 1}));

    // Zoom and move only on the compare page; moves stop at the saved range.
    QCPAxis* axis = holder->ExerciseDataChart->BottomAxis();
    // The zoom shrinks 6000 to 5000, which leaves 1000 to move through. The repeated clicks run
    // into the ends, so lower stops at 0 and upper at 6000.
    axis->setRange(0, 6000);
    holder->btnZoomIn->click();
    EXPECT_NEAR(axis->range().size(), 5000, 1e-6);
    holder->btnLeft->click();
    holder->btnLeft->click();
    EXPECT_EQ(axis->range().lower, 0);
    holder->btnRight->click();
    holder->btnRight->click();
    holder->btnRight->click();
    EXPECT_EQ(axis->range().upper, 6000);
    axis->setRange(0, 600);   // no more than 1.1 increments: no zoom
    holder->btnZoomIn->click();
    EXPECT_EQ(axis->range().size(), 600);
}

TEST_F(GraphHolderTest, GridButtonsWriteTheGridModeAndTheColumnsAreSavedOnClose)
{
    // One click has to reach both the shared model, as mode 1, and the tree grid, as the weekly
    // period.
    holder->btnGridWeek->click();
    EXPECT_EQ(ZkTools::CommonModels::Instance().GridMode().GetValue(), 1);
    EXPECT_EQ(holder->fraTreeGrid1->periodMode, ZkTools::pmWeekly);
    ValueEvents::ChangeMainMenuVisibilityEvent::Instance();
    // Here the mode changes through an event instead of a click: it goes from 1 to 4, and the
    // button has to follow.
    ValueEvents::ChangeMainMenuVisibilityEvent::Publisher().Notify(
        ValueEvents::ChangeMainMenuVisibilityEvent(ValueEvents::ChangeMainMenuVisibility{false, -1, true}));
    EXPECT_TRUE(holder->btnGridOneBand->isChecked());
    EXPECT_EQ(ZkTools::CommonModels::Instance().GridMode().GetValue(), 4);

    holder->fraTreeGrid1->visibleColumns = {2, 9, 11};
    QCustomPlot* chart = nullptr;
    ValueEvents::GetChartPointerEvent::Instance();
    // The event carries the address of a local pointer, and the holder answers by writing its
    // chart there. Starting from null proves that somebody wrote.
    ValueEvents::GetChartPointerEvent::Publisher().Notify(
        ValueEvents::GetChartPointerEvent(ValueEvents::GetChartPointer{&chart}));
    EXPECT_EQ(chart, holder->ExerciseDataChart);
    // Destroying the holder is what writes the columns, joined by commas, so this has to come
    // before the ini file is read.
    holder.reset();
    EXPECT_EQ(SwToolkit::TIniFile(logs.Folder() / "Trevalix.ini").ReadString("Settings", "VisibleAnalyzeColumns", ""),
              "2,9,11");
    // Gone: nothing reaches it any more.
    chart = nullptr;
    ValueEvents::GetChartPointerEvent::Publisher().Notify(
        ValueEvents::GetChartPointerEvent(ValueEvents::GetChartPointer{&chart}));
    EXPECT_EQ(chart, nullptr);
    // No expectation follows these events: the test passes if publishing them returns normally
    // with the holder gone.
    Select({});
    ValueEvents::ShowLogEvent::Instance();
    ValueEvents::ShowLogEvent::Publisher().Notify(ValueEvents::ShowLogEvent(ValueEvents::ShowLog{1}));
    ValueEvents::MultiselectedItemsEvent::Instance();
    ValueEvents::MultiselectedItemsEvent::Publisher().Notify(
        ValueEvents::MultiselectedItemsEvent(ValueEvents::MultiselectedItems{2, {1, 2}}));
}

// The Duration/Distance box under the log book redraws the chart with the
// very next turn of the event loop (no timer waited for), both ways and
// again, in the tree's view and in the calendar's: the bars, the running
// total and the labels of both value axes are in the value chosen. Three
// logs: 1 h and 12.5 km, 30 min and 8 km, 1 h 15 min and 21.1 km, so
// 2 h 45 min and 41600 m in all.
class GraphHolderLogBookTest : public LogBookCheck::InCLocaleAndMetres {
protected:
    Testing::StoredLogs logs;
};

TEST_F(GraphHolderLogBookTest, TheValueBoxRedrawsTheChartAtOnceBothWays)
{
    // A local, so it is destroyed before the fixture's log folder.
    TfraGraphHolder holder(nullptr, logs.Folder() / "Trevalix.ini");
    holder.resize(900, 500);
    holder.show();
    holder.btnLogBookClick();
    std::vector<UpperGridData> rows;
    const double durations[] = {3600, 1800, 4500};
    const double distances[] = {12500, 8000, 21100};
    for (int i = 0; i < 3; ++i) {
        UpperGridData row;
        row.itemId = 10 + i;
        row.itemType = 3;
        row.athleteId = 1;
        row.name = "Log " + std::to_string(i);
        // Dates count in days, so 0.4 is 09:36. The logs fall on the 1st, 4th and 7th, which gives
        // each its own day and keeps them in time order.
        row.start = SwToolkit::EncodeDate(2026, 12, 1 + 3 * i) + 0.4;
        row.duration = durations[i];
        row.distance = distances[i];
        rows.push_back(row);
    }
    // This array and the two below are indexed by the box's entry, 0 for duration and 1 for
    // distance. A duration label looks like 02:45:00,0 and a distance label like 12500 m.
    const QRegularExpression forms[] = {QRegularExpression(QStringLiteral("^\\d\\d+:\\d\\d:\\d\\d,\\d$")),
                                        QRegularExpression(QStringLiteral("^\\d+(\\.\\d+)? m$"))};
    const double totals[] = {9900, 41600};
    const double lastBars[] = {4500, 21100};
    QCustomPlot& chart = *holder.fraLogBook1->ChartLogBook;
    for (bool calendar : {false, true}) {
        SCOPED_TRACE(calendar ? "calendar" : "tree");
        LogBookCheck::ShowCalendar(calendar);
        // Each view starts from duration, so the first kind below, 1, is a real change. The box
        // signals only when its index changes, which is also why the kinds alternate.
        holder.cmbLogBookType_Tree->setCurrentIndex(0);
        holder.LogBook().FillChart(rows);
        LogBookCheck::Settle(chart);
        for (int kind : {1, 0, 1, 0}) {
            SCOPED_TRACE(kind);
            holder.cmbLogBookType_Tree->setCurrentIndex(kind);
            QCoreApplication::processEvents();
            // Charter and element are fetched again in each round, so the checks don't depend on
            // either surviving a redraw.
            TLogBookCharter& charter = *holder.LogBook().Charter();
            for (QCPAxis* axis : {charter.barAxis, charter.cumulativeAxis}) {
                int labels = 0;
                for (const QString& label : axis->tickVectorLabels()) {
                    if (label.isEmpty())
                        continue;
                    ++labels;
                    EXPECT_TRUE(forms[kind].match(label).hasMatch()) << label.toStdString();
                }
                // Empty labels are skipped above, so without this check an axis with no text at
                // all would pass.
                EXPECT_GE(labels, 2);
            }
            const TLogBookElement& element = *holder.LogBook().Element();
            const QCPGraph& total = *element.Cumulative();
            // Stops the test here, because the next line reads the third point, whose value is the
            // sum of all three logs.
            ASSERT_EQ(total.dataCount(), 3);
            EXPECT_EQ(total.data()->at(2)->value, totals[kind]);
            // The axis reaches the total it shows.
            EXPECT_GE(charter.cumulativeAxis->range().upper, totals[kind]);
            // Catches an axis left in the other value's scale: 41600 is above 2 x 9900 = 19800,
            // and 9900 falls short of 41600.
            EXPECT_LT(charter.cumulativeAxis->range().upper, 2 * totals[kind]);
            const QCPBars& bars = *element.Shown().bars;
            ASSERT_GE(bars.dataCount(), 1);
            EXPECT_EQ((bars.data()->constEnd() - 1)->value, lastBars[kind]);
        }
    }
}

} // namespace
} // namespace Vaskel::Training
