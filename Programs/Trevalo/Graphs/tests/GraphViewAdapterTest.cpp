/*
 * Tests the graph adapter on a bare chart, without a graph holder or stored logs. Logs are handed
 * over as logInfo objects, visibility is set through the adapter's own flag array, and results are
 * read from the chart's layout, the series and the published time windows. A chart window arrives
 * in the units of the current axis mode and leaves as seconds from the log's start, so a log must
 * be drawn and the mode set before a window can be converted.
 */
#include "Programs/Trevalo/Graphs/GraphViewAdapter.h"

#include "Common/SWToolkit/Publisher.h"
#include "Common/SWToolkit/TDateTime.h"

#include <gtest/gtest.h>

namespace Vaskel::Training {
namespace {

struct Listener : MAdapterDataChanged {
    void DataChanged() override {}
};

// Records every TimeWindow published while it lives.
class WindowRecorder {
public:
    WindowRecorder() : m_observer(this, &WindowRecorder::OnWindow) {}
    void OnWindow(const TimeWindowEvent& event) { windows.push_back(event.Value()); }
    std::vector<TimeWindow> windows;

private:
    // Declared after windows, so the vector is there before the first event and is destroyed after
    // the observer.
    SwToolkit::TValueEventObserverProxy<WindowRecorder, TimeWindowEvent> m_observer;
};

class GraphViewAdapterTest : public ::testing::Test {
protected:
    GraphViewAdapterTest() : adapter(&chart, &listener, nullptr) { chart.resize(800, 600); }

    // Hands the adapter one log without adding any series. start is a date in days, and distance
    // holds one value per interval seconds; it matters only in Distance mode.
    void DrawOneLog(int id, double start, std::vector<double> distance = {}, int interval = 1)
    {
        auto info = std::make_shared<logInfo>();
        info->distance = std::move(distance);
        info->storeInterval = interval;
        adapter.SetDrawnLogs(id, start, {{id, info}});
    }

    // Chart and listener come before the adapter because it is given pointers to both and must be
    // destroyed first.
    ChartComponent chart;
    Listener listener;
    GraphViewAdapter adapter;
};

TEST_F(GraphViewAdapterTest, StartsWithHeartRateEpocAndLapsShown)
{
    EXPECT_TRUE(adapter.AllAreasExist());
    const bool* visible = adapter.SeriesVisibility();
    // Kinds and areas are numbered apart. EPOC and the training effect are areas 1 and 2 but a
    // single kind, so from kind 2 on the area is kind + 1, and laps are kind 11 but area 12.
    for (int kind = 0; kind < GraphViewAdapter::SeriesKindCount; ++kind)
        EXPECT_EQ(visible[kind], kind == 0 || kind == 1 || kind == 11) << kind;
    EXPECT_EQ(adapter.WindowZone(), adapter.Area(0)->GetZone("AREA_HR_ZONE"));
    EXPECT_FALSE(adapter.HasSeriesData(12));
    EXPECT_FALSE(adapter.HasSeriesData(0));
}

TEST_F(GraphViewAdapterTest, AreasShareTheHeightAmongTheVisibleOnes)
{
    // Slot height (99 - (n - 1)) / n for n visible slots; EPOC and the
    // training effect share one; laps keep 99-100.
    for (int n = 1; n <= 11; ++n) {
        // Points into the adapter's own flags, so writing here changes its state;
        // ApplyAreaVisibility then lays the areas out from it.
        bool* visible = adapter.SeriesVisibility();
        for (int kind = 0; kind < GraphViewAdapter::SeriesKindCount; ++kind)
            visible[kind] = kind < n;   // heart rate, EPOC, then kinds 2.. (areas 3..)
        visible[11] = true;             // laps take no slot
        adapter.ApplyAreaVisibility();
        // With n = 3 this is (99 - 2) / 3 = 32 and the tops are 0, 33 and 66. The division drops
        // the remainder, so the last slot ends at 98.
        const int h = (99 - (n - 1)) / n;
        std::vector<int> expectedTops;
        for (int slot = 0; slot < n; ++slot)
            expectedTops.push_back(slot * (h + 1));
        std::vector<int> tops;
        // Area 2 is left out because it shares the slot of area 1 and would repeat its top, and
        // area 12 because laps have no slot.
        for (int area : {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11})
            if (adapter.Area(area)->IsVisible()) {
                const QCPAxisRect* rect = adapter.Area(area)->GetVerticalAxis()->axisRect();
                // The layout finds a rectangle by index, so the area's axis rect is looked up
                // among the direct inset elements first. Places are fractions of the main rect,
                // hence the factor 100 and the rounding.
                const int index = chart.MainRect()->insetLayout()->elements(false).indexOf(const_cast<QCPAxisRect*>(rect));
                const QRectF place = chart.MainRect()->insetLayout()->insetRect(index);
                tops.push_back(int(std::lround(place.top() * 100)));
                EXPECT_EQ(int(std::lround(place.height() * 100)), h) << n << " visible, area " << area;
            }
        EXPECT_EQ(tops, expectedTops) << n << " visible";
    }
    // Two slots: HR 0-49, EPOC and training effect 50-99.
    const auto place = [&](int area) {
        const QCPAxisRect* rect = adapter.Area(area)->GetVerticalAxis()->axisRect();
        const int index = chart.MainRect()->insetLayout()->elements(false).indexOf(const_cast<QCPAxisRect*>(rect));
        return chart.MainRect()->insetLayout()->insetRect(index);
    };
    bool* visible = adapter.SeriesVisibility();
    for (int kind = 0; kind < GraphViewAdapter::SeriesKindCount; ++kind)
        visible[kind] = kind <= 1;
    adapter.ApplyAreaVisibility();
    EXPECT_NEAR(place(0).bottom(), 0.49, 1e-9);
    EXPECT_NEAR(place(2).top(), 0.50, 1e-9);
    EXPECT_NEAR(place(2).bottom(), 0.99, 1e-9);
    // The laps flag is off here, yet their area keeps its strip at the bottom.
    EXPECT_NEAR(place(12).top(), 0.99, 1e-9);
}

TEST_F(GraphViewAdapterTest, TrainingEffectTops)
{
    struct Case {
        double peak;
        std::array<double, 5> tops;
    };
    // Levels below the peak keep their value, the first one above it is cut to the peak, and later
    // ones are 0; the fifth top is the peak itself. A peak of 25 against 20, 40, 60, 80 gives 20,
    // 25, 0, 0, 25.
    const std::vector<Case> cases = {
        {10, {10, 0, 0, 0, 10}}, {25, {20, 25, 0, 0, 25}}, {50, {20, 40, 50, 0, 50}},
        {70, {20, 40, 60, 70, 70}}, {90, {20, 40, 60, 80, 90}}};
    for (const Case& c : cases) {
        double tops[5];
        ComputeTrainingEffectTops(tops, 20, 40, 60, 80, c.peak);
        EXPECT_EQ(std::vector<double>(tops, tops + 5), std::vector<double>(c.tops.begin(), c.tops.end())) << c.peak;
    }
}

// The steps build on each other: the adapter remembers the last window and the recorder keeps
// counting, so moving or adding a step changes the counts after it.
TEST_F(GraphViewAdapterTest, ChartWindowTable)
{
    WindowRecorder recorder;
    // The values stand in the order xMin, xMax, yMin, yMax; the y pair becomes the low and high
    // heart-rate limits.
    TArea::TZone::ZoneValues w;
    // Nothing drawn: no window to publish.
    w = {100, 200, 120, 160};
    adapter.OnChartWindow(w);
    EXPECT_TRUE(recorder.windows.empty());

    // Date mode, log started 09:30:00; the window 10:00:00 to 10:05:00.
    const double day = SwToolkit::EncodeDate(2026, 12, 9);
    DrawOneLog(5, day + SwToolkit::EncodeTime(9, 30, 0, 0));
    adapter.SetAxisMode(GraphViewAdapter::Date);
    w = {day + SwToolkit::EncodeTime(10, 0, 0, 0), day + SwToolkit::EncodeTime(10, 5, 0, 0), 120, 160};
    adapter.OnChartWindow(w);
    ASSERT_EQ(recorder.windows.size(), 1u);
    // 10:00 is 30 minutes after the start, so 1800 s, and 10:05 gives 2100 s. The tolerance covers
    // the rounding of times held as fractions of a day.
    EXPECT_NEAR(recorder.windows[0].windowStart, 1800, 1e-3);
    EXPECT_NEAR(recorder.windows[0].windowEnd, 2100, 1e-3);
    EXPECT_EQ(recorder.windows[0].hrHighLimit, 160);
    EXPECT_EQ(recorder.windows[0].hrLowLimit, 120);
    adapter.OnChartWindow(w);                                  // the same window again
    EXPECT_EQ(recorder.windows.size(), 1u);
    w.yMax = 170;                                              // only a limit moves
    adapter.OnChartWindow(w);
    ASSERT_EQ(recorder.windows.size(), 2u);
    EXPECT_NEAR(recorder.windows[1].windowStart, 1800, 1e-3);

    // A window of no width ends one second after its start.
    w.xMax = w.xMin;
    adapter.OnChartWindow(w);
    ASSERT_EQ(recorder.windows.size(), 3u);
    EXPECT_NEAR(recorder.windows[2].windowEnd - recorder.windows[2].windowStart, 1, 1e-3);

    // Distance mode: samples every 2 s at 0, 5, 11 and 18 m.
    DrawOneLog(6, day, {0, 5, 11, 18}, 2);
    adapter.SetAxisMode(GraphViewAdapter::Distance);
    w = {10, 18, 120, 160};
    adapter.OnChartWindow(w);
    ASSERT_EQ(recorder.windows.size(), 4u);
    // 10 m lies between samples 1 and 2 and takes sample 2, at 2 x 2 = 4 s; 18 m is sample 3, at 6
    // s.
    EXPECT_EQ(recorder.windows[3].windowStart, 4);
    EXPECT_EQ(recorder.windows[3].windowEnd, 6);
    w = {10, 500, 120, 160};                                   // beyond the last sample
    adapter.OnChartWindow(w);
    EXPECT_EQ(recorder.windows.back().windowEnd, 6);

    // A new drawing forgets the last window: the same span publishes again.
    DrawOneLog(6, day, {0, 5, 11, 18}, 2);
    adapter.OnChartWindow(w);
    // Four windows came before, the one reaching to 500 m is the fifth, and the repeat after the
    // new drawing is the sixth. The fifth counts although it also gives 4 to 6 s, so a repeat is
    // judged by the chart's values, not by the resulting seconds.
    EXPECT_EQ(recorder.windows.size(), 6u);
}

TEST_F(GraphViewAdapterTest, ShowLogSeriesHidesAndShowsOneLogInVisibleAreas)
{
    adapter.ApplyAreaVisibility();
    TArea* hr = adapter.Area(0);
    for (int id : {5, 6}) {
        const std::string name = "AREA_HR_" + std::to_string(id);
        hr->AddSeries(name, TArea::Line);
        // The log's id goes into both the series name and the tag on the chart series, which ties
        // the series to its log.
        ChartComponent::SetTag(hr->GetSeries(name)->GetChartSeries(), id);
        hr->GetSeries(name)->SetData({0, 1}, {100, 120}, {"", ""});
    }
    auto five = std::make_shared<logInfo>();
    auto six = std::make_shared<logInfo>();
    // The test keeps its own pointers to the two logInfo objects, so it can read the flag the
    // adapter changes in them.
    adapter.SetDrawnLogs(5, 0, {{5, five}, {6, six}});
    const auto publish = [](int id, bool shown) {
        const ValueEvents::ShowLogSeriesEvent event(ValueEvents::ShowLogSeries{id, shown});
        ValueEvents::ShowLogSeriesEvent::Instance();
        ValueEvents::ShowLogSeriesEvent::Publisher().Notify(event);
    };
    publish(6, false);
    // Hiding a log has to clear the flag in its logInfo as well as hide its series, and must leave
    // the other log's series alone.
    EXPECT_FALSE(six->shown);
    EXPECT_FALSE(hr->GetSeries("AREA_HR_6")->GetChartSeries()->visible());
    EXPECT_TRUE(hr->GetSeries("AREA_HR_5")->GetChartSeries()->visible());
    publish(6, true);
    EXPECT_TRUE(hr->GetSeries("AREA_HR_6")->GetChartSeries()->visible());
    publish(99, false);   // not drawn: nothing changes
    EXPECT_TRUE(adapter.IsLogShown(5));
}

} // namespace
} // namespace Vaskel::Training
