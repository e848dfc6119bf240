#pragma once
// TfrmPrint ("Print Session"): the one-page A4 landscape print of a
// session: a header with the program name and the date, the session name,
// and one chart with a line (SER1, SER3, ...; in the legend, named after
// the athlete, in the athlete's colour of the monitor's charts) and the lap
// marks (MARKS2, MARKS4, ...) of every log chosen for printing; the legend
// stands left of the plot. The heart-rate axis runs from 15 bpm below the lowest heart
// rate (not below 0) to 15 above the highest. The chart follows the chosen
// logs and the caption the session name.
//
// The page is painted with QPainter on whatever device the shared print
// preview hands it: a PDF file (SavePdf), a printer or the print preview
// (Preview), laid out in pixels at 96 dpi and scaled to the device, so that
// it reads alike at any resolution. The form itself is never shown. Main
// thread only.
#include "Programs/Monitor/Charts/ChartCaptionAdapter.h"
#include "Programs/Monitor/Charts/MonitorChart.h"
#include "Programs/Monitor/Charts/MonitorLapsSeries.h"
#include "Programs/Monitor/Charts/MonitorLineSeries.h"
#include "MonitorLink/Files/AthleteLog.h"

#include "Common/Ui/Print/PrintPreview.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QPagedPaintDevice;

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
    void Paint(QCPPainter& painter, const QSizeF& size);
    // Paints the page on a printer or PDF writer that carries the page
    // layout; false when the device cannot be painted on.
    bool Draw(QPagedPaintDevice& device);
    // The page as a document of the shared print preview: A4 across.
    Ui::PrintDocument Document();
    // Writes the page to a PDF file; false when the file cannot be written,
    // with the system's reason in `reason`.
    bool SavePdf(const std::string& path, std::string* reason = nullptr);
    // Shows the print preview, from which the user prints; with `toPdf` the
    // preview prints into a PDF file the user names.
    void Preview(bool toPdf = false);

private:
    QString m_title;
    std::unique_ptr<TLogPrintChartAdapter> m_chartAdapter;
    std::unique_ptr<TChartCaptionAdapter> m_captionAdapter;
};

} // namespace Vaskel::Monitor
