/*
 * Draws the heart-rate area and the lap strip above it as two axis rectangles of one plot, and
 * picks the line colours. The strip's time axis follows the main one through a signal, so ranges
 * are set on TimeAxis alone. Mouse moves restart a short timer, and when it runs out the lap marks
 * are searched for one near the last position. The colour sequence is shared by all charts in the
 * process, which keeps an athlete's first choice the same among them.
 */
#include "Programs/Monitor/Charts/MonitorChart.h"

#include "Programs/Monitor/Charts/MonitorLapsSeries.h"
#include "Programs/Monitor/ApplicationManager/ChartColorPicker.h"

#include "Common/SWToolkit/K2sdatetime.h"
#include "Common/Ui/QtText.h"

#include <QToolTip>

#include <cmath>

namespace Vaskel::Monitor {

QColor ToQColor(std::uint32_t color)
{
    // Red is the low byte: FrameColor 9146516 is 0x8B9094, so red 148, green 144 and blue 139.
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

std::uint32_t FromQColor(const QColor& color)
{
    return std::uint32_t(color.red()) | std::uint32_t(color.green()) << 8 | std::uint32_t(color.blue()) << 16;
}

QString TimeAxisLabel(double seconds)
{
    if (seconds < 0)
        return {};
    return Ui::ToQString(SwToolkit::SecToTimeText(seconds, true, true));
}

namespace {

// Steps of whole seconds, minutes and hours, labelled as session times.
class TimeTicker : public QCPAxisTickerTime {
protected:
    QString getTickLabel(double tick, const QLocale&, QChar, int) override { return TimeAxisLabel(tick); }
};

// The colours of the live chart's lines, in their order: the picker's fixed
// ones, then as many more as a chart needs.
std::uint32_t SequenceColor(std::size_t index)
{
    // Static, so an index keeps its colour for as long as the process runs; the list grows on
    // demand and never shrinks.
    static ChartColorPicker sequence;
    static std::vector<std::uint32_t> colors;
    while (colors.size() <= index)
        colors.push_back(sequence.NextColor());
    return colors[index];
}

constexpr std::size_t kFixedColors = 23;   // the picker's colours before its random ones

void HideAxis(QCPAxis* axis)
{
    axis->setVisible(false);
    axis->grid()->setVisible(false);
}

} // namespace

MonitorChart::MonitorChart(QWidget* parent)
    : QCustomPlot(parent), m_lapRect(new QCPAxisRect(this)), m_hrRect(axisRect())
{
    setInteractions(QCP::Interactions());
    // Whole-session lines are long: drawn as polylines, not segment by segment.
    setPlottingHint(QCP::phFastPolylines, true);
    setBackground(ToQColor(FrameColor));
    // QCustomPlot starts with one axis rectangle, here the heart-rate area. The new row 0 pushes
    // it down to row 1 and makes room for the strip.
    plotLayout()->insertRow(0);
    plotLayout()->addElement(0, 0, m_lapRect);
    plotLayout()->setRowSpacing(0);
    plotLayout()->setRowStretchFactors({2, 98});
    // Heart-rate labels need a left margin that the strip would not. The shared group gives both
    // the same sides, so a lap mark stands exactly above its time.
    auto* sides = new QCPMarginGroup(this);
    for (QCPAxisRect* rect : {m_lapRect, m_hrRect}) {
        rect->setBackground(Qt::white);
        rect->setMarginGroup(QCP::msLeft | QCP::msRight, sides);
        rect->setRangeDrag(Qt::Orientations());
        rect->setRangeZoom(Qt::Orientations());
    }
    // The strip sits directly on the heart-rate area; the frame shows round both.
    m_lapRect->setMinimumSize(0, 18);
    // The top is left out of the automatic margins, or the fixed 22 pixels would be overwritten.
    m_lapRect->setAutoMargins(QCP::msLeft | QCP::msRight);
    m_lapRect->setMargins(QMargins(0, 22, 0, 0));
    m_hrRect->setAutoMargins(QCP::msLeft | QCP::msRight | QCP::msBottom);
    m_hrRect->setMargins(QMargins(0, 0, 0, 0));
    for (QCPAxis* axis : m_lapRect->axes())
        HideAxis(axis);
    LapAxis()->setRange(-0.5, 0.5);

    const QPen grid(QColor(Qt::lightGray), 0, Qt::DotLine);
    for (QCPAxis* axis : {HrAxis(), TimeAxis()}) {
        axis->setBasePen(Qt::NoPen);
        axis->grid()->setPen(grid);
        axis->grid()->setVisible(true);
    }
    for (QCPAxis* axis : {m_hrRect->axis(QCPAxis::atTop), m_hrRect->axis(QCPAxis::atRight)}) {
        axis->setVisible(true);
        axis->setTicks(false);
        axis->setTickLabels(false);
        axis->setBasePen(QPen(Qt::gray));
    }
    TimeAxis()->setTicker(QSharedPointer<QCPAxisTicker>(new TimeTicker));
    // The link runs one way, from the main time axis to the strip. It must exist before the range
    // is set below, or the strip would miss the first 0 to 900.
    connect(TimeAxis(), qOverload<const QCPRange&>(&QCPAxis::rangeChanged), LapTimeAxis(),
            qOverload<const QCPRange&>(&QCPAxis::setRange));
    TimeAxis()->setRange(0, 900);
    legend->setVisible(false);

    setMouseTracking(true);
    m_tipTimer.setSingleShot(true);
    m_tipTimer.setInterval(100);
    connect(&m_tipTimer, &QTimer::timeout, this, &MonitorChart::ShowTip);
}

MonitorChart::~MonitorChart() = default;

std::uint32_t AthleteColor(int athleteId, const std::vector<std::uint32_t>& taken)
{
    const auto free = [&taken](std::uint32_t color) { return std::find(taken.begin(), taken.end(), color) == taken.end(); };
    // Ids 1 to 23 map to indexes 0 to 22 and then wrap: id 24 starts at index 0, like id 1, and
    // takes index 1 if that colour is taken. An id of 0 or less starts at index 0.
    const std::size_t own = athleteId > 0 ? std::size_t(athleteId - 1) % kFixedColors : 0;
    for (std::size_t step = 0; step < kFixedColors; ++step) {
        const std::uint32_t color = SequenceColor((own + step) % kFixedColors);
        if (free(color))
            return color;
    }
    // All fixed colours are taken, so the search goes on into the colours that SequenceColor adds
    // as needed.
    for (std::size_t index = kFixedColors;; ++index)
        if (free(SequenceColor(index)))
            return SequenceColor(index);
}

std::uint32_t MonitorChart::ColorOf(int athleteId) const
{
    // The taken colours are read from the pens of the graphs already on the chart. Ask before
    // adding the athlete's own line, since its colour would count as taken too.
    std::vector<std::uint32_t> taken;
    for (int i = 0; i < graphCount(); ++i)
        taken.push_back(FromQColor(graph(i)->pen().color()));
    return AthleteColor(athleteId, taken);
}

void MonitorChart::FitTimeAxis(double largest)
{
    // A lap mark is a few pixels wide; a fiftieth of the span keeps the
    // whole of one at the end inside the plot at any width a chart gets.
    const double span = largest > 0 ? largest : 1;
    // 900 seconds gives a range of 0 to 918; zero or less gives 0 to 1.02, so the range is never
    // empty.
    TimeAxis()->setRange(0, span + span / 50);
}

void MonitorChart::FitLapAxis()
{
    std::size_t highest = 1;
    for (int i = 0; i < plottableCount(); ++i)
        if (auto* marks = dynamic_cast<LapMarks*>(plottable(i)))
            highest = std::max(highest, marks->Marks().size());
    // Half a step is left below and above: three marks at levels 0, 1 and 2 give -0.5 to 2.5.
    // Without marks the range is that of a single one. Hidden series count as well.
    LapAxis()->setRange(-0.5, double(highest) - 0.5);
}

QString MonitorChart::LapTipAt(QPointF point) const
{
    // The nearest mark within reach.
    double nearest = 6;
    QString tip;
    for (int i = 0; i < plottableCount(); ++i) {
        // QCustomPlot's plottable() is not const; the cast serves reading alone.
        auto* marks = dynamic_cast<LapMarks*>(const_cast<MonitorChart*>(this)->plottable(i));
        if (marks == nullptr || !marks->visible())
            continue;
        for (const LapMarks::Mark& mark : marks->Marks()) {
            const QPointF at = marks->coordsToPixels(mark.Time, mark.Level);
            // The larger of the two offsets counts, so the reach is a square: 4 across and 5 down
            // is a distance of 5, within the 6 pixels.
            const double distance = std::max(std::abs(at.x() - point.x()), std::abs(at.y() - point.y()));
            if (distance <= nearest) {
                nearest = distance;
                tip = mark.Text;
            }
        }
    }
    return tip;
}

void MonitorChart::mouseMoveEvent(QMouseEvent* event)
{
    m_tipPoint = event->position().toPoint();
    // Restarting a running timer puts the tip off until the mouse has rested.
    m_tipTimer.start();
    QCustomPlot::mouseMoveEvent(event);
}

void MonitorChart::leaveEvent(QEvent* event)
{
    // A pending tip must not appear once the mouse is outside.
    m_tipTimer.stop();
    QCustomPlot::leaveEvent(event);
}

// Ignored, the event passes on to the parent widget, which can scroll with it.
void MonitorChart::wheelEvent(QWheelEvent* event) { event->ignore(); }

void MonitorChart::ShowTip()
{
    const QString tip = LapTipAt(m_tipPoint);
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(mapToGlobal(m_tipPoint), tip, this);
}

} // namespace Vaskel::Monitor
