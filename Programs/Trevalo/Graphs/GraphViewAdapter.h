#pragma once
// GraphViewAdapter: draws the selected training logs on the compare chart of
// the graph holder through the chart wrappers: thirteen areas stacked in the
// chart (heart rate at the top, laps at the bottom), the window zone on the
// heart-rate area whose moves it publishes as Training::TimeWindow, and the
// per-log visibility the log lists ask for with ValueEvents::ShowLogSeries.
//
// The drawn logs and the last window are the adapter's own: two adapters
// never see each other's. The chart component and the listener are not
// owned and must outlive the adapter. Main thread only; not copyable.
#include "Programs/Trevalo/Graphs/TChart.h"

#include "Programs/Trevalo/LogDetails/Model/LogDetailsEvents.h"
#include "Programs/Trevalo/LogLists/Model/LogListEvents.h"

#include "Common/SWToolkit/ValueEventObserverProxy.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace Vaskel::Training {

// Told at the end of every drawing (the graph holder frame).
class MAdapterDataChanged {
public:
    virtual void DataChanged() = 0;

protected:
    ~MAdapterDataChanged() = default;
};

// What the adapter keeps of one drawn log.
struct logInfo {
    bool shown = true;
    std::vector<TArea::TSeries*> series;   // belong to their areas
    std::vector<double> distance;          // metres per sample; empty without distance samples
    int storeInterval = 0;                 // seconds between samples
};

class GraphViewAdapter {
public:
    static constexpr int AreaCount = 13;
    static constexpr int SeriesKindCount = 12;
    static const std::array<std::string, AreaCount> areaNames;
    static const std::array<std::string, SeriesKindCount> seriesKindAreas;

    // x-axis modes of the chart.
    enum AxisMode : unsigned char { Duration = 0, Date = 1, Distance = 2 };

    GraphViewAdapter(ChartComponent* chart, MAdapterDataChanged* listener, QWidget* splitButton);
    ~GraphViewAdapter();
    GraphViewAdapter(const GraphViewAdapter&) = delete;
    GraphViewAdapter& operator=(const GraphViewAdapter&) = delete;

    // The twelve flags of the series kinds the user shows.
    bool* SeriesVisibility() { return seriesVisible.data(); }
    void ApplyAreaVisibility();
    void LayoutAreas();
    bool AllAreasExist() const;
    bool HasSeriesData(const char& kind) const;
    TArea* Area(int index) const { return index >= 0 && index < AreaCount ? areas[std::size_t(index)] : nullptr; }
    TArea::TZone* WindowZone() const { return windowZone; }
    TChart& Chart() { return chart; }

    // The chart window moved; publishes the span unless it is the last one.
    int OnChartWindow(TArea::TZone::ZoneValues& values);
    void OnShowLogSeries(const ValueEvents::ShowLogSeriesEvent& event);
    bool IsLogShown(int logId);
    // The time of the first sample at or beyond the distance; beyond the
    // last sample, the last sample's time.
    static int DistanceToSeconds(const std::vector<double>& distances, double distance, int storeInterval);

    // The drawing this adapter shows: the first log's id and start, and its
    // records. Every new drawing forgets the last window.
    void SetDrawnLogs(int firstId, double firstStart, std::map<int, std::shared_ptr<logInfo>> infos);
    const std::map<int, std::shared_ptr<logInfo>>& LogInfos() const { return logInfos; }
    void SetAxisMode(AxisMode mode) { axisMode = mode; }

private:
    void CreateAreas();
    void ConfigureAreas();
    void SetAreaTitles();

    TChart chart;
    SwToolkit::TValueEventObserverProxy<GraphViewAdapter, ValueEvents::ShowLogSeriesEvent> showLogSeriesObserver;
    SwToolkit::TMemberFunction1<GraphViewAdapter, int, TArea::TZone::ZoneValues&> zoneValuesFunction;
    SwToolkit::TMemberFunction1<GraphViewAdapter, bool, int> logShownFunction;
    std::array<bool, SeriesKindCount> seriesVisible{};
    AxisMode axisMode = Duration;
    MAdapterDataChanged* dataChangedListener;   // not owned
    ChartComponent* teeChart;                   // not owned
    QWidget* splitButton;                       // not owned
    double firstLogStart = 0;
    int firstLogId = 0;
    std::array<TArea*, AreaCount> areas{};
    TArea::TZone* windowZone = nullptr;
    std::map<int, std::shared_ptr<logInfo>> logInfos;
    TArea::TZone::ZoneValues lastWindow;
};

// The tops of the five training-effect bands for a log's four personal EPOC
// levels and its peak.
void ComputeTrainingEffectTops(double tops[5], double level1, double level2, double level3, double level4,
                               double peak);

} // namespace Vaskel::Training
