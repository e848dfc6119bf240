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
#include "Programs/Trevalo/LogDetails/Model/LogViewEvents.h"
#include "Programs/Trevalo/LogLists/Model/LogListEvents.h"

#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Common/Storage/k7LapData.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace Vaskel::Training {

class TrainingLog;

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

    // One selected log (or none) is drawn at once; several wait for
    // RedrawIfNeeded (the graph holder's "Graph" buttons).
    void OnSelectedLogs(const SelectedLogsEvent& event);
    void RedrawIfNeeded();
    // Draws the logs: one in full, several compared in their own colours.
    // The series of the last drawing go first, so that the chart holds the
    // series of the logs drawn, however many were drawn before (pointers
    // to the old series are dangling afterwards).
    void DrawLogs(const std::vector<int>& ids);
    // Fills the series "<area>_<id>" of the area from the samples (interval
    // -1: beat intervals in ms); colour -1 takes the log's picker colour.
    template <class T>
    TArea::TSeries* AddSampleSeries(const std::string& areaName, int id, int interval, const std::vector<T>& samples,
                                    int color);
    struct Points {
        std::vector<double> x;
        std::vector<double> y;
        std::vector<std::string> labels;
    };
    // One point per sample: x in seconds from the first at the fixed step,
    // or (without one) the running sum of the samples in ms, / 1000.
    template <class T>
    static void MakeSamplePoints(Points& points, int interval, const std::vector<T>& samples, bool fixedStep);
    // One point per beat: x of point i is the sum of beats 0 to i-1, in s.
    template <class T>
    static void MakeBeatPoints(Points& points, const std::vector<T>& samples);
    // The first highest value over zero as one point; x steps by the
    // interval in seconds from 0, or in days from a date-time start.
    static bool FindPeak(Points& points, int interval, const std::vector<double>& values, double start);
    static bool FindPeakByDistance(Points& points, const std::vector<double>& distances,
                                   const std::vector<double>& values);
    // The log's EPOC with not a number where it heard no heart rate: its
    // peak is found among the seconds heard, as the log's peak EPOC is.
    static std::vector<double> HeardEffort(TrainingLog& log);
    const std::array<double, 5>& TrainingEffectTops() const { return trainingEffectTops; }
    bool Drawn() const { return drawn; }

    // Split markers: shows them on the window zone from the start of the
    // time axis to `splitAt` (seconds; the selected mark), or to the middle
    // without one or with one off the axis, with the split button between them.
    void ShowSplitMarkers(std::optional<double> splitAt = std::nullopt);
    double GetSplitStart() const;
    double GetSplitEnd() const;
    // The markers' pixel positions on the time axis: the split button spans them.
    void OnMarkersMoved(double left, double right);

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
    // The time axis counts seconds, dates or metres; with `retime` every
    // drawn series moves its points to the new unit.
    void SetAxisMode(AxisMode mode, bool retime = false);
    AxisMode GetAxisMode() const { return axisMode; }
    void RetimeSeries();
    bool SameStartTime() const { return sameStartTime; }
    // The texts of point marks and axis labels (the chart's functions).
    int GetMarkText(TArea::TSeries::MarkTextValue& value);
    int GetAxisLabel(TChart::AxisLabelValue& value);
    // The x of the point as the time axis writes it.
    std::string XValueText(double x) const;

private:
    void CreateAreas();
    void ConfigureAreas();
    void SetAreaTitles();

    void AddPeakSeries(int id, const Points& peak, int color, bool shownFunction);
    void AddLapSeries(int id, const std::vector<k7LapData>& laps);
    void AddTrainingEffectSeries(int id, double maxDuration, logInfo& info);

    TChart chart;
    SwToolkit::TValueEventObserverProxy<GraphViewAdapter, SelectedLogsEvent> selectedLogsObserver;
    SwToolkit::TValueEventObserverProxy<GraphViewAdapter, ValueEvents::ShowLogSeriesEvent> showLogSeriesObserver;
    SwToolkit::TMemberFunction1<GraphViewAdapter, int, TArea::TZone::ZoneValues&> zoneValuesFunction;
    SwToolkit::TMemberFunction1<GraphViewAdapter, bool, int> logShownFunction;
    SwToolkit::TMemberFunction2<GraphViewAdapter, void, double, double> windowMovedFunction;
    SwToolkit::TMemberFunction1<GraphViewAdapter, int, TArea::TSeries::MarkTextValue&> markTextFunction;
    SwToolkit::TMemberFunction1<GraphViewAdapter, int, TChart::AxisLabelValue&> axisLabelFunction;
    std::array<bool, SeriesKindCount> seriesVisible{};
    AxisMode axisMode = Duration;
    MAdapterDataChanged* dataChangedListener;   // not owned
    ChartComponent* teeChart;                   // not owned
    QWidget* splitButton;                       // not owned
    double firstLogStart = 0;
    int firstLogId = 0;
    bool singleSelection = false;
    bool sameStartTime = false;
    std::vector<int> selectedLogIds;
    bool drawn = false;
    std::array<double, 5> trainingEffectTops{};
    double lastMarkerPixels[2] = {0, 0};
    std::array<TArea*, AreaCount> areas{};
    TArea::TZone* windowZone = nullptr;
    std::map<int, std::shared_ptr<logInfo>> logInfos;
    TArea::TZone::ZoneValues lastWindow;
};

// Metres in the user's altitude unit.
double ConvertAltitude(const double& meters);

// The tops of the five training-effect bands for a log's four personal EPOC
// levels and its peak.
void ComputeTrainingEffectTops(double tops[5], double level1, double level2, double level3, double level4,
                               double peak);

} // namespace Vaskel::Training
