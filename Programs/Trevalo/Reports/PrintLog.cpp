/*
 * Prints the selected logs, each from a new page, followed by one picture of the log chart. All
 * ways of output use the document from Document, whose callback is PrintTo: it first runs
 * QuickRepBeforePrint to refresh the log data and picture the chart, then Render to build the
 * report and draw it. That order matters, since Render uses whatever the data sets and Chart hold.
 * Render stacks bands down the page with a running y and starts a new page when the next band does
 * not fit.
 */
#include "Programs/Trevalo/Reports/PrintLog.h"

#include "Common/Ui/Print/PrintPreview.h"
#include "Common/Ui/QtText.h"
#include "Formats/LogReportModel.h"
#include "Programs/Trevalo/Common/ZkCommonModels.h"
#include "Programs/Trevalo/Reports/ReportAdapterLink.h"
#include "Programs/Trevalo/Reports/ReportCanvas.h"

#include <QDate>
#include <QLocale>
#include <QPrinter>
#include <qcustomplot.h>

namespace Vaskel::Reports {

namespace {

const QPageLayout& PortraitPageLayout()
{
    static const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                    QPageLayout::Millimeter);
    return layout;
}

// The chart's own background brush, which QCustomPlot keeps to itself.
struct BackgroundAccess : QCustomPlot {
    // Deriving gives access to the protected member. The pointer's type is still a member of
    // QCustomPlot, so it works on any chart without a cast, and no BackgroundAccess object is ever
    // made.
    static QBrush QCustomPlot::*Member() { return &BackgroundAccess::mBackgroundBrush; }
};

void DrawHeader(TReportCanvas& canvas, const TLogReport& report, int page)
{
    const int width = TLogReportModel::PrintableWidth;
    canvas.DrawText(QRectF(8, 4, 430, 28), Ui::ToQString(report.title), 14, true, Qt::AlignLeft | Qt::AlignVCenter);
    canvas.DrawText(QRectF(448, 4, 150, 28), QStringLiteral("PAGE %1").arg(page), 14, true,
                    Qt::AlignLeft | Qt::AlignVCenter);
    canvas.DrawText(QRectF(width - 213, 4, 200, 28), QLocale().toString(QDate::currentDate(), QLocale::ShortFormat),
                    8, false, Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace

// The adapter link comes first, so the screen texts are in place before the data sets open. The
// laps are tied to the log set before either is opened.
TqrPrintLog::TqrPrintLog(QObject* owner)
    : QObject(owner)
{
    setObjectName("qrPrintLog");
    TReportAdapterLink::Instance();
    lapDataSet.master = &logDataSet;
    logDataSet.Open();
    lapDataSet.Open();
}

std::string TqrPrintLog::ReportTitle()
{
    // The product's name, as the window titles give it, in capitals.
    return ZkTools::CommonModels::Instance().EditionFlag().GetValue() ? "VASKEL CORVANE" : "VASKEL TREVALO";
}

void TqrPrintLog::SetUpPrinter(QPrinter& printer)
{
    printer.setCopyCount(1);
    printer.setDuplex(QPrinter::DuplexNone);
    printer.setPrintRange(QPrinter::AllPages);
}

Ui::PrintDocument TqrPrintLog::Document()
{
    Ui::PrintDocument document;
    document.title = Ui::ToQString(ReportTitle());
    document.layout = PortraitPageLayout();
    document.setUp = &TqrPrintLog::SetUpPrinter;
    document.draw = [this](QPagedPaintDevice& device) { return PrintTo(device); };
    return document;
}

void TqrPrintLog::QuickRepBeforePrint()
{
    // The units and the selection are read by the report model as it builds.
    logDataSet.Refresh();
    QCustomPlot* chart = GetChartPointer();
    if (chart == nullptr) {
        // No chart: its place stays empty rather than showing an older picture.
        Chart = QImage();
        return;
    }
    QBrush& background = chart->*BackgroundAccess::Member();
    // This has to be a copy: background refers to the chart's own brush, which the next line turns
    // white. The chart belongs to the graph holder, so its brush is put back after the picture is
    // taken.
    const QBrush saved = background;
    chart->setBackground(QBrush(Qt::white));
    Chart = chart->toPixmap(1000, 600).toImage().convertToFormat(QImage::Format_RGB16);
    chart->setBackground(saved);
}

bool TqrPrintLog::Render(QPagedPaintDevice& device)
{
    TLogReportModel model(logDataSet, lapDataSet);
    TLogReport report = model.Build();
    report.title = ReportTitle();
    TReportCanvas canvas(device, TLogReportModel::PrintableWidth, QStringLiteral("Verdana"));
    if (!canvas.IsActive())
        return false;
    int page = 1;
    double y = 0;
    // The painter already stands on the first page, so only later calls ask for a new one. Each
    // call draws the header and sets y just below it.
    const auto startPage = [&](bool fresh) {
        if (fresh) {
            canvas.NewPage();
            ++page;
        }
        DrawHeader(canvas, report, page);
        y = TLogReportModel::HeaderHeight;
    };
    // Comes before the loop so that a report without logs still has a header and a summary band.
    startPage(false);
    bool first = true;
    for (const TLogReportPage& log : report.pages) {
        // Every log begins on a new page.
        if (!first)
            startPage(true);
        first = false;
        for (const TReportItem& item : TLogReportModel::DetailItems()) {
            // A field is looked up in this log and a unit in the whole report; other kinds carry
            // their text themselves.
            const std::string text = item.kind == TReportItem::Field  ? log.Value(item.text)
                                     : item.kind == TReportItem::Unit ? report.UnitCaption(item.text)
                                                                      : item.text;
            canvas.DrawItem(item, Ui::ToQString(text), 0, y);
        }
        y += TLogReportModel::DetailHeight;
        for (const std::vector<std::string>& lap : log.laps) {
            // A lap that ends exactly at the page's foot still fits. The new page gets the header
            // but not the log's details again.
            if (y + TLogReportModel::LapHeight > canvas.PageHeight())
                startPage(true);
            // Counts fields only, so the values of a lap must be in the order of the field items
            // and at least as many. Other items are drawn without text.
            std::size_t column = 0;
            for (const TReportItem& item : TLogReportModel::LapItems())
                canvas.DrawItem(item, item.kind == TReportItem::Field ? Ui::ToQString(lap[column++]) : QString(), 0, y);
            y += TLogReportModel::LapHeight;
        }
    }
    // The summary band: the chart picture and the logo line under it.
    if (y + TLogReportModel::SummaryHeight > canvas.PageHeight())
        startPage(true);
    const QRectF chartBox(0, y, TLogReportModel::ChartWidth, TLogReportModel::ChartHeight);
    if (!Chart.isNull())
        canvas.Painter().drawImage(chartBox, Chart);
    canvas.DrawText(QRectF(296, y + TLogReportModel::ChartHeight + 8, 139, 50), QStringLiteral("VASKEL"), 14, true,
                    Qt::AlignCenter);
    return true;
}

bool TqrPrintLog::PrintTo(QPagedPaintDevice& device)
{
    QuickRepBeforePrint();
    return Render(device);
}

bool TqrPrintLog::ExportPdf(const std::string& fileName)
{
    return Ui::PrintPreview(Document()).WritePdf(fileName);
}

bool TqrPrintLog::Print(QWidget* parent)
{
    return Ui::PrintPreview(Document()).Print(parent);
}

void TqrPrintLog::Preview(QWidget* parent)
{
    Ui::PrintPreview(Document()).Show(parent);
}

} // namespace Vaskel::Reports
