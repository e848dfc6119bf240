/*
 * Draws the summary of several logs on a landscape A4 page. CreateReport fills the model and
 * builds the hidden chart from its rows; Render then only reads the model and plays the chart
 * back, so CreateReport has to run first. Printing, preview and PDF export share the document from
 * Document, whose draw callback leads back to Render on this widget. Positions on the page are
 * design pixels, which TReportCanvas scales to the device, while the chart has its own pixels at
 * twice its size on the page.
 */
#include "Programs/Trevalo/Reports/MultiLogReport.h"

#include "Common/Ui/Print/PrintPreview.h"
#include "Common/Ui/QtText.h"
#include "Programs/Trevalo/Reports/ReportCanvas.h"

#include <QApplication>
#include <QPicture>
#include <qcustomplot.h>

#include <algorithm>

namespace Vaskel::Reports {

namespace {

// The widest component ends at 368 + 657 = 1025, just inside this width. HeaderHeight + BandHeight
// = 737 is the height that Render asks the canvas to fit on the page.
constexpr int PageWidth = 1027;         // design pixels of the header and main bands
constexpr int HeaderHeight = 49;
constexpr int BandHeight = 688;
constexpr int ChartWidth = 655;         // qrChartMain
constexpr int ChartHeight = 637;
constexpr double ChartScale = 2;        // the chart is drawn at twice its size for print
// A component whose top in the model equals this value is skipped by Render. Only the exact value
// counts; a component with another negative top is still drawn there.
constexpr int OffPage = -1000;

const QPageLayout& PageLayout()
{
    static const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                    QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter);
    return layout;
}

// A component of the main band: its design place, font (pixels), alignment
// and design caption. Kind 0 label, 1 horizontal line, 2 chart holder.
struct Component {
    const char* name;
    int kind;
    int left, top, width, height;
    int pixels;
    bool bold;
    Qt::Alignment align;
    const char* caption;
};

// The names are keys: Render looks each one up in the model's tops and texts, and a hit replaces
// the top or caption given here. A renamed entry would silently fall back to its design values.
// The columns after the name are kind, left, top, width, height and font pixels, with tops counted
// from below the header.
const Component Components[] = {
    {"lblDetails", 0, 8, 3, 177, 20, 16, true, Qt::AlignLeft, "Session info"},
    {"lnSessionInfo", 1, 8, 21, 321, 9, 0, false, Qt::AlignLeft, ""},
    {"lblCoachName", 0, 8, 40, 153, 15, 11, false, Qt::AlignRight, "Coach name"},
    {"txtCoachName", 0, 176, 40, 153, 15, 11, true, Qt::AlignLeft, ""},
    {"lblDate", 0, 8, 65, 153, 15, 11, false, Qt::AlignRight, "Date"},
    {"txtDate", 0, 176, 65, 153, 15, 11, true, Qt::AlignLeft, ""},
    {"lblTime", 0, 8, 81, 153, 15, 11, false, Qt::AlignRight, "Time"},
    {"txtTime", 0, 176, 81, 153, 15, 11, true, Qt::AlignLeft, ""},
    {"lblName", 0, 8, 105, 153, 15, 11, false, Qt::AlignRight, "Name"},
    {"txtName", 0, 176, 105, 153, 15, 11, true, Qt::AlignLeft, ""},
    {"lblAthletes", 0, 8, 121, 153, 17, 11, false, Qt::AlignRight, "Athletes"},
    {"txtAthletes", 0, 176, 121, 153, 15, 11, true, Qt::AlignLeft, ""},
    {"lblSummaryTitle", 0, 8, 164, 177, 20, 16, true, Qt::AlignLeft, "Session summary"},
    {"lnSummaryTitle", 1, 8, 182, 321, 9, 0, false, Qt::AlignLeft, ""},
    {"lblDuration", 0, 8, 193, 153, 15, 11, false, Qt::AlignRight, "Duration"},
    {"txtDuration", 0, 176, 193, 153, 15, 11, true, Qt::AlignLeft, ""},
    {"lblAvgHr", 0, 8, 209, 153, 15, 11, false, Qt::AlignRight, "Average HR"},
    {"txtAvgHR", 0, 176, 209, 153, 15, 11, true, Qt::AlignLeft, ""},
    {"lblAvgHRofMax", 0, 8, 225, 153, 15, 11, false, Qt::AlignRight, "Avg. HR% of the Max"},
    {"txtAvgHRofMax", 0, 176, 225, 153, 15, 11, true, Qt::AlignLeft, ""},
    {"lblAvgTE", 0, 8, 241, 153, 15, 11, false, Qt::AlignRight, "Avg. training effect"},
    {"txtAvgTE", 0, 176, 241, 153, 15, 11, true, Qt::AlignLeft, ""},
    {"lblTimeInZonesTitle", 0, 8, 299, 177, 20, 16, true, Qt::AlignLeft, "Time in target zones"},
    {"lnTimeInZones", 1, 8, 317, 321, 9, 0, false, Qt::AlignLeft, ""},
    {"qrChartPie", 2, 8, 333, 321, 284, 0, false, Qt::AlignLeft, ""},
    {"lblMainGraphTitle", 0, 368, 3, 400, 20, 16, true, Qt::AlignLeft, "Session by athlete"},
    {"QRShape1", 1, 368, 21, 657, 9, 0, false, Qt::AlignLeft, ""},
    {"qrChartMain", 2, 368, 36, ChartWidth, ChartHeight, 0, false, Qt::AlignLeft, ""},
};

QColor ZoneColor(int color)
{
    return Ui::ToQColor(static_cast<Ui::TColor>(color));
}

// Adds a text with its centre at a fixed pixel column and at the height of a chart row. Mixing the
// two position types keeps the columns straight whatever the time axis shows, while each text
// stays level with its bars. The plot owns the item.
QCPItemText* ColumnText(QCustomPlot* plot, double xPixels, double row, const QString& text, bool bold)
{
    auto* item = new QCPItemText(plot);
    // The columns stand in the margins beside the axis rect, where clipping to that rect would
    // hide them.
    item->setClipToAxisRect(false);
    item->position->setTypeX(QCPItemPosition::ptAbsolute);
    item->position->setTypeY(QCPItemPosition::ptPlotCoords);
    item->position->setAxes(plot->xAxis2, plot->yAxis);
    item->position->setCoords(xPixels, row);
    item->setPositionAlignment(Qt::AlignCenter);
    QFont font = item->font();
    // 11 * 2 = 22 chart pixels, which become 11 design pixels again when Render halves the chart.
    font.setPixelSize(static_cast<int>(11 * ChartScale));
    font.setBold(bold);
    item->setFont(font);
    item->setText(text);
    return item;
}

} // namespace

TfrmMultiLogReport::TfrmMultiLogReport(QWidget* owner)
    : QWidget(owner)
{
    setObjectName("frmMultiLogReport");
    setWindowTitle("Report");
    resize(1159, 847);
    chartMain = new QCustomPlot(this);
    chartMain->setObjectName("chartMain");
    // The widget is never shown, so no layout sizes it. This geometry of 1310 by 1274 is what
    // FillMainChart computes its columns from and what Render records.
    chartMain->setGeometry(0, 0, static_cast<int>(ChartWidth * ChartScale), static_cast<int>(ChartHeight * ChartScale));
}

TfrmMultiLogReport::~TfrmMultiLogReport() = default;

// The model needs its heart rate source and title before it builds, and the chart needs the
// finished model, hence the order.
void TfrmMultiLogReport::CreateReport(const std::vector<int>& logIds, const std::vector<int>& athleteIds,
                                      const std::vector<std::string>& athleteNames)
{
    m_model.userHrData = userHrData;
    m_model.applicationTitle = Ui::FromQString(QApplication::applicationDisplayName());
    m_model.CreateReport(logIds, athleteIds, athleteNames);
    FillMainChart();
}

// Lays the chart on its side: yAxis is the key axis with one unit per log row, and xAxis2 at the
// top carries the seconds. Bars and text items are only added, never cleared, so a second run
// would draw over the first.
void TfrmMultiLogReport::FillMainChart()
{
    QCustomPlot* plot = chartMain;
    const int width = plot->width();
    const QFont labelFont = [] {
        QFont font;
        font.setPixelSize(static_cast<int>(11 * ChartScale));
        return font;
    }();
    // Columns in per cent of the chart width: the date column (logs layout)
    // at 0 to 15, the athletes' names just left of the bars, the bars up to
    // 65, then the training effect, average and maximum heart rate columns.
    const auto at = [width](double percent) { return width * percent / 100.0; };
    const int names = static_cast<int>(90 * ChartScale);
    // Automatic margins would be recalculated at layout time and shift the bars away from the text
    // columns, which stand at fixed pixels.
    plot->axisRect()->setAutoMargins(QCP::msNone);
    // The right margin makes the bars end at 65 per cent: at(65) is 851.5, so the margin is 458
    // and the axis rect ends at pixel 852 of 1310. The left margin adds 180 pixels for the names
    // to the start of the bars.
    plot->axisRect()->setMargins(QMargins(static_cast<int>(at(m_model.barStartPercent())) + names,
                                          static_cast<int>(48 * ChartScale), static_cast<int>(width - at(65)),
                                          static_cast<int>(4 * ChartScale)));

    // The row axis: row 0 at the top, 42 rows whatever the number of logs.
    plot->yAxis->setRangeReversed(true);
    // The half units give every row a full unit of height around its whole number, so row 0 is
    // centred half a unit below the top edge and is not cut by it. A bar 0.6 wide then leaves a
    // gap of 0.4 to the next row.
    plot->yAxis->setRange(-0.5, TSessionReportModel::MaxChartRows - 0.5);
    plot->yAxis->setBasePen(Qt::NoPen);
    plot->yAxis->setTickLength(0, 0);
    plot->yAxis->setSubTicks(false);
    plot->yAxis->setTickLabelFont(labelFont);
    plot->yAxis->grid()->setPen(QPen(Ui::ToQColor(10724259), 1, Qt::DotLine));
    // A text ticker has ticks only where they are added, so unused rows get neither a label nor a
    // grid line.
    auto ticker = QSharedPointer<QCPAxisTickerText>::create();
    for (const auto& row : m_model.chartRows)
        ticker->addTick(row.row, Ui::ToQString(row.teLabel));
    plot->yAxis->setTicker(ticker);

    // The zone-time axis on top.
    plot->xAxis->setVisible(false);
    plot->xAxis2->setVisible(true);
    plot->xAxis2->setLabel("Time in zones");
    QFont title = labelFont;
    title.setBold(true);
    plot->xAxis2->setLabelFont(title);
    plot->xAxis2->setTickLabelFont(labelFont);
    plot->xAxis2->setSubTicks(false);
    plot->xAxis2->setTickLength(0, 0);
    plot->xAxis2->grid()->setVisible(false);
    // Starting at 1 keeps the axis range from being empty when there are no rows or all zone times
    // are zero. Otherwise the longest row sets the scale with 5 per cent to spare: 3600 seconds
    // give an axis up to 3780.
    double longest = 1;
    for (const auto& row : m_model.chartRows) {
        double total = 0;
        for (int seconds : row.zoneSeconds)
            total += seconds;
        longest = std::max(longest, total);
    }
    plot->xAxis2->setRange(0, longest * 1.05);

    // One stacked bar series per row: six zone pieces, each on the previous.
    for (const auto& row : m_model.chartRows) {
        // The first zone has nothing below it and stands on the axis. Each later one is moved
        // above its predecessor, so zones of 60 and 120 seconds cover 0 to 60 and 60 to 180.
        QCPBars* below = nullptr;
        for (std::size_t zone = 0; zone < 6; ++zone) {
            // The plot owns the bars. With yAxis as the key axis they run horizontally, and all
            // pieces of a stack must use the same pair of axes.
            auto* bars = new QCPBars(plot->yAxis, plot->xAxis2);
            bars->setName(QStringLiteral("series_%1").arg(row.row));
            bars->setWidth(0.6);
            bars->setStackingGap(0);
            // The colours are entries 6 to 11 of the zone table, in zone order, so the table must
            // hold at least twelve entries.
            const QColor colour = ZoneColor(m_model.zoneTable[6 + zone]);
            bars->setBrush(colour);
            bars->setPen(QPen(colour.darker(130)));
            bars->addData(row.row, row.zoneSeconds[zone]);
            if (below != nullptr)
                bars->moveAbove(below);
            below = bars;
        }
    }
    // The text columns right of the bars (and the date column at the left).
    const double top = 24 * ChartScale;
    // Puts a heading 48 pixels from the top, in the middle of the 96-pixel top margin. ColumnText
    // places it by row first; the type is switched to pixels before setCoords, because changing
    // the type converts the stored coordinates.
    const auto head = [&](double percent, const char* text) {
        auto* item = ColumnText(plot, at(percent), 0, text, true);
        item->position->setTypeY(QCPItemPosition::ptAbsolute);
        item->position->setCoords(at(percent), top);
    };
    head(70.5, "TE");
    head(80.5, "Avg HR");
    head(90.5, "Max HR");
    for (const auto& row : m_model.chartRows) {
        ColumnText(plot, at(70.5), row.row, QString::number(row.te), true);
        ColumnText(plot, at(80.5), row.row, Ui::ToQString(row.avgHrLabel), true);
        ColumnText(plot, at(90.5), row.row, Ui::ToQString(row.maxHrLabel), true);
        // Only the logs layout has a date column; 7.5 per cent is the middle of its 0 to 15.
        if (!m_model.sessionLayout)
            ColumnText(plot, at(7.5), row.row, Ui::ToQString(row.dateLabel), true);
    }
    plot->legend->setVisible(false);
}

// Draws the pie in the left half of the box and its legend to the right. For the design box of 321
// by 284 the diameter is the smaller of 264 and 160.5, so 160.5, centred vertically.
void TfrmMultiLogReport::DrawPie(TReportCanvas& canvas, const QRectF& box) const
{
    QPainter& painter = canvas.Painter();
    const double diameter = std::min(box.height() - 20, box.width() * 0.5);
    const QRectF circle(box.left() + 4, box.top() + (box.height() - diameter) / 2, diameter, diameter);
    long long total = 0;
    for (const auto& slice : m_model.pie)
        total += slice.value;
    painter.setPen(QPen(Qt::black, 0.5));
    // Without any zone time an empty circle is drawn, which also avoids dividing by zero below.
    // The legend still follows.
    if (total <= 0) {
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle);
    } else {
        // Qt counts pie angles in sixteenths of a degree, anticlockwise from three o'clock.
        // Starting at 90 degrees with negative spans makes the slices run clockwise from the top.
        int start = 90 * 16;
        for (const auto& slice : m_model.pie) {
            // The cast keeps the division from being done in whole numbers, and 0.5 rounds to the
            // nearest sixteenth. A slice of 900 in a total of 3600 gives 1440, a quarter turn, and
            // moves the start from 1440 to 0.
            const int span = static_cast<int>(static_cast<double>(slice.value) / total * 360 * 16 + 0.5);
            painter.setBrush(ZoneColor(slice.color));
            painter.drawPie(circle, start, -span);
            start -= span;
        }
    }
    // The legend lists the zones in reverse order.
    double y = box.top() + 20;
    const double x = circle.right() + 10;
    for (auto slice = m_model.pie.rbegin(); slice != m_model.pie.rend(); ++slice) {
        painter.setBrush(ZoneColor(slice->color));
        painter.setPen(QPen(Qt::black, 0.5));
        painter.drawRect(QRectF(x, y + 3, 9, 9));
        canvas.DrawText(QRectF(x + 13, y, box.right() - x - 13, 15), Ui::ToQString(slice->label), 7, false,
                        Qt::AlignLeft | Qt::AlignVCenter);
        y += 17;
    }
}

// The device must already carry its page layout, because the canvas takes its scale from it. False
// means that no painter could be started on the device.
bool TfrmMultiLogReport::Render(QPagedPaintDevice& device)
{
    // Passing the height too keeps the whole design on one page. A4 across without the margins is
    // 271.6 by 184.6 mm, or about 0.264 mm per pixel by width and 0.250 by height, so the height
    // decides and a strip at the right stays free.
    TReportCanvas canvas(device, PageWidth, QStringLiteral("Arial"), HeaderHeight + BandHeight);
    if (!canvas.IsActive())
        return false;
    QPainter& painter = canvas.Painter();
    // The caption is used only when the model has no entry of that name; an empty entry wins and
    // prints nothing.
    const auto text = [&](const std::string& name, const char* caption) {
        auto found = m_model.texts.find(name);
        return Ui::ToQString(found != m_model.texts.end() ? found->second : caption);
    };
    // Kept as a function because the page for the unshown logs repeats it.
    const auto drawHeader = [&] {
        QFont font = canvas.Font(14, true);
        font.setPixelSize(19);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, 8, 880, 24), Qt::AlignLeft | Qt::AlignVCenter, text("lblTitle", ""));
        canvas.DrawText(QRectF(888, 0, 139, 50), QStringLiteral("VASKEL"), 14, true, Qt::AlignCenter);
    };
    drawHeader();

    const double bandTop = HeaderHeight;
    for (const Component& component : Components) {
        auto placed = m_model.tops.find(component.name);
        const int top = placed != m_model.tops.end() ? placed->second : component.top;
        if (top == OffPage)
            continue;
        const QRectF box(component.left, bandTop + top, component.width, component.height);
        if (component.kind == 1) {
            painter.setPen(QPen(Qt::black, 1));
            // The line runs through the middle of its box: a top of 21 with height 9 puts it at
            // 25.5 in the band.
            painter.drawLine(QPointF(box.left(), box.center().y()), QPointF(box.right(), box.center().y()));
        } else if (component.kind == 2 && std::string(component.name) == "qrChartPie") {
            DrawPie(canvas, box);
        } else if (component.kind == 2) {
            // Recorded as drawing commands, so the page keeps the chart's texts as text.
            QPicture chart;
            {
                // The inner scope ends the recorder before playback, since a picture is complete
                // only when its painter has finished. The chart is recorded at its own size, so
                // the text columns at fixed pixels keep their places.
                QCPPainter recorder(&chart);
                chartMain->toPainter(&recorder, chartMain->width(), chartMain->height());
            }
            painter.save();
            painter.translate(box.topLeft());
            // A picture is played scaled by the target's resolution over its own.
            const double dpi = static_cast<double>(chart.logicalDpiX()) / painter.device()->logicalDpiX();
            // The chart's 1310 pixels go into 655, a factor of 0.5. With a picture at 96 dpi and a
            // device at 1200, dpi is 0.08, which cancels the 12.5 that playback adds.
            painter.scale(box.width() / chartMain->width() * dpi, box.height() / chartMain->height() * dpi);
            painter.drawPicture(0, 0, chart);
            painter.restore();
        } else {
            QFont font = canvas.Font(8, component.bold);
            font.setPixelSize(component.pixels);
            painter.setFont(font);
            painter.setPen(Qt::black);
            // Titles keep to one line; the smaller texts wrap in their boxes.
            const int wrap = component.pixels > 11 ? Qt::TextSingleLine | Qt::TextDontClip : Qt::TextWordWrap;
            painter.drawText(box, component.align | Qt::AlignVCenter | wrap, text(component.name, component.caption));
        }
    }
    // The note on the program, three lines.
    {
        QFont font = canvas.Font(7, false);
        font.setPixelSize(9);
        painter.setFont(font);
        painter.drawText(QRectF(8, bandTop + 616, 353, 57), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                         text("txtVaskelSummary", ""));
    }
    // Logs the chart has no row for are named under it, or on a page of
    // their own when they do not fit there.
    if (!m_model.notShownInChart.empty()) {
        QStringList names;
        for (const std::string& name : m_model.notShownInChart)
            names << Ui::ToQString(name);
        const QString note = QStringLiteral("Not shown in the chart: ") + names.join("; ");
        QFont font = canvas.Font(7, false);
        font.setPixelSize(9);
        painter.setFont(font);
        // This strip starts where the program note ends, 616 + 57 = 673, and ends at 688, the foot
        // of the band. It has room for one line.
        const QRectF under(368, bandTop + 673, 657, 15);
        // Measured against a very tall box so that the result is the full wrapped height. The font
        // must be set beforehand, as the measurement uses the painter's current one.
        const QRectF needed = painter.boundingRect(QRectF(under.left(), under.top(), under.width(), 10000),
                                                   Qt::TextWordWrap, note);
        if (needed.height() <= under.height()) {
            painter.drawText(under, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, note);
        } else {
            canvas.NewPage();
            drawHeader();
            // drawHeader has left its own font on the painter.
            painter.setFont(font);
            painter.drawText(QRectF(8, bandTop, PageWidth - 16, canvas.PageHeight() - bandTop),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, note);
        }
    }
    return true;
}

// The draw callback keeps a pointer to this form, so the form must outlive the document.
Ui::PrintDocument TfrmMultiLogReport::Document()
{
    Ui::PrintDocument document;
    document.title = QStringLiteral("Report");
    document.layout = PageLayout();
    document.draw = [this](QPagedPaintDevice& device) { return Render(device); };
    return document;
}

bool TfrmMultiLogReport::ExportPdf(const std::string& fileName)
{
    return Ui::PrintPreview(Document()).WritePdf(fileName);
}

bool TfrmMultiLogReport::PrintForm()
{
    return Ui::PrintPreview(Document()).Print(this);
}

void TfrmMultiLogReport::Preview()
{
    Ui::PrintPreview(Document()).Show(this);
}

} // namespace Vaskel::Reports
