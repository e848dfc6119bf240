#pragma once
// TqrPrintLog: the printed log report. For every log of the selection now a
// page with the log's summary and its laps (each log on a new page, laps
// running on to further pages), then once after the last log the log chart
// as the graph holder shows it. A4 portrait, 10 mm margins, Verdana 8 pt.
//
// Made once at start-up and kept until exit (its data sets stay open, so
// the report adapter follows the selection from then on). Every print reads
// everything afresh: units, selection, chart, laps. Without a chart the
// chart's place stays empty.
//
// Main thread only. Not copyable.
#include "Common/Ui/Print/PrintPreview.h"
#include "Formats/LogDataSet.h"

#include <QImage>
#include <QObject>

#include <string>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace Vaskel::Reports {

class TqrPrintLog : public QObject {
    Q_OBJECT

public:
    explicit TqrPrintLog(QObject* owner = nullptr);
    TqrPrintLog(const TqrPrintLog&) = delete;
    TqrPrintLog& operator=(const TqrPrintLog&) = delete;

    // Prepares a print: the selection and units now, and the log chart's
    // picture (none when no graph holder answers).
    void QuickRepBeforePrint();
    // Prepares and draws every page onto the device; false when nothing
    // could be drawn on it.
    bool PrintTo(QPagedPaintDevice& device);
    // Prepares and writes the pages to a PDF file.
    bool ExportPdf(const std::string& fileName);
    // Asks for a printer, then prints (false: cancelled or failed).
    bool Print(QWidget* parent);
    // The print preview window, modal.
    void Preview(QWidget* parent);

    // Sets up a printer for the report: one copy, no duplex, all pages.
    static void SetUpPrinter(QPrinter& printer);
    // The report's title at the head of every page and the document's
    // name: the edition's name in capitals.
    static std::string ReportTitle();
    // The report as a document of the shared print preview: A4 upright,
    // 10 mm margins.
    Ui::PrintDocument Document();

    TLogDataSet logDataSet;
    TLapDataSet lapDataSet;
    QImage Chart;   // the chart picture of the last print; null when there was none

private:
    // Draws the prepared report; the device already carries the page layout.
    bool Render(QPagedPaintDevice& device);
};

} // namespace Vaskel::Reports
