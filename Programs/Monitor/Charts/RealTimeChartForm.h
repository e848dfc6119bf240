#pragma once
// TfrmRealTimeChart: the "Graph" window of the running session: one
// heart-rate line per athlete of the session, a list to show or hide each
// line (its box in the line's colour), and the session's lap marks on the
// strip at the top. The time axis starts at 0 to 15 minutes and grows by 5
// minutes whenever a line comes within a minute of its end; the heart-rate
// axis starts at 30 to 230 bpm and widens to 5 bpm beyond any heart rate.
// Opened for one athlete (an id above 0) only that athlete's line is
// ticked. Not modal; it stays on top, so it steps aside (hidden) while a
// message or a modal dialog of the monitor is open, which would otherwise
// open behind it and block the program unseen; it comes back after. It opens
// below the session's buttons and times, which the coach uses while it is
// shown. Closing it tells its owner through the `closed` callback, which may
// free it once the close has returned.
//
// Each line has its athlete's colour (AthleteColor), the colour the
// session's chart and its print give the athlete too. Main thread only.
#include "Programs/Monitor/Charts/ChartWindowParts.h"
#include "Programs/Monitor/Charts/MonitorChart.h"
#include "Programs/Monitor/Charts/MonitorLapsSeries.h"
#include "Programs/Monitor/Charts/MonitorLineSeries.h"

#include "Common/SWToolkit/TextModel.h"
#include "Common/SWToolkit/ValueModel.h"
#include "Common/Ui/WaitWindow.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

namespace Vaskel::Monitor {

// What the live chart shows; all outlive the window.
struct LiveChartModels {
    using IdsModel = ModelToolkit::IValueModel<std::vector<int>>;

    IdsModel* ChartAthletes = nullptr;   // the athletes of the running session
    std::function<ModelToolkit::IValueModel<std::vector<int>>&(int athleteId)> SamplesOf;
    std::function<ModelToolkit::ITextModel&(int athleteId)> NameOf;
    ModelToolkit::IValueModel<std::vector<MonitorLapData>>* Laps = nullptr;

    // The session manager's models.
    static LiveChartModels Program();
};

// The name of one row, following the athlete's name model.
class TRealTimeAthleteListAdapter : private ModelToolkit::ITextModel::Observer {
public:
    TRealTimeAthleteListAdapter(QTreeWidgetItem* row, ModelToolkit::ITextModel& name, std::uint32_t color, int athleteId);
    ~TRealTimeAthleteListAdapter();
    TRealTimeAthleteListAdapter(const TRealTimeAthleteListAdapter&) = delete;
    TRealTimeAthleteListAdapter& operator=(const TRealTimeAthleteListAdapter&) = delete;

private:
    void Notify(const ModelToolkit::ITextModel::Event&) override { Show(); }
    void Show();

    QTreeWidgetItem* m_row;
    ModelToolkit::ITextModel& m_name;
};

// The lines and the rows, following the session's athletes.
class TRealTimeChartAdapter : private LiveChartModels::IdsModel::Observer {
public:
    TRealTimeChartAdapter(MonitorChart* chart, ChartAthleteList* list, LiveChartModels models, int athleteId);
    ~TRealTimeChartAdapter();
    TRealTimeChartAdapter(const TRealTimeChartAdapter&) = delete;
    TRealTimeChartAdapter& operator=(const TRealTimeChartAdapter&) = delete;

    void Subscribe();
    void Fill();
    // Shows or hides the athlete's line.
    void Toggle(int athleteId, bool ticked);
    MonitorLineSeries* SeriesOf(int athleteId) const;
    // Widens the time axis for a series that reached `largestTime`.
    void GrowTimeAxis(double largestTime);

private:
    void Notify(const LiveChartModels::IdsModel::Event&) override { Fill(); }
    void OnPointsAdded(MonitorLineSeries& series, std::optional<MonitorLineSeries::HrRange> added);

    MonitorChart* m_chart;
    ChartAthleteList* m_list;
    LiveChartModels m_models;
    int m_athleteId;
    bool m_subscribed = false;
    std::map<int, std::shared_ptr<MonitorLineSeries>> m_seriesMap;
    std::map<int, std::unique_ptr<TRealTimeAthleteListAdapter>> m_nameAdapters;
};

// The session's lap marks.
class TRealTimeLapAdapter : private ModelToolkit::IValueModel<std::vector<MonitorLapData>>::Observer {
public:
    TRealTimeLapAdapter(MonitorChart* chart, ModelToolkit::IValueModel<std::vector<MonitorLapData>>& laps,
                        TRealTimeChartAdapter& lines);
    ~TRealTimeLapAdapter();
    TRealTimeLapAdapter(const TRealTimeLapAdapter&) = delete;
    TRealTimeLapAdapter& operator=(const TRealTimeLapAdapter&) = delete;

    MonitorLapsSeries& Series() { return *m_series; }

private:
    void Notify(const ModelToolkit::IValueModel<std::vector<MonitorLapData>>::Event&) override;

    MonitorChart* m_chart;
    ModelToolkit::IValueModel<std::vector<MonitorLapData>>& m_laps;
    TRealTimeChartAdapter& m_lines;
    std::unique_ptr<MonitorLapsSeries> m_series;
};

class TfrmRealTimeChart : public Ui::TWaitWindow<QWidget> {
    Q_OBJECT

public:
    // keepClear: the session's controls, which the window opens below where
    // the screen has the room (may be none).
    TfrmRealTimeChart(int athleteId, std::function<void()> closed, LiveChartModels models = LiveChartModels::Program(),
                      QWidget* owner = nullptr, const QWidget* keepClear = nullptr);
    ~TfrmRealTimeChart() override;

    QMenuBar* mnuChart;
    QMenu* mnuFile;
    QMenu* flPrint;
    QAction* prPrintByIndividual;
    QAction* prPrintByGroup;
    QAction* flClose;
    ChartAthleteList* dxAthletes;
    MonitorChart* Chart1;

    TRealTimeChartAdapter& ChartAdapter() { return *m_chartAdapter; }
    TRealTimeLapAdapter& LapAdapter() { return *m_lapAdapter; }

    void flCloseClick() { close(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<void()> m_closed;
    std::unique_ptr<TRealTimeChartAdapter> m_chartAdapter;
    std::unique_ptr<TRealTimeLapAdapter> m_lapAdapter;
};

} // namespace Vaskel::Monitor
