#include "Programs/Monitor/Charts/PrintForm.h"

#include "Programs/Monitor/SessionManager/SessionManager.h"

#include "Common/Ui/QtText.h"

#include <QDate>
#include <QLocale>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace Vaskel::Monitor {

namespace {

constexpr double kDpi = 96;            // the page is laid out in pixels at this resolution
constexpr double kHeaderHeight = 28;
constexpr double kNameHeight = 30;
constexpr double kPictureHeight = 50;  // the space under the chart
constexpr int kHrMargin = 15;          // bpm below the lowest and above the highest heart rate
constexpr int kTickPixels = 12;        // the chart's texts, in the page's pixels
constexpr int kAxisTitlePixels = 13;
constexpr int kLegendPixels = 12;

QPageLayout PageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12.7, 12.7, 12.7, 12.7),
                       QPageLayout::Millimeter);
}

QFont PageFont(const char* family, int pixels, bool bold)
{
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QFont PixelFont(QFont font, int pixels)
{
    font.setPixelSize(pixels);
    return font;
}

// The page is laid out in pixels at 96 dpi and scaled to the device's
// resolution as a whole. A font sized in points is already sized for the
// device, and would be scaled once more; so every text of the chart is
// sized in the page's pixels.
void SizeTextsInPagePixels(MonitorChart& chart)
{
    const QFont plain = PixelFont(chart.font(), kTickPixels);
    const QFont title = PageFont("Verdana", kAxisTitlePixels, false);
    for (QCPAxisRect* rect : chart.axisRects())
        for (QCPAxis* axis : rect->axes()) {
            axis->setTickLabelFont(plain);
            axis->setSelectedTickLabelFont(plain);
            axis->setLabelFont(title);
            axis->setSelectedLabelFont(title);
        }
    chart.legend->setFont(PixelFont(chart.font(), kLegendPixels));
    chart.legend->setSelectedFont(chart.legend->font());
}

// The legend in a column of its own at the left of the chart, at the top,
// so that it never covers a line.
void PutLegendBesideTheChart(MonitorChart& chart)
{
    chart.HrRect()->insetLayout()->take(chart.legend);
    QCPLayoutGrid* layout = chart.plotLayout();
    layout->insertColumn(0);
    auto* side = new QCPLayoutGrid;
    layout->addElement(1, 0, side);
    side->addElement(0, 0, chart.legend);
    side->addElement(1, 0, new QCPLayoutElement(&chart));
    side->setRowStretchFactors({0.001, 1});
    side->setMargins(QMargins(0, 0, 8, 0));
    layout->setColumnStretchFactors({0.001, 1});
    chart.legend->setVisible(true);
    // Room right of the plot for half a time label, so that the label of a
    // tick at the end is drawn whole.
    const QFontMetrics time(chart.TimeAxis()->tickLabelFont());
    layout->setMargins(QMargins(0, 0, time.horizontalAdvance(TimeAxisLabel(0)) / 2 + 4, 0));
}

} // namespace

const char* const TfrmPrint::ProgramName = "Vaskel Monitor    ";

PrintModels PrintModels::Program()
{
    SessionManager& session = SessionManager::Instance();
    return PrintModels{&session.SelectedLogsModel(), &session.SessionNameModel()};
}

// ---- the chart

TLogPrintChartAdapter::TLogPrintChartAdapter(MonitorChart* chart, PrintLogsModel& logs) : m_chart(chart), m_logs(logs)
{
    Fill();
    m_logs.Subscribe(this);
}

TLogPrintChartAdapter::~TLogPrintChartAdapter()
{
    m_logs.Unsubscribe(this);
    m_laps.clear();
    m_lines.clear();
}

void TLogPrintChartAdapter::Fill()
{
    m_laps.clear();
    m_lines.clear();
    int highest = 0;
    int lowest = 255;
    double largest = 0;
    for (const std::shared_ptr<AthleteLog>& log : m_logs.GetValue()) {
        if (!log)
            continue;
        char name[256];
        log->AthleteNameModel().GetText(name, sizeof name);
        // One point a second, whatever the log's interval: the print shows
        // the samples in their order.
        auto line = std::make_unique<MonitorLineSeries>(log->HrSamplesModel(), 1);
        line->SetTitle(Ui::ToQString(name));
        line->SetColor(m_chart->ColorOf(log->MonitorIdModel().GetValue()));
        QCPGraph* graph = line->AddTo(*m_chart);
        graph->setObjectName(QStringLiteral("SER%1").arg(m_chart->plottableCount()));
        graph->addToLegend();
        for (const int sample : log->HrSamplesModel().GetValue()) {
            highest = std::max(highest, sample);
            if (sample > 0)
                lowest = std::min(lowest, sample);
        }
        largest = std::max(largest, line->LargestTime());
        m_lines.push_back(std::move(line));

        auto laps = std::make_unique<MonitorLapsSeries>(log->LapsModel());
        LapMarks* marks = laps->AddTo(*m_chart);
        const QString marksName = QStringLiteral("MARKS%1").arg(m_chart->plottableCount());
        marks->setObjectName(marksName);
        marks->setName(marksName);
        if (!laps->Marks().empty())
            largest = std::max(largest, laps->Marks().back().Time);
        m_laps.push_back(std::move(laps));
    }
    const int upper = highest + kHrMargin;
    int lower = std::max(lowest - kHrMargin, 0);
    if (lower >= upper)
        lower = upper - 1;
    m_chart->HrAxis()->setRange(lower, upper);
    m_chart->FitTimeAxis(largest);
}

// ---- the form

TfrmPrint::TfrmPrint(PrintModels models, QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frmPrint"));
    setWindowTitle(tr("Print Session"));
    setAttribute(Qt::WA_DontShowOnScreen);
    chrtSession = new MonitorChart(this);
    chrtSession->setObjectName(QStringLiteral("chrtSession"));
    chrtSession->setBackground(Qt::white);
    chrtSession->TimeAxis()->setLabel(QStringLiteral("TIME"));
    chrtSession->HrAxis()->setLabel(QStringLiteral("HR (bpm)"));
    SizeTextsInPagePixels(*chrtSession);
    PutLegendBesideTheChart(*chrtSession);
    m_chartAdapter = std::make_unique<TLogPrintChartAdapter>(chrtSession, *models.SelectedLogs);
    m_captionAdapter =
        std::make_unique<TChartCaptionAdapter>(*models.SessionName, [this](const QString& title) { m_title = title; });
}

TfrmPrint::~TfrmPrint()
{
    m_captionAdapter.reset();
    m_chartAdapter.reset();
}

void TfrmPrint::Paint(QCPPainter& painter, const QSizeF& size)
{
    painter.save();
    const double width = size.width();
    // Page header: the program and the date.
    painter.setPen(Qt::black);
    painter.setFont(PageFont("Tahoma", 14, true));
    const QRectF header(0, 0, width, kHeaderHeight);
    painter.drawText(header, Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(ProgramName));
    painter.setFont(PageFont("Tahoma", 13, false));
    painter.drawText(header, Qt::AlignRight | Qt::AlignVCenter,
                     QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
    // The session's name in its frame.
    const QRectF name(0, kHeaderHeight, width, kNameHeight);
    painter.drawRect(name);
    painter.setFont(PageFont("Arial", 13, false));
    const QString label = tr("Name:");
    const double labelWidth = QFontMetricsF(painter.font()).horizontalAdvance(label) + 16;
    painter.drawText(name.adjusted(8, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, label);
    painter.setFont(PageFont("Arial", 14, true));
    painter.drawText(name.adjusted(8 + labelWidth, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, m_title);
    // The chart fills the rest, above the space for the picture. It is drawn
    // straight on the page's painter, in the page's coordinates, so that it
    // scales with the page and stays vector graphics in a PDF file.
    const double top = kHeaderHeight + kNameHeight + 8;
    const QSize chart(int(width), int(std::max(100.0, size.height() - top - kPictureHeight)));
    painter.translate(0, top);
    painter.setClipRect(QRectF(QPointF(0, 0), QSizeF(chart)));
    chrtSession->toPainter(&painter, chart.width(), chart.height());
    painter.restore();
}

bool TfrmPrint::Draw(QPagedPaintDevice& device)
{
    QCPPainter painter;
    if (!painter.begin(&device))
        return false;
    // Lines and texts as drawing commands, not as pixels of a cache.
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    const int resolution = device.logicalDpiX();
    const double scale = resolution / kDpi;
    painter.scale(scale, scale);
    const QRectF page = device.pageLayout().paintRectPixels(resolution);
    Paint(painter, page.size() / scale);
    return painter.end();
}

Ui::PrintDocument TfrmPrint::Document()
{
    Ui::PrintDocument document;
    document.title = m_title;
    document.caption = tr("Print Session");
    document.layout = PageLayout();
    document.pdfResolution = int(kDpi);
    document.draw = [this](QPagedPaintDevice& device) { return Draw(device); };
    return document;
}

bool TfrmPrint::SavePdf(const std::string& path, std::string* reason)
{
    return Ui::PrintPreview(Document()).WritePdf(path, reason);
}

void TfrmPrint::Preview(bool toPdf)
{
    Ui::PrintPreview(Document()).Show(parentWidget(), toPdf);
}

} // namespace Vaskel::Monitor
