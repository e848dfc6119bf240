// What the chart holds after many logs were shown one after another: the
// series of the last drawing only, each of its log's size, and no more
// memory than the last log needs.
#include "Programs/Trevalo/Graphs/GraphViewAdapter.h"

#include "Data/LogManager.h"
#include "Data/TrainingLog.h"
#include "Data/tests/HeldMemory.h"
#include "Data/tests/StoredLogs.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace Vaskel::Training {
namespace {

struct Quiet : MAdapterDataChanged {
    void DataChanged() override {}
};

void Select(std::vector<int> ids)
{
    SelectedLogsEvent::Instance();
    SelectedLogsEvent::Publisher().Notify(SelectedLogsEvent(SelectedLogs{std::move(ids)}));
}

// Every series of the chart: its name and its number of points, by area.
using SeriesSizes = std::map<std::string, int>;
std::vector<SeriesSizes> SizesOf(GraphViewAdapter& adapter)
{
    std::vector<SeriesSizes> areas;
    for (int a = 0; a < GraphViewAdapter::AreaCount; ++a) {
        SeriesSizes sizes;
        TArea& area = *adapter.Area(a);
        for (int s = 0; s < area.GetSeriesCount(); ++s) {
            const TArea::TSeries& series = *area.GetSeriesAt(s);
            sizes[series.GetName()] = series.GetChartSeries()->dataCount();
            EXPECT_EQ(series.XValues().size(), std::size_t(series.GetChartSeries()->dataCount())) << series.GetName();
        }
        areas.push_back(std::move(sizes));
    }
    return areas;
}

// What one log holds, with the lengths of its series.
struct Shape {
    const char* what;
    int seconds;    // heart-rate samples
    bool run;       // speed, distance, altitude and cadence too
    bool lab;       // ventilation, respiration, VO2, energy, temperature and EPOC too
    int beats;      // corrected beat intervals
    int laps;
};

void Fill(TrainingLog& log, const Shape& shape)
{
    const std::size_t n = std::size_t(shape.seconds);
    log.GetDuration().SetValue(shape.seconds);
    log.GetMaxHr().SetValue(160);
    log.GetMinHr().SetValue(90);
    log.GetHrSamples().SetValue(std::vector<int>(n, 120));
    if (shape.run) {
        log.GetSpeedSamples().SetValue(std::vector<double>(n, 3.5));
        log.GetDistanceSamples().SetValue(std::vector<double>(n, 10.0));
        log.GetAltitudeSamples().SetValue(std::vector<int>(n, 200));
        log.GetCadenceSamples().SetValue(std::vector<int>(n, 85));
    }
    if (shape.lab) {
        log.GetVentilationSamples().SetValue(std::vector<int>(n, 60));
        log.GetRespirationSamples().SetValue(std::vector<int>(n, 30));
        log.GetVo2Samples().SetValue(std::vector<int>(n, 40));
        log.GetEnergySamples().SetValue(std::vector<double>(n, 12.5));
        log.GetTempSamples().SetValue(std::vector<int>(n, 21));
        std::vector<double> effort(n, 1.0);
        effort[n / 2] = 30;   // the peak, and the log's peak EPOC
        log.GetEffortSamples().SetValue(effort);
        log.GetPeakEpoc().SetValue(30);
    }
    // Levels 10, 20, 40, 80: a peak of 30 reaches two of them (tops 10, 20,
    // 30, 0, 30: captions for levels 1, 2, 3 and 5); no peak, level 5 only.
    log.GetLogPersonalEpocLevel1().SetValue(10);
    log.GetLogPersonalEpocLevel2().SetValue(20);
    log.GetLogPersonalEpocLevel3().SetValue(40);
    log.GetLogPersonalEpocLevel4().SetValue(80);
    log.GetCorrectedSamples().SetValue(std::vector<double>(std::size_t(shape.beats), 700));
    std::vector<k7LapData> laps(std::size_t(shape.laps));
    for (int k = 0; k < shape.laps; ++k)
        laps[std::size_t(k)].SplitTime = k + 1;
    log.GetLaps().SetValue(laps);
}

// The series a log drawn alone leaves in each area, written out by hand
// from its shape.
std::vector<SeriesSizes> AloneExpected(int id, const Shape& s)
{
    const std::string n = std::to_string(id);
    const int run = s.run ? s.seconds : 0;
    const int lab = s.lab ? s.seconds : 0;
    SeriesSizes effort{{"AREA_EPOC_" + n, lab}};
    if (s.lab)
        effort["AREA_EPOC_PEAK_" + n] = 1;
    SeriesSizes effect;
    for (int k = 1; k <= 5; ++k)
        effect["AREA_TRAININGEFFECT_" + n + "_" + std::to_string(k)] = 2;
    effect["AREA_TRAININGEFFECT_CAPTION_" + n] = s.lab ? 4 : 1;
    return {
        {{"AREA_HR_" + n, s.seconds}}, effort, effect,
        {{"AREA_VENTILATION_" + n, lab}}, {{"AREA_V02_" + n, lab}}, {{"AREA_RESPIRATION_" + n, lab}},
        {{"AREA_ENERGYCONS_" + n, lab}}, {{"AREA_ALTITUDE_" + n, run}}, {{"AREA_SPEED_" + n, run}},
        {{"AREA_CADENCE_" + n, run}}, {{"AREA_TEMP_" + n, lab}}, {{"AREA_RR_" + n, s.beats}},
        {{"AREA_LAPS_" + n, s.laps}},
    };
}

int Total(const std::vector<SeriesSizes>& areas)
{
    int count = 0;
    for (const SeriesSizes& sizes : areas)
        count += int(sizes.size());
    return count;
}

class GraphSeriesPerDrawing : public ::testing::Test {
protected:
    GraphSeriesPerDrawing() : adapter(&chart, &listener, new QWidget(&splitPanel)) { chart.resize(900, 700); }

    Testing::StoredLogs logs;
    ChartComponent chart;
    Quiet listener;
    QWidget splitPanel;
    GraphViewAdapter adapter;
};

TEST_F(GraphSeriesPerDrawing, EachLogShownReplacesTheSeriesOfTheOneBefore)
{
    const Shape shapes[] = {
        {"heart rate alone, a minute", 60, false, false, 0, 0},
        {"a run with beats and three laps", 240, true, false, 520, 3},
        {"every channel, short", 12, true, true, 25, 1},
        {"heart rate and beats, long", 3600, false, false, 7800, 0},
        {"every channel, long, many laps", 1800, true, true, 3900, 12},
        {"heart rate alone, one sample", 1, false, false, 0, 0},
    };
    const int marksBefore = chart.itemCount();   // the window zone's tools
    std::vector<int> ids;
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.what);
        const int id = logs.Store([&](TrainingLog& log) { Fill(log, shape); });
        ids.push_back(id);
        Select({id});
        const std::vector<SeriesSizes> expected = AloneExpected(id, shape);
        EXPECT_EQ(SizesOf(adapter), expected);
        // Nothing else stays on the chart: no series of an earlier log, and
        // of the marks only the last log's laps (a text and a line each)
        // and its peak's text.
        EXPECT_EQ(chart.graphCount(), Total(expected));
        EXPECT_EQ(chart.itemCount() - marksBefore, 2 * shape.laps + (shape.lab ? 1 : 0));
    }

    // Two logs compared: the series of both, each log's of its own size, and
    // none of the last log shown alone (no bands, no captions).
    const int run = ids[1];
    const int lab = ids[4];
    Select({run, lab});
    adapter.RedrawIfNeeded();
    std::vector<SeriesSizes> compared = AloneExpected(run, shapes[1]);
    const std::vector<SeriesSizes> second = AloneExpected(lab, shapes[4]);
    compared[2].clear();
    for (int a = 0; a < GraphViewAdapter::AreaCount; ++a)
        if (a != 2)
            compared[std::size_t(a)].insert(second[std::size_t(a)].begin(), second[std::size_t(a)].end());
    EXPECT_EQ(SizesOf(adapter), compared);
    EXPECT_EQ(chart.graphCount(), Total(compared));

    // And one log alone after them: its own set again.
    Select({ids[2]});
    EXPECT_EQ(SizesOf(adapter), AloneExpected(ids[2], shapes[2]));
    EXPECT_EQ(chart.graphCount(), Total(AloneExpected(ids[2], shapes[2])));
}

// Long logs shown one after another: what stays is what the last one needs
// and what the log manager keeps of logs nobody holds (within its bound on
// series), however many were shown before.
TEST_F(GraphSeriesPerDrawing, ShowingLongLogsInTurnHoldsNoMoreThanTheLastNeeds)
{
    // A day sampled every second with every channel and its beats: some
    // thirty megabytes of points on the chart.
    constexpr int DayBeats = 216'000;
    const Shape day{"a day", 86'400, true, true, DayBeats, 24};
    constexpr int Count = 12;
    const int first = logs.Store([&](TrainingLog& log) { Fill(log, day); });
    // The others are further names of the first's file: a dozen long logs
    // in one log's room on the disk.
    const std::filesystem::path file = logs.Folder() / ("Log" + std::to_string(first) + ".dat");
    std::vector<int> ids{first};
    for (int k = 1; k < Count; ++k) {
        const int id = logs.Store([](TrainingLog&) {});
        std::filesystem::remove(logs.Folder() / ("Log" + std::to_string(id) + ".dat"));
        std::filesystem::create_hard_link(file, logs.Folder() / ("Log" + std::to_string(id) + ".dat"));
        ids.push_back(id);
    }

    Select({first});
    ASSERT_EQ(adapter.Area(11)->GetSeries("AREA_RR_" + std::to_string(first))->GetChartSeries()->dataCount(),
              DayBeats);
    const Testing::HeldMemory held;
    for (int k = 1; k < Count; ++k)
        Select({ids[std::size_t(k)]});
    EXPECT_EQ(adapter.Area(0)->GetSeriesCount(), 1);
    // Kept, the earlier drawings' series would hold some thirty megabytes
    // each (over 300 MB here); the log manager may keep 64 MiB of series
    // of logs that nobody holds.
    constexpr std::size_t Bound = (64u + 32u) * 1024u * 1024u;
    RecordProperty("held growth KiB after 11 more day logs", int(held.GrowthBytes() / 1024));
    EXPECT_LT(held.GrowthBytes(), Bound);
}

} // namespace
} // namespace Vaskel::Training
