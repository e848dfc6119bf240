#pragma once
// TfrmChart: an opened session: one heart-rate line (in its athlete's
// colour, AthleteColor) and one row of lap marks per athlete log, a list to show or hide each athlete (its box in
// the line's colour; hiding also hides the marks, takes the athlete's laps
// out of the lap list and leaves the athlete out of the print), and the lap
// table (name, number, split time, lap time, heart rate, description, an
// empty row after each athlete with laps). The caption is the session name.
// "Print" is enabled while athletes are chosen for printing; "Print by
// group" shows the one-page print of them in a preview, from which it goes
// to a printer or, without one, to a PDF file; "Print by individual" does
// the same for the athlete of the current row of the list.
//
// Opened modally by the main form; everything it shows comes from the
// session manager's models. Main thread only.
#include "Programs/Monitor/Charts/ChartWindowParts.h"
#include "Programs/Monitor/Charts/ChartCaptionAdapter.h"
#include "Programs/Monitor/Charts/MonitorChart.h"
#include "Programs/Monitor/Charts/MonitorLapsSeries.h"
#include "Programs/Monitor/Charts/MonitorLineSeries.h"
#include "Programs/Monitor/Charts/PrintForm.h"
#include "Programs/Monitor/MonitorEvents.h"
#include "MonitorLink/Files/AthleteLog.h"

#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Common/Ui/Form.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

namespace Vaskel::Monitor {

using ChartLogList = std::vector<std::shared_ptr<AthleteLog>>;
using ChartLogsModel = ModelToolkit::IValueModel<ChartLogList>;

// What the session chart and its print show; all outlive the window.
struct SessionChartModels {
    ChartLogsModel* SessionLogs = nullptr;
    ModelToolkit::ITextModel* SessionName = nullptr;
    ChartLogsModel* SelectedLogs = nullptr;   // chosen for printing
    std::function<bool()> HasPrinter;         // the system lists a printer
    // The PDF file the user names for the print; empty: cancelled.
    std::function<std::string(QWidget* owner)> AskPdfPath = {};

    // The session manager's models and the system's printers.
    static SessionChartModels Program();
};

// The lines, marks and rows, following the session's logs.
class TSessionChartAdapter : private ChartLogsModel::Observer {
public:
    TSessionChartAdapter(MonitorChart* chart, ChartAthleteList* list, ChartLogsModel& logs);
    ~TSessionChartAdapter();
    TSessionChartAdapter(const TSessionChartAdapter&) = delete;
    TSessionChartAdapter& operator=(const TSessionChartAdapter&) = delete;

    void Fill();
    // Shows or hides the athlete's line and marks and tells the lap list
    // and the session manager (AthleteLapsData, SelectLogData).
    void Toggle(int athleteId, bool ticked);
    MonitorLineSeries* SeriesOf(int athleteId) const;
    MonitorLapsSeries* LapsOf(int athleteId) const;

private:
    void Notify(const ChartLogsModel::Event&) override { Fill(); }
    void Clear();
    void FitTimeAxis();

    MonitorChart* m_chart;
    ChartAthleteList* m_list;
    ChartLogsModel& m_logs;
    std::map<int, std::shared_ptr<MonitorLineSeries>> m_seriesMap;
    std::map<int, std::shared_ptr<MonitorLapsSeries>> m_lapsMap;
};

// The lap table, following the logs and the athletes shown.
class TLapListAdapter : private ChartLogsModel::Observer {
public:
    enum Column { colAthleteName, colNumber, colSplit, colLap, colHr, colDescription };

    TLapListAdapter(QTreeWidget* list, ChartLogsModel& logs);
    ~TLapListAdapter();
    TLapListAdapter(const TLapListAdapter&) = delete;
    TLapListAdapter& operator=(const TLapListAdapter&) = delete;

    void Fill();

private:
    void Notify(const ChartLogsModel::Event&) override { Fill(); }
    void OnAthleteLaps(const AthleteLapsVisibleEvent& event);

    QTreeWidget* m_list;
    ChartLogsModel& m_logs;
    std::map<int, bool> m_lapsVisible;
    std::unique_ptr<SwToolkit::TValueEventObserverProxy<TLapListAdapter, AthleteLapsVisibleEvent>> m_lapsProxy;
};

class TfrmChart : public Ui::TForm {
    Q_OBJECT

public:
    explicit TfrmChart(SessionChartModels models = SessionChartModels::Program(), QWidget* owner = nullptr);
    ~TfrmChart() override;

    QMenuBar* mnuChart;
    QMenu* mnuFile;
    QMenu* flPrint;
    QAction* prPrintByIndividual;
    QAction* prPrintByGroup;
    QAction* prSaveAsPdf;
    QAction* flClose;
    ChartAthleteList* dxAthletes;
    MonitorChart* Chart1;
    QTreeWidget* dxLapList;

    TSessionChartAdapter& ChartAdapter() { return *m_chartAdapter; }

    void flCloseClick() { CloseForm(); }
    void prPrintByGroupClick();
    // The page of the athlete of the current row alone.
    void prPrintByIndividualClick();
    void prSaveAsPdfClick();

private:
    class PrintEnabler;

    void PrintPreview(PrintLogsModel& logs);

    SessionChartModels m_models;
    std::unique_ptr<TSessionChartAdapter> m_chartAdapter;
    std::unique_ptr<TLapListAdapter> m_lapListAdapter;
    std::unique_ptr<TChartCaptionAdapter> m_captionAdapter;
    std::unique_ptr<PrintEnabler> m_printEnabler;
};

} // namespace Vaskel::Monitor
