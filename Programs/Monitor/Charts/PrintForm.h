#pragma once
// TfrmPrint ("Print Session"): the one-page A4 landscape print of a
// session: a header with the program name and the date, the session name,
// and one chart with a line (SER1, SER3, ...; in the legend, named after
// the athlete) and the lap marks (MARKS2, MARKS4, ...) of every log chosen
// for printing. The heart-rate axis runs from 15 bpm below the lowest heart
// rate (not below 0) to 15 above the highest. The chart follows the chosen
// logs and the caption the session name.
//
// The page is painted with QPainter: into a PDF file (SavePdf), onto a
// printer (Print), or in a print preview (Preview). The form itself is
// never shown. Main thread only.
#include "Programs/Monitor/Charts/ChartCaptionAdapter.h"
#include "Programs/Monitor/Charts/MonitorChart.h"
#include "Programs/Monitor/Charts/MonitorLapsSeries.h"
#include "Programs/Monitor/Charts/MonitorLineSeries.h"
#include "MonitorLink/Files/AthleteLog.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPrinter;
class QPrintPreviewDialog;

namespace Vaskel::Monitor {

using PrintLogList = std::vector<std::shared_ptr<AthleteLog>>;
using PrintLogsModel = ModelToolkit::IValueModel<PrintLogList>;

// What the print shows; both outlive the form.
struct PrintModels {
    PrintLogsModel* SelectedLogs = nullptr;
    ModelToolkit::ITextModel* SessionName = nullptr;

    // The session manager's chosen logs and session name.
    static PrintModels Program();
};

// The print's chart, rebuilt whenever the chosen logs change.
class TLogPrintChartAdapter : private PrintLogsModel::Observer {
public:
    TLogPrintChartAdapter(MonitorChart* chart, PrintLogsModel& logs);
    ~TLogPrintChartAdapter();
    TLogPrintChartAdapter(const TLogPrintChartAdapter&) = delete;
    TLogPrintChartAdapter& operator=(const TLogPrintChartAdapter&) = delete;

    void Fill();

private:
    void Notify(const PrintLogsModel::Event&) override { Fill(); }

    MonitorChart* m_chart;
    PrintLogsModel& m_logs;
    std::vector<std::unique_ptr<MonitorLineSeries>> m_lines;
    std::vector<std::unique_ptr<MonitorLapsSeries>> m_laps;
};

class TfrmPrint : public QWidget {
    Q_OBJECT

public:
    // The program name at the head of the page.
    static const char* const ProgramName;

    explicit TfrmPrint(PrintModels models = PrintModels::Program(), QWidget* owner = nullptr);
    ~TfrmPrint() override;

    MonitorChart* chrtSession;
    QString Title() const { return m_title; }

    // Paints the page into `size` (pixels at 96 dpi, the page less its margins).
    void Paint(QPainter& painter, const QSizeF& size);
    // Paints the page on a printer set up by the caller.
    void Print(QPrinter& printer);
    // Writes the page to a PDF file; false when the file cannot be written.
    bool SavePdf(const QString& path);
    // Shows the print preview, from which the user prints; with `toPdf` the
    // preview prints into a PDF file the user names.
    void Preview(bool toPdf = false);

    // While a hook is set, Preview hands it the dialog, set up and not yet
    // shown, instead of showing it (tests). Returns the previous hook.
    using PreviewHook = std::function<void(QPrintPreviewDialog& dialog, QPrinter& printer)>;
    static PreviewHook SetPreviewHook(PreviewHook hook);

private:
    QString m_title;
    std::unique_ptr<TLogPrintChartAdapter> m_chartAdapter;
    std::unique_ptr<TChartCaptionAdapter> m_captionAdapter;
};

} // namespace Vaskel::Monitor
