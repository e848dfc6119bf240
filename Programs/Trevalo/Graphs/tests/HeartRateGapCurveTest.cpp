// The heart-rate curve of a log that notes a stretch in which the device
// heard no heart rate (a team-monitor session whose receiver lost the belt):
// the line breaks there instead of drawing the beats the analysis made up.
#include "Programs/Trevalo/Graphs/GraphViewAdapter.h"

#include "Data/HeartRateGaps.h"
#include "Data/TrainingLog.h"
#include "Data/tests/StoredLogs.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace Vaskel::Training {
namespace {

struct NoListener : MAdapterDataChanged {
    void DataChanged() override {}
};

class HeartRateGapCurveTest : public ::testing::Test {
protected:
    HeartRateGapCurveTest() : adapter(&chart, &listener, &splitButton) { chart.resize(900, 700); }

    static void Select(std::vector<int> ids)
    {
        SelectedLogsEvent::Instance();
        SelectedLogsEvent::Publisher().Notify(SelectedLogsEvent(SelectedLogs{std::move(ids)}));
    }

    // 12 s stored every `interval` seconds: 100 bpm, a ramp the analysis
    // drew where the monitor heard nothing (seconds 4 to 7), then 120 bpm.
    int StoreLog(int interval, const HeartRateGaps& gaps, const std::function<void(TrainingLog&)>& more = {})
    {
        return logs.Store([&](TrainingLog& log) {
            log.GetStoreInterval().SetValue(interval);
            log.GetDuration().SetValue(12);
            std::vector<int> samples;
            for (int second = 0; second < 12; second += interval)
                samples.push_back(second < 4 ? 100 : second < 8 ? 100 + (second - 3) * 4 : 120);
            log.GetHrSamples().SetValue(samples);
            log.GetMaxHr().SetValue(120);
            log.GetMinHr().SetValue(100);
            if (!gaps.empty())
                WriteHeartRateGaps(log, gaps);
            if (more)
                more(log);
        });
    }

    // The curve's values, a gap as -1.
    std::vector<double> Curve(int id, int area = 0, const std::string& name = "AREA_HR")
    {
        TArea::TSeries* hr = adapter.Area(area)->GetSeries(name + "_" + std::to_string(id));
        std::vector<double> values;
        if (hr == nullptr)
            return values;
        for (auto point = hr->GetChartSeries()->data()->constBegin(); point != hr->GetChartSeries()->data()->constEnd();
             ++point)
            values.push_back(std::isnan(point->value) ? -1 : point->value);
        return values;
    }

    Testing::StoredLogs logs;
    ChartComponent chart;
    NoListener listener;
    QWidget splitPanel;
    QWidget& splitButton = *new QWidget(&splitPanel);
    GraphViewAdapter adapter;
};

TEST_F(HeartRateGapCurveTest, TheLineBreaksWhereTheDeviceHeardNothing)
{
    struct Case {
        const char* name;
        int interval;
        HeartRateGaps gaps;
        std::vector<double> curve;
    };
    const Case cases[] = {
        {"a gap from 4 s to 8 s", 1, {{4, 8}},
         {100, 100, 100, 100, -1, -1, -1, -1, 120, 120, 120, 120}},
        {"no gap noted: the analysis' values", 1, {},
         {100, 100, 100, 100, 104, 108, 112, 116, 120, 120, 120, 120}},
        {"every other second stored", 2, {{4, 8}}, {100, 100, -1, -1, 120, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int id = StoreLog(c.interval, c.gaps);
        Select({id});
        EXPECT_EQ(Curve(id), c.curve);
        // The value axis spans the heard values only.
        const QCPRange range = adapter.Area(0)->GetSeries("AREA_HR_" + std::to_string(id))->GetChartSeries()
                                   ->valueAxis()->range();
        EXPECT_FALSE(std::isnan(range.lower) || std::isnan(range.upper));
    }
}

// What the analysis draws from the beats breaks with the heart rate: it
// made those values up from the same invented beats. What other sensors
// measured (cadence, altitude) goes on.
TEST_F(HeartRateGapCurveTest, TheCurvesOfTheBeatsBreakAtTheGapAndTheSensorsGoOn)
{
    const auto fill = [](TrainingLog& log) {
        log.GetVentilationSamples().SetValue(std::vector<int>(12, 40));
        log.GetRespirationSamples().SetValue(std::vector<int>(12, 30));
        log.GetVo2Samples().SetValue(std::vector<int>(12, 20));
        log.GetEnergySamples().SetValue(std::vector<double>(12, 9.5));
        log.GetEffortSamples().SetValue(std::vector<double>(12, 7.0));
        log.GetCadenceSamples().SetValue(std::vector<int>(12, 80));
        log.GetAltitudeSamples().SetValue(std::vector<int>(12, 300));
    };
    const int id = StoreLog(1, {{4, 8}}, fill);
    const int other = StoreLog(1, {{2, 3}}, fill);
    const auto broken = [](double value, int first, int end) {
        std::vector<double> curve(12, value);
        std::fill(curve.begin() + first, curve.begin() + end, -1);
        return curve;
    };
    struct Area {
        int index;
        const char* name;
        std::vector<double> curve;
    };
    const Area areas[] = {
        {1, "AREA_EPOC", broken(7.0, 4, 8)},        {3, "AREA_VENTILATION", broken(40, 4, 8)},
        {4, "AREA_V02", broken(20, 4, 8)},          {5, "AREA_RESPIRATION", broken(30, 4, 8)},
        {6, "AREA_ENERGYCONS", broken(9.5, 4, 8)},  {7, "AREA_ALTITUDE", std::vector<double>(12, 300)},
        {9, "AREA_CADENCE", std::vector<double>(12, 80)},
    };
    Select({id});
    for (const Area& area : areas) {
        SCOPED_TRACE(area.name);
        EXPECT_EQ(Curve(id, area.index, area.name), area.curve);
    }
    // Several logs drawn together: each curve breaks at its own log's gap.
    Select({id, other});
    adapter.RedrawIfNeeded();
    EXPECT_EQ(Curve(id, 1, "AREA_EPOC"), broken(7.0, 4, 8));
    EXPECT_EQ(Curve(other, 1, "AREA_EPOC"), broken(7.0, 2, 3));
    EXPECT_EQ(Curve(other, 5, "AREA_RESPIRATION"), broken(30, 2, 3));
}

// A log analysed while EPOC still grew through a silence keeps values in
// the gap above anything heard: the peak mark and its readout are those of
// the heard seconds, on every time axis, as the log's peak EPOC is.
TEST_F(HeartRateGapCurveTest, TheEpocPeakIsTheHighestHeard)
{
    const int id = StoreLog(1, {{4, 8}}, [](TrainingLog& log) {
        log.GetEffortSamples().SetValue({1, 2, 3.004, 3.5, 5, 6, 7, 8.06358, 6.84358, 6.5, 6, 5});
        log.GetPeakEpoc().SetValue(6.84358);
        log.GetStartTime().SetValue(46000.25);
    });
    Select({id});
    TArea::TSeries* peak = adapter.Area(1)->GetSeries("AREA_EPOC_PEAK_" + std::to_string(id));
    ASSERT_NE(peak, nullptr);
    EXPECT_EQ(peak->XValues(), std::vector<double>{8});
    EXPECT_EQ(peak->YValues(), std::vector<double>{6.84358});
    std::string text;
    TArea::TSeries::MarkTextValue value;
    value.x = 8;
    value.y = 6.84358;
    value.seriesName = "AREA_EPOC_PEAK_" + std::to_string(id);
    value.text = &text;
    adapter.GetMarkText(value);
    EXPECT_EQ(text, "Epoc: 6.84 ml/kg\nTime: 00:00:08,0");
    adapter.SetAxisMode(GraphViewAdapter::Date, true);
    ASSERT_EQ(peak->XValues().size(), 1u);
    EXPECT_NEAR(peak->XValues()[0], 46000.25 + 8.0 / 86400, 1e-9);
    adapter.SetAxisMode(GraphViewAdapter::Duration, true);
    EXPECT_EQ(peak->XValues(), std::vector<double>{8});
}

} // namespace
} // namespace Vaskel::Training
