// The line and lap series and the live chart window on the offscreen
// platform, with the session's models standing in for the session manager.
#include "Programs/Monitor/Charts/RealTimeChartForm.h"
#include "Programs/Monitor/SessionManager/HrSamplesModel.h"
#include "Programs/Monitor/WindowManager/WindowManagerImp.h"

#include "Common/SWToolkit/tests/LogCapture.h"
#include "testing/FormCheck/FormCheck.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QPointer>

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace Vaskel::Monitor;
namespace Model = Vaskel::ModelToolkit;
using Vaskel::SwToolkit::Testing::LogCapture;

// The keys are the points' times in seconds, in the order the series holds them.
std::vector<double> Keys(const MonitorLineSeries& series)
{
    std::vector<double> keys;
    for (auto point = series.Points().constBegin(); point != series.Points().constEnd(); ++point)
        keys.push_back(point->key);
    return keys;
}

std::vector<double> Values(const MonitorLineSeries& series)
{
    std::vector<double> values;
    // A gap is stored as NaN, which is unequal even to itself and would fail any comparison of
    // vectors; -99 stands for it here.
    for (auto point = series.Points().constBegin(); point != series.Points().constEnd(); ++point)
        values.push_back(std::isnan(point->value) ? -99 : point->value);
    return values;
}

// The colour is packed with blue in the high byte and red in the low one: 0x0000FF is red,
// 0x00FF00 green and 0xFF0000 blue.
MonitorLapData Lap(int split, int lapTime, int number, std::uint32_t color, const char* text)
{
    MonitorLapData lap;
    lap.SessionTime = split;
    lap.LapTime = lapTime;
    lap.LapNumber = number;
    lap.Color = color;
    CopyText(lap.Text, text);
    return lap;
}

TEST(MonitorLineSeriesTest, EveryNewSampleLiesAtItsIndexTimesTheInterval)
{
    Model::TValueModel<std::vector<int>> samples({100, 110, 120});
    // Three samples are there before the series exists, so the constructor has to take them over;
    // those set later arrive by notification.
    MonitorLineSeries series(samples, 2);
    EXPECT_EQ(Keys(series), (std::vector<double>{0, 2, 4}));

    // Two samples arrive with one notification; a notification without a
    // new sample adds nothing.
    samples.SetValue({100, 110, 120, 130, 140});
    // The whole vector is handed over each time, so the series must tell new samples by their
    // number. Five samples at 2 s end at 4 × 2 = 8 s.
    samples.SetValue({100, 110, 120, 130, 140});
    EXPECT_EQ(Keys(series), (std::vector<double>{0, 2, 4, 6, 8}));
    EXPECT_EQ(series.LargestTime(), 8);

    // A shorter series is a new one.
    samples.SetValue({90});
    EXPECT_EQ(Keys(series), (std::vector<double>{0}));
    // 90 shows that the range was started again too; the old series had reached 140.
    EXPECT_EQ(series.Range()->Highest, 90);
}

TEST(MonitorLineSeriesTest, SamplesWithoutHeartRateAndTheSampleAfterThemAreGaps)
{
    HrSamplesModel samples;
    // One sample precedes the series and the rest are appended one by one, so the rule for gaps
    // has to hold across separate notifications.
    samples.Append(100);
    MonitorLineSeries series(samples, 1);
    for (int sample : {-1, -1, 120, 130, -1})
        samples.Append(sample);
    samples.Append(140);
    // The samples are 100, -1, -1, 120, 130, -1, 140. Each -1 is a gap, and so are the 120 and the
    // 140, since each directly follows one; only 100 and 130 are left as points.
    EXPECT_EQ(Values(series), (std::vector<double>{100, -99, -99, -99, 130, -99, -99}));
    // The gap is no heart rate: it widens no range.
    EXPECT_EQ(series.Range()->Lowest, 100);
    // The 140 is a gap in the line and still counts for the range, because it is a real heart
    // rate; the -1 samples do not.
    EXPECT_EQ(series.Range()->Highest, 140);
}

TEST(MonitorLapsSeriesTest, MarksStepUpAndCarryTheLapText)
{
    Model::TValueModel<std::vector<MonitorLapData>> laps({Lap(75, 75, 1, 0x0000FF, "Start")});
    MonitorLapsSeries series(laps);
    laps.SetValue({Lap(75, 75, 1, 0x0000FF, "Start"), Lap(200, 125, 2, 0x00FF00, "Turn")});
    // Setting the same list again must add no mark, which the size of 2 below confirms.
    laps.SetValue(laps.GetValue());
    ASSERT_EQ(series.Marks().size(), 2u);
    EXPECT_EQ(series.Marks()[1].Time, 200);
    // Levels count from 0, so the second mark lies on level 1, a step above the first.
    EXPECT_EQ(series.Marks()[1].Level, 1);
    EXPECT_EQ(series.Marks()[1].Color, QColor(0, 255, 0));
    // 75 s reads as 1 minute 15 seconds, with a comma before the tenths. For a first lap, lap time
    // and split time are the same.
    EXPECT_EQ(series.Marks()[0].Text, QStringLiteral("Lap time: 00:01:15,0\nSplit time: 00:01:15,0\nStart"));
}

// The session as the live chart sees it.
struct LiveSession {
    // The functions capture this, so the session must outlive each chart made from these models.
    // In the fixture it does: the charts are locals of the test body and the session is a member.
    LiveChartModels Models()
    {
        LiveChartModels m;
        m.ChartAthletes = &athletes;
        // An unknown id gets an empty model on first use. The reference stays valid as more
        // athletes are added, because std::map does not move its elements.
        m.SamplesOf = [this](int id) -> Model::IValueModel<std::vector<int>>& { return samples[id]; };
        m.NameOf = [this](int id) -> Model::ITextModel& {
            auto& name = names[id];
            name.SetText(("Athlete " + std::to_string(id)).c_str());
            return name;
        };
        m.Laps = &laps;
        return m;
    }
    // Appends the same sample count times. From an empty model at one sample a second, a count of
    // 840 puts the last point at 839 s and not 840.
    void Tick(int id, int sample, std::size_t count = 1) { samples[id].Append(sample, count); }

    Model::TValueModel<std::vector<int>> athletes;
    std::map<int, HrSamplesModel> samples;
    std::map<int, Model::TTextModel> names;
    Model::TValueModel<std::vector<MonitorLapData>> laps;
};

class LiveChartTest : public testing::Test {
protected:
    std::unique_ptr<TfrmRealTimeChart> Open(int athleteId)
    {
        // Id 0 opens the chart with all athletes shown, any other id with that athlete alone. The
        // callback counts closings for the tests.
        return std::make_unique<TfrmRealTimeChart>(athleteId, [this] { ++closed; }, session.Models());
    }
    // The window manager's live chart on this session.
    WindowManagerImp::Factories ChartFactories()
    {
        WindowManagerImp::Factories factories;
        // Here the manager's own closed callback is passed on, so that it learns of the closing;
        // the fixture's counter stays out of it.
        factories.LiveChart = [this](int athleteId, std::function<void()> closed) {
            return std::make_unique<TfrmRealTimeChart>(athleteId, std::move(closed), session.Models());
        };
        return factories;
    }
    LiveSession session;
    Model::TValueModel<MonitoringFontSizeData> fontSizes;
    int closed = 0;
};

TEST_F(LiveChartTest, TimeAxisGrowsByFiveMinutesWhenALineComesWithinAMinuteOfItsEnd)
{
    session.athletes.SetValue({7});
    auto chart = Open(0);
    QCPAxis* time = chart->Chart1->TimeAxis();
    // At 839 s there are 61 s left before 900, just over a minute, so the axis stays.
    session.Tick(7, 100, 840);   // the last at 839 s
    EXPECT_EQ(time->range().lower, 0);
    EXPECT_EQ(time->range().upper, 900);
    // One more sample leaves exactly 60 s, and the limit itself already adds 300 s.
    session.Tick(7, 100);   // 840 s
    EXPECT_EQ(time->range().upper, 1200);
    // Again the last sample lands exactly 60 s before the end: 1200 - 1140.
    session.Tick(7, 100, 300);   // 1140 s
    EXPECT_EQ(time->range().upper, 1500);
    // 840 + 1 + 300 samples, the first of them at 0 s.
    EXPECT_EQ(chart->ChartAdapter().SeriesOf(7)->PointCount(), 1141);
}

TEST_F(LiveChartTest, AWindowOpenedLateStartsOnTheMultipleOfFiveMinutesPastTheLine)
{
    session.athletes.SetValue({7});
    // The samples exist before the window does, so the axis is set from the loaded line and not
    // grown step by step. The first multiple of 300 past 1000 is 1200, which leaves more than a
    // minute.
    session.Tick(7, 100, 1001);   // up to 1000 s
    auto chart = Open(0);
    EXPECT_EQ(chart->Chart1->TimeAxis()->range().upper, 1200);
}

TEST_F(LiveChartTest, HeartRateAxisWidensFiveBeatsPastAnyValue)
{
    session.athletes.SetValue({1, 2});
    auto chart = Open(0);
    QCPAxis* hr = chart->Chart1->HrAxis();
    EXPECT_EQ(hr->range(), QCPRange(30, 230));
    session.Tick(1, 240);
    // A sample without heart rate; taken as a value it would pull the lower end below 30.
    session.Tick(2, -1);
    EXPECT_EQ(hr->range(), QCPRange(30, 245));
    // The lower end moves to 25 - 5 = 20, and the upper end keeps what the other athlete's 240
    // gave it.
    session.Tick(2, 25);
    EXPECT_EQ(hr->range(), QCPRange(20, 245));
    // A value inside the range changes nothing: the axis does not narrow again.
    session.Tick(1, 180);
    EXPECT_EQ(hr->range(), QCPRange(20, 245));
}

TEST_F(LiveChartTest, OpenedForOneAthleteOnlyItsLineIsTickedAndShown)
{
    session.athletes.SetValue({1, 2, 3});
    auto chart = Open(2);
    ChartAthleteList* list = chart->dxAthletes;
    ASSERT_EQ(list->topLevelItemCount(), 3);
    for (int id : {1, 2, 3}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(ChartAthleteList::Ticked(list->RowOf(id)), id == 2);
        // The tick and the line are checked apart, because a row could be unticked while its line
        // still shows.
        EXPECT_EQ(chart->ChartAdapter().SeriesOf(id)->Graph()->visible(), id == 2);
    }
    EXPECT_EQ(list->RowOf(3)->text(ChartAthleteList::colAthlete), QStringLiteral("Athlete 3"));

    auto all = Open(0);
    for (int id : {1, 2, 3})
        EXPECT_TRUE(all->ChartAdapter().SeriesOf(id)->Graph()->visible());
}

TEST_F(LiveChartTest, HidingALineAndShowingItAgainKeepsItsColourAndPoints)
{
    session.athletes.SetValue({1, 2});
    // Sampled before the window opens, so the ten points come from loading and must survive the
    // hiding.
    session.Tick(2, 120, 10);
    auto chart = Open(0);
    MonitorLineSeries* line = chart->ChartAdapter().SeriesOf(2);
    QTreeWidgetItem* row = chart->dxAthletes->RowOf(2);
    // Changing the tick in code goes the same way as a click: the list reports it and the adapter
    // hides the line.
    ChartAthleteList::SetTicked(row, false);
    EXPECT_FALSE(line->Graph()->visible());
    ChartAthleteList::SetTicked(row, true);
    EXPECT_TRUE(line->Graph()->visible());
    EXPECT_EQ(line->PointCount(), 10);
    EXPECT_EQ(line->Graph()->pen().color(), QColor(0, 255, 0));   // the second colour: lime
    EXPECT_EQ(row->background(ChartAthleteList::colSelect).color(), QColor(0, 255, 0));
}

TEST_F(LiveChartTest, ColoursStartAgainAtRedWhenTheWindowIsMadeAgain)
{
    session.athletes.SetValue({1, 2, 3});
    auto first = Open(0);
    EXPECT_EQ(first->ChartAdapter().SeriesOf(3)->Color(), 0xFF0000u);   // blue
    // The first window is gone before the second opens, so red for athlete 1 shows that the
    // sequence of colours belongs to the window and does not run on from blue.
    first.reset();
    auto second = Open(0);
    EXPECT_EQ(second->ChartAdapter().SeriesOf(1)->Color(), 0x0000FFu);   // red
    EXPECT_EQ(second->dxAthletes->topLevelItemCount(), 3);
}

TEST_F(LiveChartTest, TheSameAthletesAgainAddNoRowsAndLogOneCheckEach)
{
    session.athletes.SetValue({1, 2});
    auto chart = Open(0);
    // Capturing starts after the window is open, so only messages caused by the next change are
    // counted.
    LogCapture log;
    // Athletes 1 and 2 already have lines and fail the adapter's check for a new id, once each; 5
    // passes and gets the third row.
    session.athletes.SetValue({1, 2, 5});
    EXPECT_EQ(chart->dxAthletes->topLevelItemCount(), 3);
    const std::string text = log.Text();
    std::size_t count = 0;
    // Counts occurrences of the checked expression as it appears in the log. Rewording that check
    // in the adapter means changing this text as well.
    for (std::size_t at = text.find("found == m_seriesMap.end()"); at != std::string::npos;
         at = text.find("found == m_seriesMap.end()", at + 1))
        ++count;
    EXPECT_EQ(count, 2u);
    // Athletes that left keep their lines.
    session.athletes.SetValue({5});
    EXPECT_EQ(chart->dxAthletes->topLevelItemCount(), 3);
}

TEST_F(LiveChartTest, LapsShowOnTheStripWithTheirTextAsTip)
{
    session.athletes.SetValue({1});
    session.Tick(1, 120, 100);
    auto chart = Open(0);
    session.laps.SetValue({Lap(60, 60, 1, 0x0000FF, "Fast")});
    session.laps.SetValue({Lap(60, 60, 1, 0x0000FF, "Fast"), Lap(99, 39, 2, 0x00FF00, "Slow")});
    const auto& marks = chart->LapAdapter().Series().Marks();
    ASSERT_EQ(marks.size(), 2u);
    // The chart needs a size and a drawing before coordsToPixels can give positions that match
    // what is on it.
    chart->Chart1->resize(640, 600);
    chart->Chart1->replot();
    // The second mark lies at its split time, 99 s, on level 1.
    const QPointF at = chart->LapAdapter().Series().Plottable()->coordsToPixels(99, 1);
    EXPECT_TRUE(chart->Chart1->LapTipAt(at).endsWith(QStringLiteral("Slow")));
    // 300 pixels further down there is no mark near, so no tip may appear.
    EXPECT_TRUE(chart->Chart1->LapTipAt(at + QPointF(0, 300)).isEmpty());
}

TEST_F(LiveChartTest, ClosingTellsTheOwnerAndTheTimeLabelsReadAsSessionTimes)
{
    session.athletes.SetValue({1});
    auto chart = Open(0);
    EXPECT_FALSE(chart->flPrint->isEnabled());
    chart->show();
    chart->flClose->trigger();
    // Exactly one call: a second one would tell the owner twice about the same window.
    EXPECT_EQ(closed, 1);
    // 3725.5 s is 3600 + 120 + 5.5, so 1 hour, 2 minutes and 5.5 seconds.
    EXPECT_EQ(TimeAxisLabel(3725.5), QStringLiteral("01:02:05,5"));
    // Times before the start of the session get no label at all.
    EXPECT_EQ(TimeAxisLabel(-300), QString());
}

TEST_F(LiveChartTest, TheWindowManagerLetsTheClosedChartGoAndMakesANewOneOnTheNextRequest)
{
    session.athletes.SetValue({1, 2});
    WindowManagerImp manager(ChartFactories(), &fontSizes);
    manager.ShowLiveChartCommand().Call(2);
    // A QPointer turns null when its widget is deleted, which is how the test later sees that the
    // window is really gone.
    QPointer<QWidget> first = manager.LiveChart();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    // A request for another athlete shows the same window as it was.
    manager.ShowLiveChartCommand().Call(1);
    EXPECT_EQ(manager.LiveChart(), first.data());
    // Athlete 1 was asked for but stays unticked: the second request brought up the window opened
    // for athlete 2 without changing what it shows.
    EXPECT_FALSE(ChartAthleteList::Ticked(static_cast<TfrmRealTimeChart*>(first.data())->dxAthletes->RowOf(1)));

    first->close();
    // The manager forgets the window at once, while the widget itself still waits for its deferred
    // deletion.
    EXPECT_EQ(manager.LiveChart(), nullptr);
    // No event loop runs in the test body, so the pending deletion has to be delivered by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
    manager.ShowLiveChartCommand().Call(0);
    auto* second = static_cast<TfrmRealTimeChart*>(manager.LiveChart());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->ChartAdapter().SeriesOf(1)->Color(), 0x0000FFu);   // red again
    EXPECT_TRUE(ChartAthleteList::Ticked(second->dxAthletes->RowOf(1)));
}

// The chart stays on top: a dialog of the monitor opened while it is shown
// must not open unseen behind it while blocking the rest of the program.
TEST_F(LiveChartTest, TheChartStepsAsideWhileADialogIsOpenAndComesBackAfter)
{
    session.athletes.SetValue({1, 2});
    WindowManagerImp manager(ChartFactories(), &fontSizes);
    manager.ShowLiveChartCommand().Call(0);
    QPointer<QWidget> chart = manager.LiveChart();
    ASSERT_TRUE(chart && chart->isVisible());

    struct Seen {
        // Each flag starts as the opposite of what is expected, so the test fails if the timer
        // function never runs.
        bool chart = true, dialog = false, chartAfterRequest = true;
    } seen;
    QDialog dialog;
    // A timer of 0 ms fires once RunModal has entered the dialog's event loop, which is the only
    // moment to look at both windows from inside. It also accepts the dialog, without which
    // RunModal would not return.
    QTimer::singleShot(0, &dialog, [&] {
        seen.chart = chart->isVisible();
        seen.dialog = dialog.isVisible();
        // A graph request meanwhile (a double click on a cell) waits too.
        manager.ShowLiveChartCommand().Call(1);
        seen.chartAfterRequest = chart->isVisible();
        dialog.accept();
    });
    EXPECT_EQ(RunModal(dialog), QDialog::Accepted);
    EXPECT_TRUE(seen.dialog);
    EXPECT_FALSE(seen.chart);
    EXPECT_FALSE(seen.chartAfterRequest);
    // Comes back after the dialog has closed, although a request in the meantime had to leave it
    // hidden.
    EXPECT_TRUE(chart->isVisible());

    // A chart closed before the dialog stays closed after it.
    chart->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QDialog second;
    QTimer::singleShot(0, &second, [&] { second.accept(); });
    RunModal(second);
    // Hiding for a dialog must not turn into reopening: with no chart left, the second dialog
    // brings none back.
    EXPECT_EQ(manager.LiveChart(), nullptr);
}

// The coach records, sets laps and stops while the chart is open: it opens
// below those controls where the screen has the room.
TEST_F(LiveChartTest, TheChartOpensBelowTheSessionControls)
{
    session.athletes.SetValue({1, 2});
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget main;
    // The margins keep the main window inside the available screen, whatever its size.
    main.setGeometry(screen.left() + 20, screen.top() + 30, screen.width() - 40, screen.height() - 60);
    auto* controls = new QWidget(&main);
    controls->setGeometry(0, 0, main.width(), 90);
    main.show();
    main.activateWindow();
    // Positions on the screen are reliable only once the window is really shown, so the wait comes
    // before mapToGlobal.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // Converted to screen coordinates, because the chart is a window of its own and its frame is
    // measured in those.
    const int controlsBottom = controls->mapToGlobal(QPoint(0, controls->height())).y();

    TfrmRealTimeChart chart(0, [] {}, session.Models(), nullptr, controls);
    chart.show();
    EXPECT_GE(chart.frameGeometry().top(), controlsBottom);
    EXPECT_LE(chart.frameGeometry().bottom(), screen.bottom());
    // Fitting below the controls must not squeeze the chart under the smallest size its contents
    // need.
    EXPECT_GE(chart.width(), chart.minimumSizeHint().width());
    EXPECT_GE(chart.height(), chart.minimumSizeHint().height());

    // Controls so low that the chart cannot stand below them: it takes the
    // screen, as without controls to keep clear.
    controls->setGeometry(0, main.height() - 90, main.width(), 90);
    TfrmRealTimeChart low(0, [] {}, session.Models(), nullptr, controls);
    low.show();
    EXPECT_TRUE(screen.contains(low.frameGeometry()));
    // The chart now starts above the controls and may cover them, but is still wholly on the
    // screen.
    EXPECT_LT(low.frameGeometry().top(), controls->mapToGlobal(QPoint(0, 0)).y());
}

TEST_F(LiveChartTest, EachTextIsWholeAtTwoFontSizes)
{
    session.athletes.SetValue({1, 2});
    for (const double scale : {1.0, 1.5}) {
        // Set before the chart is made, so the form is built with the scaled font. The chart is
        // declared after it and so goes first at the end of each round.
        Vaskel::Testing::ScopedFontScale font(scale);
        auto chart = Open(0);
        chart->show();
        // Comparing with an empty list and not just testing for one makes a failure print the
        // faults found, together with the scale.
        EXPECT_EQ(Vaskel::Testing::FormFaults(*chart), std::vector<std::string>{}) << scale;
    }
}

} // namespace
