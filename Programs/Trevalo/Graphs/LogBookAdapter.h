#pragma once
// LogBookAdapter: fills the log-book chart of TfraLogBook from the grid
// controller's rows after every selection: bars of the logs' duration or
// distance per day, week, month or year (or per log) over their cumulative
// area, or the training-effect view: each log's peak EPOC over the bands of
// its personal EPOC levels. While the data tree is shown the logs stand side
// by side in selection order; while the calendar is shown, on a date axis.
// The selected period moves the chart to it, and the calendar's logs are
// then shown over the whole period (and wider where a log lies outside).
//
// A selection made while the chart is hidden (another page of the graph
// holder in front) is drawn when the chart is shown or first acted on; the
// elements and the charter are filled when asked for.
//
// The frame is not owned and must outlive the adapter; the elements and
// axes stay with the chart, the charter goes with the adapter. Whoever
// registers the adapter with the grid controller removes it before it dies.
// Main thread only; not copyable.
#include "Programs/Trevalo/Graphs/TLogBookElement.h"

#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Data/UpperGridData.h"
#include "Programs/Trevalo/Common/MainFormEvents.h"
#include "Programs/Trevalo/LogDetails/Model/GridRefresh.h"

#include <QPointer>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QCPAxis;
class QCustomPlot;

namespace Vaskel {
class TLogBookCharter;
class TTrainingElement;
class TrainingEffectLegend;
}

namespace Vaskel::ZkTools {

class TfraLogBook;

class LogBookAdapter : public Training::GridRefresh {
public:
    explicit LogBookAdapter(TfraLogBook* frame);
    ~LogBookAdapter() override;
    LogBookAdapter(const LogBookAdapter&) = delete;
    LogBookAdapter& operator=(const LogBookAdapter&) = delete;

    void Redraw() override;
    void FillChart(const std::vector<UpperGridData>& rows);
    // The grid controller's rows of a selection made while hidden, drawn now.
    void EnsureFilled();
    void ShowTrainingEffect(bool show);
    void SetValueKind(int kind);
    void OnChangeMainMenuVisibility(const ValueEvents::ChangeMainMenuVisibilityEvent& event);
    void OnSelectionTimeRange(const ValueEvents::SelectionTimeRangeEvent& event);
    void OnGroupingChanged();

    // The tool buttons and the date picker of the graph holder.
    void OnZoomIn();
    void OnZoomOut();
    void OnPageBack();
    void OnPageForward();
    void OnToday();
    void OnDateChange(double date);
    // A zooms in, Z out; either key then reads as Shift (16).
    void OnDateKeyDown(int& key);

    static std::string DurationText(double seconds);
    static std::string DistanceText(double meters);

    TLogBookElement* Element()
    {
        EnsureFilled();
        return logBookElement.get();
    }
    TTrainingElement* Levels()
    {
        EnsureFilled();
        return levelsElement.get();
    }
    TLogBookCharter* Charter()
    {
        EnsureFilled();
        return charter.get();
    }
    TrainingEffectLegend* Legend() { return legend.get(); }
    bool mixedAthletes = false;
    int calendarView = 0;

private:
    class ShowWatch;
    void SetUpChart();

    TfraLogBook* frame;
    QCustomPlot* chart = nullptr;
    SwToolkit::TValueEventObserverProxy<LogBookAdapter, ValueEvents::ChangeMainMenuVisibilityEvent> menuObserver;
    SwToolkit::TValueEventObserverProxy<LogBookAdapter, ValueEvents::SelectionTimeRangeEvent> rangeObserver;
    std::unique_ptr<TLogBookElement> logBookElement;
    std::unique_ptr<TTrainingElement> levelsElement;
    std::unique_ptr<TLogBookCharter> charter;
    std::unique_ptr<TrainingEffectLegend> legend;
    QPointer<QObject> showWatch;   // on the frame, which owns it
    bool stale = false;   // a selection came while hidden and is not drawn
    // The calendar's period last selected (from, to): the logs of the
    // selection are shown within it, whatever else it holds.
    std::optional<std::pair<double, double>> period;
};

} // namespace Vaskel::ZkTools
