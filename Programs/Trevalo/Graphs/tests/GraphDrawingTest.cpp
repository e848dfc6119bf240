/*
 * Draws stored training logs through the graph view adapter and reads the result back from series,
 * zones and chart items. A log is stored under an id, a published selection event carries the ids
 * to the adapter, and the series are then looked up by area index and a name containing the id. A
 * single log is drawn at once, while several wait for RedrawIfNeeded. The other tests act on a
 * drawn selection: they drag the window, place the split markers, change the axis mode or ask for
 * texts. Log manager, events, colours and unit choices are process-wide, so a test that changes
 * the units has to put them back.
 */
#include "Programs/Trevalo/Graphs/GraphViewAdapter.h"

#include "Common/SWToolkit/ColorPicker.h"
#include "Common/SWToolkit/MeasurementUnits.h"
#include "Common/Ui/QtText.h"
#include "Data/LogManager.h"
#include "Data/TrainingLog.h"
#include "Data/tests/StoredLogs.h"
#include "Programs/Trevalo/LogDetails/Model/TrainingLogDetailsModel.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace Vaskel::Training {
namespace {

// Counts how often the adapter reports new data. The tests use it to tell a real redraw from a
// request that was put off or not needed.
struct CountingListener : MAdapterDataChanged {
    void DataChanged() override { ++changes; }
    int changes = 0;
};

// Logs stored in a folder of the test, reached through the process-wide log
// manager as the adapter reaches them.
class GraphDrawingTest : public ::testing::Test {
protected:
    GraphDrawingTest() : adapter(&chart, &listener, &splitButton) { chart.resize(900, 700); }

    int Store(const std::function<void(TrainingLog&)>& fill) { return logs.Store(fill); }

    static void Select(std::vector<int> ids)
    {
        // The result is dropped; what matters is that Instance() runs before Publisher() is used.
        // The other events published in these tests keep the same order.
        SelectedLogsEvent::Instance();
        SelectedLogsEvent::Publisher().Notify(SelectedLogsEvent(SelectedLogs{std::move(ids)}));
    }

    // Gives null when the area has no series of that name. Tests assert on it before use, or rely
    // on it to prove that an earlier log's series are gone.
    TArea::TSeries* Series(int area, const std::string& name) { return adapter.Area(area)->GetSeries(name); }

    Testing::StoredLogs logs;
    ChartComponent chart;
    CountingListener listener;
    QWidget splitPanel;
    // The panel is the Qt parent and deletes the button, so the button needs no delete here and
    // must be declared after the panel.
    QWidget& splitButton = *new QWidget(&splitPanel);
    // Stays last: it is built from the addresses of the chart, the listener and the button, and
    // has to be destroyed before them.
    GraphViewAdapter adapter;
};

// A short log whose values are easy to check by hand.
void SmallLog(TrainingLog& log)
{
    // Days with a fraction: .25 of a day is 06:00:00, which the clock axis tests count from.
    log.GetStartTime().SetValue(46000.25);
    log.GetDuration().SetValue(5);
    log.GetMaxHr().SetValue(150);
    log.GetMinHr().SetValue(100);
    log.GetHrSamples().SetValue({100, 120, 150, 140, 130});
    // The highest value, 9, comes twice. A peak search must settle on the first one, at index 2.
    log.GetEffortSamples().SetValue({0, 5, 9, 9, 3});
    // Times between beats in milliseconds, fewer than the other samples, so the beat curve needs x
    // values of its own.
    log.GetCorrectedSamples().SetValue({800, 820, 790});
    log.GetPeakEpoc().SetValue(9);
    log.GetLogPersonalEpocLevel1().SetValue(4);
    // The peak of 9 lies between this level and the next one at 12, which decides the bands and
    // captions checked further down.
    log.GetLogPersonalEpocLevel2().SetValue(8);
    log.GetLogPersonalEpocLevel3().SetValue(12);
    log.GetLogPersonalEpocLevel4().SetValue(16);
    Training::k7LapData lap;
    lap.SplitTime = 3;
    log.GetLaps().SetValue({lap});
}

TEST(GraphPoints, BuildersAndPeakSearches)
{
    GraphViewAdapter::Points points;
    // A beat stands at the sum of the intervals before it: 0, then 0.8, then 0.8 + 0.82 = 1.62.
    // The last interval, 790, moves no point.
    GraphViewAdapter::MakeBeatPoints(points, std::vector<double>{800, 820, 790});
    ASSERT_EQ(points.x.size(), 3u);
    EXPECT_DOUBLE_EQ(points.x[0], 0);
    EXPECT_DOUBLE_EQ(points.x[1], 0.8);
    EXPECT_DOUBLE_EQ(points.x[2], 1.62);
    // The integer version cuts each beat before adding. Summed first, two beats of 1999 ms would
    // give 3 seconds and not 2.
    GraphViewAdapter::MakeBeatPoints(points, std::vector<int>{1999, 1999, 5});   // whole seconds per beat
    EXPECT_EQ(points.x, (std::vector<double>{0, 1, 2}));
    GraphViewAdapter::MakeSamplePoints(points, 2, std::vector<int>{7, 8, 9}, true);
    EXPECT_EQ(points.x, (std::vector<double>{0, 2, 4}));
    EXPECT_EQ(points.y, (std::vector<double>{7, 8, 9}));
    // With an interval of -1 the samples themselves are the steps. The second point includes its
    // own interval here, so 1.62 appears at index 1 and not at index 2 as above.
    GraphViewAdapter::MakeSamplePoints(points, -1, std::vector<double>{800, 820}, false);
    EXPECT_DOUBLE_EQ(points.x[1], 1.62);

    // The search replaces the points passed in with a single one: the first of the two nines, at
    // index 2 times a step of 1.
    EXPECT_TRUE(GraphViewAdapter::FindPeak(points, 1, {0, 5, 9, 9, 3}, 0));
    EXPECT_EQ(points.x, std::vector<double>{2});
    EXPECT_EQ(points.y, std::vector<double>{9});
    // Samples that are all zero have no peak, and neither has an empty list; the result must be
    // tested before the point is used.
    EXPECT_FALSE(GraphViewAdapter::FindPeak(points, 1, {0, 0, 0}, 0));
    EXPECT_FALSE(GraphViewAdapter::FindPeak(points, 1, {}, 0));
    // From a date-time start the steps are days: the third sample at 2 s.
    EXPECT_TRUE(GraphViewAdapter::FindPeak(points, 1, {0, 5, 9}, 46000.0));
    EXPECT_NEAR(points.x[0], 46000.0 + 2.0 / 86400, 1e-9);
    // The position comes from the distance list at the index of the peak: index 2 gives 30.
    EXPECT_TRUE(GraphViewAdapter::FindPeakByDistance(points, {10, 20, 30}, {0, 5, 9}));
    EXPECT_EQ(points.x, std::vector<double>{30});
}

TEST_F(GraphDrawingTest, OneSelectedLogIsDrawnInFullAtOnce)
{
    const int id = Store(SmallLog);
    const std::string n = std::to_string(id);
    Select({id});
    EXPECT_TRUE(adapter.Drawn());
    EXPECT_EQ(listener.changes, 1);

    TArea::TSeries* hr = Series(0, "AREA_HR_" + n);
    ASSERT_NE(hr, nullptr);
    EXPECT_EQ(hr->XValues(), (std::vector<double>{0, 1, 2, 3, 4}));
    // A log on its own is drawn in this fixed red; in a comparison the colour comes from the log's
    // id.
    EXPECT_EQ(hr->GetChartSeries()->pen().color(), QColor(255, 0, 0));
    // The tag holds the log id, which is how a series can later be shown or hidden for one log.
    EXPECT_EQ(ChartComponent::Tag(hr->GetChartSeries()), id);
    TArea::TSeries* rr = Series(11, "AREA_RR_" + n);
    ASSERT_NE(rr, nullptr);
    EXPECT_DOUBLE_EQ(rr->XValues()[2], 1.62);

    TArea::TSeries* peak = Series(1, "AREA_EPOC_PEAK_" + n);
    ASSERT_NE(peak, nullptr);
    EXPECT_EQ(peak->XValues(), std::vector<double>{2});
    EXPECT_EQ(peak->YValues(), std::vector<double>{9});
    TArea::TSeries* laps = Series(12, "AREA_LAPS_" + n);
    ASSERT_NE(laps, nullptr);
    EXPECT_EQ(laps->XValues(), std::vector<double>{3});
    EXPECT_EQ(laps->YValues(), std::vector<double>{1});

    // Peak 9 between levels 8 and 12: tops 4, 8, 9, 0, 9.
    EXPECT_EQ(adapter.TrainingEffectTops(), (std::array<double, 5>{4, 8, 9, 0, 9}));
    for (int k = 1; k <= 5; ++k) {
        TArea::TSeries* band = Series(2, "AREA_TRAININGEFFECT_" + n + "_" + std::to_string(k));
        ASSERT_NE(band, nullptr) << k;
        // The bands run to the duration of 5, one second beyond the last sample at 4.
        EXPECT_EQ(band->XValues(), (std::vector<double>{0, 5})) << k;
        EXPECT_EQ(band->YValues()[0], adapter.TrainingEffectTops()[std::size_t(k - 1)]) << k;
        const QColor fill = band->GetChartSeries()->brush().color();
        // Only the fifth band, which reaches the peak, is strong and dark red. The other four are
        // a faint white.
        EXPECT_EQ(fill.rgb(), k == 5 ? QColor(99, 0, 0).rgb() : QColor(255, 255, 255).rgb()) << k;
        EXPECT_NEAR(fill.alphaF(), k == 5 ? 0.87 : 0.10, 0.01) << k;
    }
    TArea::TSeries* captions = Series(2, "AREA_TRAININGEFFECT_CAPTION_" + n);
    ASSERT_NE(captions, nullptr);
    // A band with a top of 0 gets no caption, so Level 4 is missing. Each caption stands at half
    // its band's top: 4, 8, 9 and 9 become 2, 4, 4.5 and 4.5.
    EXPECT_EQ(captions->Labels(), (std::vector<std::string>{"Level 1", "Level 2", "Level 3", "Level 5"}));
    EXPECT_EQ(captions->YValues(), (std::vector<double>{2, 4, 4.5, 4.5}));

    // The window opens over the whole log: from 0 to the duration, and from the lowest to the
    // highest heart rate.
    TArea::TZone::ZoneValues window;
    adapter.WindowZone()->GetValues(window);
    EXPECT_EQ(window.xMin, 0);
    EXPECT_EQ(window.xMax, 5);
    EXPECT_EQ(window.yMin, 100);
    EXPECT_EQ(window.yMax, 150);
    EXPECT_TRUE(adapter.WindowZone()->IsActive());

    Select({id});   // the same log again draws again
    EXPECT_EQ(listener.changes, 2);
}

// The text items the chart shows for one series, with where they stand.
std::vector<std::pair<QString, QPointF>> MarkItems(const ChartComponent& chart, const QCPGraph* series)
{
    std::vector<std::pair<QString, QPointF>> found;
    for (int i = 0; i < chart.itemCount(); ++i) {
        const auto* text = qobject_cast<const QCPItemText*>(chart.item(i));
        // An item does not say which series it belongs to, so it is matched by its pair of axes.
        // Two series drawn on the same pair would be mixed up here. Items that are no text give
        // null from the cast and are passed over.
        if (text != nullptr && text->visible() && text->position->keyAxis() == series->keyAxis() &&
            text->position->valueAxis() == series->valueAxis())
            found.emplace_back(text->text(), text->position->coords());
    }
    return found;
}

TEST_F(GraphDrawingTest, LapMarksStandOnTheChartAtTheEndOfEachLap)
{
    const int id = Store([](TrainingLog& log) {
        SmallLog(log);
        // Longer than the small log's 5 seconds, so that both laps end within the training.
        log.GetDuration().SetValue(400);
        Training::k7LapData first;
        first.SplitTime = 90;
        first.LapTime = 90;
        Training::k7LapData second;
        // Split times count from the start and lap times from the previous split: 90 + 240 = 330.
        // The marks below stand at the split times.
        second.SplitTime = 330;
        second.LapTime = 240;
        log.GetLaps().SetValue({first, second});
    });
    chart.show();
    Select({id});
    const std::string n = std::to_string(id);
    TArea::TSeries* laps = Series(12, "AREA_LAPS_" + n);
    ASSERT_NE(laps, nullptr);
    using Marks = std::vector<std::pair<QString, QPointF>>;
    EXPECT_EQ(MarkItems(chart, laps->GetChartSeries()),
              (Marks{{"00:01:30,0", QPointF(90, 0)}, {"00:05:30,0", QPointF(330, 0)}}));
    // The EPOC peak is a point series too and says what it is; the sample
    // curves carry no marks.
    TArea::TSeries* peak = Series(1, "AREA_EPOC_PEAK_" + n);
    EXPECT_EQ(chart.MarkTexts(peak->GetChartSeries()), std::vector<QString>{"Epoc: 9.00 ml/kg\nTime: 00:00:02,0"});
    EXPECT_TRUE(chart.MarkTexts(Series(0, "AREA_HR_" + n)->GetChartSeries()).empty());

    // The marks follow the laps onto the clock: the second lap ends 330 s
    // after the 06:00:00 start.
    adapter.SetAxisMode(GraphViewAdapter::Date, true);
    // Read again because the mode change gives the marks new positions; the earlier list holds
    // copies.
    const Marks onClock = MarkItems(chart, laps->GetChartSeries());
    ASSERT_EQ(onClock.size(), 2u);
    EXPECT_NEAR(onClock[1].second.x(), 46000.25 + 330.0 / 86400, 1e-9);
    adapter.SetAxisMode(GraphViewAdapter::Duration, true);

    // Switched off with the marks button's series kind, and back.
    adapter.SeriesVisibility()[11] = false;
    adapter.ApplyAreaVisibility();
    EXPECT_TRUE(MarkItems(chart, laps->GetChartSeries()).empty());
    adapter.SeriesVisibility()[11] = true;
    adapter.ApplyAreaVisibility();
    EXPECT_EQ(MarkItems(chart, laps->GetChartSeries()).size(), 2u);

    // A log without laps leaves no marks behind: the last log's laps are
    // gone with their marks, and the new laps series, on the same strip,
    // has none.
    const int plain = Store([](TrainingLog& log) {
        SmallLog(log);
        log.GetLaps().SetValue({});
    });
    Select({plain});
    // Names carry the log id, so the old series is looked up under the old id and the new one
    // under its own.
    EXPECT_EQ(Series(12, "AREA_LAPS_" + n), nullptr);
    TArea::TSeries* noLaps = Series(12, "AREA_LAPS_" + std::to_string(plain));
    ASSERT_NE(noLaps, nullptr);
    EXPECT_TRUE(MarkItems(chart, noLaps->GetChartSeries()).empty());
}

TEST_F(GraphDrawingTest, SeveralLogsWaitForTheCompareViewAndKeepTheirColours)
{
    const int a = Store(SmallLog);
    const int b = Store(SmallLog);
    const int c = Store(SmallLog);
    Select({a});
    // Replaces a selection that was already drawn. The adapter only notes that it is out of date,
    // so the change count stays at 1.
    Select({a, b, c});
    EXPECT_FALSE(adapter.Drawn());
    EXPECT_EQ(listener.changes, 1);
    adapter.RedrawIfNeeded();
    EXPECT_EQ(listener.changes, 2);
    adapter.RedrawIfNeeded();   // already drawn
    EXPECT_EQ(listener.changes, 2);

    std::set<QRgb> colours;
    for (int id : {a, b, c}) {
        const std::string n = std::to_string(id);
        TArea::TSeries* hr = Series(0, "AREA_HR_" + n);
        ASSERT_NE(hr, nullptr);
        EXPECT_EQ(hr->XValues().size(), 5u);
        // The picker is asked with the log id, so the expected colour follows the log and not its
        // place in the selection.
        const QColor expected = Ui::ToQColor(BuilderToolkit::TColorPicker::Instance().GetColor(id));
        EXPECT_EQ(hr->GetChartSeries()->pen().color(), expected);
        colours.insert(expected.rgb());
        ASSERT_NE(Series(1, "AREA_EPOC_" + n), nullptr);
        TArea::TSeries* peak = Series(1, "AREA_EPOC_PEAK_" + n);
        ASSERT_NE(peak, nullptr);
        // Peaks keep one dark red whichever log they belong to, while the curves take the log's
        // colour.
        EXPECT_EQ(peak->GetChartSeries()->pen().color(), QColor(99, 0, 0));
    }
    EXPECT_EQ(colours.size(), 3u);
    // No bands for a comparison; the first log's bands are gone.
    EXPECT_EQ(adapter.Area(2)->GetSeriesCount(), 0);
    // The window is shown for a single log only, and the selection of three has taken it away.
    EXPECT_FALSE(adapter.WindowZone()->IsActive());

    // Names one log by its id. Its curve must vanish while those of the logs before and after it
    // stay.
    const ValueEvents::ShowLogSeriesEvent hide(ValueEvents::ShowLogSeries{b, false});
    ValueEvents::ShowLogSeriesEvent::Instance();
    ValueEvents::ShowLogSeriesEvent::Publisher().Notify(hide);
    EXPECT_FALSE(Series(0, "AREA_HR_" + std::to_string(b))->GetChartSeries()->visible());
    EXPECT_TRUE(Series(0, "AREA_HR_" + std::to_string(a))->GetChartSeries()->visible());
    EXPECT_TRUE(Series(0, "AREA_HR_" + std::to_string(c))->GetChartSeries()->visible());
}

TEST_F(GraphDrawingTest, ADayLongLogIsDrawnWholeAndDraggingItsWindowRecomputesTheDetails)
{
    constexpr int kSeconds = 86400;
    const int id = Store([](TrainingLog& log) {
        std::vector<int> hr(kSeconds), altitude(kSeconds), respiration(kSeconds);
        std::vector<double> speed(kSeconds), epoc(kSeconds), beats(100000);
        for (int s = 0; s < kSeconds; ++s) {
            hr[std::size_t(s)] = 60 + (s / 60) % 100;
            altitude[std::size_t(s)] = 200 + (s / 600) % 50;
            respiration[std::size_t(s)] = 12 + (s / 300) % 20;
            speed[std::size_t(s)] = 2.0 + (s % 1000) / 1000.0;
            // One spike of 180 above a pattern that never passes 89, so there is just one possible
            // peak, at second 50000.
            epoc[std::size_t(s)] = s == 50000 ? 180 : (s / 1000) % 90;
        }
        // Intervals from 800 to 849 ms average 824.5, so 100000 beats take about 82450 seconds and
        // end within the day.
        for (std::size_t b = 0; b < beats.size(); ++b)
            beats[b] = 800 + double(b % 50);
        log.GetStartTime().SetValue(46000.0);
        log.GetDuration().SetValue(kSeconds);
        // Matches the samples: 60 + 99 = 159 at most.
        log.GetMaxHr().SetValue(159);
        log.GetMinHr().SetValue(60);
        log.GetHrSamples().SetValue(hr);
        log.GetAltitudeSamples().SetValue(altitude);
        log.GetRespirationSamples().SetValue(respiration);
        log.GetSpeedSamples().SetValue(speed);
        log.GetEffortSamples().SetValue(epoc);
        log.GetCorrectedSamples().SetValue(beats);
    });
    // Built before the events are sent and then told which log it shows, because the drag at the
    // end is read back from this model.
    TrainingLogDetailsModel details(LogManager::Instance());
    RefreshLogDetailsEvent::Instance();
    RefreshLogDetailsEvent::Publisher().Notify(RefreshLogDetailsEvent(RefreshLogDetails{id}));
    // Points at the adapter's own flags. All are set before the selection, so that the drawing
    // starts with every kind switched on.
    bool* visible = adapter.SeriesVisibility();
    for (int kind = 0; kind < GraphViewAdapter::SeriesKindCount; ++kind)
        visible[kind] = true;
    chart.show();
    Select({id});

    const std::string n = std::to_string(id);
    // Each sample must reach the chart's data; a long log is not thinned out.
    EXPECT_EQ(Series(0, "AREA_HR_" + n)->GetChartSeries()->data()->size(), kSeconds);
    EXPECT_EQ(Series(11, "AREA_RR_" + n)->GetChartSeries()->data()->size(), 100000);
    for (int area : {5, 7, 8})
        EXPECT_TRUE(adapter.Area(area)->HasValues()) << area;
    EXPECT_EQ(Series(1, "AREA_EPOC_PEAK_" + n)->XValues(), std::vector<double>{50000});
    EXPECT_EQ(chart.BottomAxis()->range().upper, kSeconds);   // the bands span the duration
    chart.replot();

    // Drag the window's right line from the end of the day to about its middle.
    TColorLineTool* right = adapter.WindowZone()->XLine2();
    const QCPAxisRect* hrRect = adapter.Area(0)->GetVerticalAxis()->axisRect();
    const int y = hrRect->rect().center().y();
    // Rounded to the nearest pixel, since the press has to land on the line itself.
    const int from = int(std::lround(chart.BottomAxis()->coordToPixel(right->Value())));
    const int to = int(std::lround(chart.BottomAxis()->coordToPixel(43200)));
    QTest::mousePress(&chart, Qt::LeftButton, Qt::NoModifier, QPoint(from, y));
    QTest::mouseMove(&chart, QPoint((from + to) / 2, y));
    QTest::mouseMove(&chart, QPoint(to, y));
    QTest::mouseRelease(&chart, Qt::LeftButton, Qt::NoModifier, QPoint(to, y));
    // Seconds covered by one pixel. On a strip 800 pixels wide this is 86400 / 800 = 108, so the
    // bound may be up to 216 seconds from 43200.
    const double pixelSeconds = kSeconds / double(hrRect->width());
    EXPECT_NEAR(details.m_windowEnd, 43200, 2 * pixelSeconds);
    // Dragging the right line must leave the left bound exactly where it was.
    EXPECT_EQ(details.m_windowStart, 0);
}

TEST_F(GraphDrawingTest, SplitMarkersPlaceTheSplitButtonBetweenThem)
{
    Select({Store(SmallLog)});
    chart.replot();
    splitButton.setGeometry(0, 0, 10, 20);
    adapter.ShowSplitMarkers();
    EXPECT_EQ(adapter.GetSplitStart(), 0);
    // With no mark given, the split opens from the start of the axis to its middle.
    EXPECT_EQ(adapter.GetSplitEnd(), chart.BottomAxis()->range().upper / 2);
    const int left = int(chart.BottomAxis()->coordToPixel(0));
    const int right = int(chart.BottomAxis()->coordToPixel(adapter.GetSplitEnd()));
    EXPECT_EQ(splitButton.x(), left);
    EXPECT_EQ(splitButton.width(), right - left);
    adapter.OnMarkersMoved(-3, 100);   // off the axis: stays
    EXPECT_EQ(splitButton.x(), left);
    adapter.OnMarkersMoved(120.7, 300.2);
    EXPECT_EQ(splitButton.x(), 120);
    // The width is taken from the exact positions and cut afterwards: 300.2 - 120.7 = 179.5 gives
    // 179. Cutting both ends first would give 300 - 120 = 180.
    EXPECT_EQ(splitButton.width(), 179);
}

TEST_F(GraphDrawingTest, TheSplitOpensAtTheSelectedMarkWhenItIsOnTheAxis)
{
    Select({Store(SmallLog)});
    chart.replot();
    const double end = chart.BottomAxis()->range().upper;
    struct Case {
        std::optional<double> mark;
        double splitEnd;
    };
    // Only a mark inside the axis sets the end of the split. No mark, one beyond the end and one
    // at 0 all fall back to the middle; at 0 the split would have no length.
    const Case cases[] = {{end / 4, end / 4}, {std::nullopt, end / 2}, {end + 10, end / 2}, {0.0, end / 2}};
    for (const Case& c : cases) {
        adapter.ShowSplitMarkers(c.mark);
        EXPECT_EQ(adapter.GetSplitStart(), 0);
        EXPECT_EQ(adapter.GetSplitEnd(), c.splitEnd) << c.mark.value_or(-1);
    }
}

TEST_F(GraphDrawingTest, AxisModesMoveTheSeriesAndComeBack)
{
    const int id = Store([](TrainingLog& log) {
        SmallLog(log);
        // Samples two seconds apart, so five of them stand at 0, 2, 4, 6 and 8, and an index can
        // no longer pass for a time.
        log.GetStoreInterval().SetValue(2);
        log.GetDistanceSamples().SetValue({0, 5, 11});   // shorter than the samples
        Training::k7LapData lap;
        lap.SplitTime = 4;
        lap.LapTime = 4;
        lap.SplitDistance = 9;
        log.GetLaps().SetValue({lap});
    });
    Select({id});
    const std::string n = std::to_string(id);
    TArea::TSeries* hr = Series(0, "AREA_HR_" + n);
    TArea::TSeries* rr = Series(11, "AREA_RR_" + n);
    TArea::TSeries* laps = Series(12, "AREA_LAPS_" + n);
    // Copies taken before the first mode change, for the comparison at the end.
    const std::vector<double> hrDuration = hr->XValues();
    const std::vector<double> rrDuration = rr->XValues();
    EXPECT_EQ(hrDuration, (std::vector<double>{0, 2, 4, 6, 8}));

    adapter.SetAxisMode(GraphViewAdapter::Date, true);
    const double start = 46000.25;
    // On the clock the x values are days, so the sample at 6 seconds moves by 6 / 86400 from the
    // start.
    EXPECT_NEAR(hr->XValues()[3], start + 6.0 / 86400, 1e-9);
    EXPECT_NEAR(rr->XValues()[2], start + 1.62 / 86400, 1e-9);
    EXPECT_NEAR(laps->XValues()[0], start + 4.0 / 86400, 1e-9);
    EXPECT_TRUE(adapter.SameStartTime());

    adapter.SetAxisMode(GraphViewAdapter::Distance, true);
    EXPECT_EQ(hr->XValues(), (std::vector<double>{0, 5, 11, 11, 11}));   // the last distance beyond the end
    EXPECT_NEAR(rr->XValues()[2], start + 1.62 / 86400, 1e-9);            // beats stay where they were
    // Laps use their own split distance and not the distance samples.
    EXPECT_EQ(laps->XValues(), std::vector<double>{9});
    // The peak 9 at the third sample: 11 m.
    EXPECT_EQ(Series(1, "AREA_EPOC_PEAK_" + n)->XValues(), std::vector<double>{11});

    adapter.SetAxisMode(GraphViewAdapter::Duration, true);
    // Compared exactly and not within a tolerance: the trip through days and metres must leave no
    // rounding behind.
    EXPECT_EQ(hr->XValues(), hrDuration);
    EXPECT_EQ(rr->XValues(), rrDuration);
    EXPECT_EQ(laps->XValues(), std::vector<double>{4});
    EXPECT_EQ(Series(1, "AREA_EPOC_PEAK_" + n)->XValues(), std::vector<double>{4});
}

TEST_F(GraphDrawingTest, MarkAndLabelTextsComeFromTheNumbers)
{
    const int id = Store(SmallLog);
    Select({id});
    // Asks the adapter directly, without a chart. The text pointer refers to a local string, so
    // the adapter may write through it only during the call.
    const auto mark = [&](const std::string& series, double x, double y) {
        std::string text;
        TArea::TSeries::MarkTextValue value;
        value.x = x;
        value.y = y;
        value.seriesName = series;
        value.text = &text;
        adapter.GetMarkText(value);
        return text;
    };
    const std::string n = std::to_string(id);
    // The value is cut and not rounded, 151.7 to 151, and 90 seconds read as one minute thirty.
    EXPECT_EQ(mark("AREA_HR_" + n, 90, 151.7), "00:01:30,0\n151");
    EXPECT_EQ(mark("AREA_EPOC_PEAK_" + n, 2, 9), "Epoc: 9.00 ml/kg\nTime: 00:00:02,0");
    EXPECT_EQ(mark("AREA_LAPS_" + n, 3, 1), "00:00:03,0");
    // Tops 4, 8, 9, 0, 9.
    EXPECT_EQ(mark("AREA_TRAININGEFFECT_" + n + "_1", 0, 4), "Minor training effect. ( 0 - 4 )");
    // A band's text names the top of the band below as its lower end: 4 from the first band, then
    // its own 8.
    EXPECT_EQ(mark("AREA_TRAININGEFFECT_" + n + "_2", 0, 8), "Maintaining training effect. ( 4 - 8 )");

    // Applies to the whole process. No ASSERT may stand between here and restore(), as it would
    // leave the test early and keep these units for later tests.
    Units::ApplyUnitChoices(Units::UnitChoices{true, true, true, true, true, 4});   // min/km
    const auto restore = [] { Units::ApplyUnitChoices(Units::UnitChoices{}); };
    // 3 m/s is a pace of 5'33 min/km, not "5".
    const std::string speed = mark("AREA_SPEED_" + n, 0, 3.0);
    EXPECT_NE(speed.find("5'33"), std::string::npos) << speed;
    std::string label = "0";
    TChart::AxisLabelValue axis;
    axis.areaName = "AREA_SPEED";
    axis.text = &label;
    axis.number = 0;
    adapter.GetAxisLabel(axis);
    // A speed of 0 has no pace, so the label is emptied and the "0" it came with does not stay.
    EXPECT_EQ(label, "");
    axis.number = 3.0;
    adapter.GetAxisLabel(axis);
    EXPECT_EQ(label, "5'33");
    restore();
    axis.horizontal = true;
    axis.areaName.clear();
    // The time label is made from the number and not from the text left in it: 3725.5 is 1 hour, 2
    // minutes and 5.5 seconds.
    axis.number = 3725.5;
    adapter.GetAxisLabel(axis);
    EXPECT_EQ(label, "01:02:05,5");
}

} // namespace
} // namespace Vaskel::Training
