/*
 * Builds strips inside a main plot area, thins ticks and labels on vertical axes, and drives the
 * line and band tools drawn at axis values. A strip has its own value axis but follows the main
 * bottom axis, so a scroll or zoom there reaches every strip built here. Both tools store axis
 * values and pin chart items to them through one helper, so the items move with the axis range
 * without being placed again. Nothing here replots; a change shows at the chart's next replot.
 */
#include "Programs/Trevalo/Graphs/ChartTools.h"

#include <qcustomplot.h>

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vaskel {

QCPAxisRect* AddStripRect(QCustomPlot& chart, QCPAxisRect& main, double start, double end)
{
    // Created without the default axes, so the three axes added below are all it has.
    auto* rect = new QCPAxisRect(&chart, false);
    rect->setAutoMargins(QCP::msNone);
    rect->setMargins(QMargins(0, 0, 0, 0));
    rect->setBackground(Qt::NoBrush);
    // A strip is its share of the plot however short that is: an axis
    // rect's usual least size would push it past its neighbours and the
    // plot's bottom in a small pane.
    rect->setMinimumSize(0, 0);
    QCPAxis* left = rect->addAxis(QCPAxis::atLeft);
    QCPAxis* right = rect->addAxis(QCPAxis::atRight);
    QCPAxis* bottom = rect->addAxis(QCPAxis::atBottom);
    left->grid()->setVisible(false);
    right->setVisible(false);
    bottom->setVisible(false);
    QCPAxis* time = main.axis(QCPAxis::atBottom);
    // The connection below reports only later changes, so the current range is copied first. It
    // runs one way: setting the strip's own bottom range does not move the main time axis.
    bottom->setRange(time->range());
    QObject::connect(time, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), bottom,
                     qOverload<const QCPRange&>(&QCPAxis::setRange));
    // The inset layout takes fractions of the main rect as x, y, width and height: a strip from 25
    // to 75 percent becomes (0, 0.25, 1, 0.5).
    main.insetLayout()->addElement(rect, QRectF(0, start / 100, 1, (end - start) / 100));
    return rect;
}

void SetStripPosition(QCPAxisRect& main, QCPAxis* axis, double start, double end)
{
    QCPLayoutInset* inset = main.insetLayout();
    // The index is -1 when the axis does not sit in an inset strip, for example an axis of the
    // main rect itself; the call then changes nothing.
    const int index = inset->elements(false).indexOf(axis->axisRect());
    if (index < 0)
        return;
    QRectF place = inset->insetRect(index);
    place.setTop(start / 100);
    place.setBottom(end / 100);
    inset->setInsetRect(index, place);
}

// Walks from the last tick to the first, so the last one is always kept and the others give way.
// With a line height of 12, ticks lying 0, 5, 10 and 15 pixels from the last leave those at 0 and
// 15. Adding at the front keeps the original order.
QVector<double> SpacedTicks(const QCPAxis& axis, const QVector<double>& ticks)
{
    if (axis.orientation() != Qt::Vertical || axis.axisRect()->height() <= 0 || ticks.size() < 2)
        return ticks;
    const double line = QFontMetricsF(axis.tickLabelFont()).height();
    QVector<double> kept;
    double lastPixel = 0;
    for (auto tick = ticks.crbegin(); tick != ticks.crend(); ++tick) {
        const double pixel = axis.coordToPixel(*tick);
        if (kept.isEmpty() || std::fabs(pixel - lastPixel) >= line) {
            kept.push_front(*tick);
            lastPixel = pixel;
        }
    }
    return kept;
}

// Blanks texts instead of removing entries, so labels still match ticks by index. With a line
// height of 12, a text needs 7 pixels to each strip edge and 14 to the last text kept.
void SpaceLabels(const QCPAxis& axis, const QVector<double>& ticks, QVector<QString>& labels)
{
    if (axis.orientation() != Qt::Vertical || axis.axisRect()->height() <= 0)
        return;
    const double line = QFontMetricsF(axis.tickLabelFont()).height();
    const double half = line / 2 + 1;
    const QRect strip = axis.axisRect()->rect();
    double lastPixel = 0;
    bool anyKept = false;
    for (int i = int(std::min(ticks.size(), labels.size())) - 1; i >= 0; --i) {
        const double pixel = axis.coordToPixel(ticks[i]);
        if (pixel - half < strip.top() || pixel + half > strip.top() + strip.height() ||
            (anyKept && std::fabs(pixel - lastPixel) < line + 2)) {
            // Labels that are already empty take no room, so they never push out a neighbour.
            labels[i].clear();
        } else if (!labels[i].isEmpty()) {
            lastPixel = pixel;
            anyKept = true;
        }
    }
}

namespace {

// Positions on an axis: the axis' own coordinate along it, the whole of its
// axis rect across it.
void Bind(QCPItemPosition* position, QCPAxis* axis, double value, double across)
{
    // The coordinates are set last because they are read by the types and axes in force, and a
    // type change may recompute those already stored.
    QCPAxisRect* rect = axis->axisRect();
    if (axis->orientation() == Qt::Horizontal) {
        position->setTypeX(QCPItemPosition::ptPlotCoords);
        position->setTypeY(QCPItemPosition::ptAxisRectRatio);
        position->setAxes(axis, rect->axis(QCPAxis::atLeft));
        position->setAxisRect(rect);
        position->setCoords(value, across);
    } else {
        position->setTypeX(QCPItemPosition::ptAxisRectRatio);
        position->setTypeY(QCPItemPosition::ptPlotCoords);
        position->setAxes(rect->axis(QCPAxis::atBottom), axis);
        position->setAxisRect(rect);
        position->setCoords(across, value);
    }
}

} // namespace

TColorLineTool::TColorLineTool(QCustomPlot* chart, QCPAxis* axis)
    : QObject(chart), m_chart(chart), m_axis(axis), m_line(new QCPItemStraightLine(chart))
{
    m_line->setClipAxisRect(axis->axisRect());
    m_line->setSelectable(false);
    Place();
}

void TColorLineTool::Place()
{
    // The two points share the axis value and differ only across the rect (0 and 1), which makes
    // the line run straight across; the clip rect ends it at the strip's edges.
    Bind(m_line->point1, m_axis, m_value, 0);
    Bind(m_line->point2, m_axis, m_value, 1);
    m_line->setVisible(m_active);
}

void TColorLineTool::SetValue(double value)
{
    m_value = value;
    Place();
}

void TColorLineTool::SetActive(bool active)
{
    m_active = active;
    m_line->setVisible(active);
}

void TColorLineTool::SetPenWidth(int width)
{
    QPen pen = m_line->pen();
    pen.setWidth(width);
    m_line->setPen(pen);
}

void TColorLineTool::SetColor(const QColor& color)
{
    // The pen is edited as a copy and set back, so the width survives a colour change.
    QPen pen = m_line->pen();
    pen.setColor(color);
    m_line->setPen(pen);
}

void TColorLineTool::SetDrawBehind(bool behind)
{
    // In the chart's default layer order "grid" is painted before "main", where the graphs are by
    // default.
    m_line->setLayer(behind ? QStringLiteral("grid") : QStringLiteral("main"));
}

double TColorLineTool::PixelDistance(QPointF point) const
{
    // A line on the edge of its rect (a window over the whole drawing) lies
    // one pixel outside it and must still be caught.
    constexpr int kReach = 5;
    // An inactive line reports the largest double, so it loses any nearest-line comparison.
    if (!m_active || !m_axis->axisRect()->rect().adjusted(-kReach, -kReach, kReach, kReach).contains(point.toPoint()))
        return std::numeric_limits<double>::max();
    const double pixel = m_axis->coordToPixel(m_value);
    // Only the distance along the axis counts: a horizontal line at pixel 100 is 3 away from a
    // point at y 103, whatever its x.
    return std::fabs((m_axis->orientation() == Qt::Horizontal ? point.x() : point.y()) - pixel);
}

void TColorLineTool::DragTo(QPointF point)
{
    // The pixel is converted with the current axis range, and the result is not limited to that
    // range.
    SetValue(m_axis->pixelToCoord(m_axis->orientation() == Qt::Horizontal ? point.x() : point.y()));
}

TColorBandTool::TColorBandTool(QCustomPlot* chart, QCPAxis* axis)
    : QObject(chart), m_axis(axis), m_rect(new QCPItemRect(chart)), m_color(Qt::gray)
{
    m_rect->setClipAxisRect(axis->axisRect());
    m_rect->setSelectable(false);
    m_rect->setPen(Qt::NoPen);
    m_rect->setLayer(QStringLiteral("grid"));
    SetColor(m_color);
    Place();
}

void TColorBandTool::Place()
{
    // Start and end become opposite corners, with 0 and 1 spanning the rect across the axis.
    Bind(m_rect->topLeft, m_axis, m_start, 0);
    Bind(m_rect->bottomRight, m_axis, m_end, 1);
    m_rect->setVisible(m_active);
}

void TColorBandTool::SetStartValue(double value)
{
    m_start = value;
    Place();
}

void TColorBandTool::SetEndValue(double value)
{
    m_end = value;
    Place();
}

void TColorBandTool::SetActive(bool active)
{
    m_active = active;
    m_rect->setVisible(active);
}

void TColorBandTool::SetColor(const QColor& color)
{
    m_color = color;
    // The brush is built in one place from colour and transparency, so the two can be set in
    // either order.
    SetTransparency(m_transparency);
}

void TColorBandTool::SetTransparency(int percent)
{
    m_transparency = percent;
    QColor color = m_color;
    // Expects 0 (opaque) to 100 (invisible); 25 gives an alpha of 0.75. It replaces any alpha the
    // colour came with.
    color.setAlphaF(1.0 - percent / 100.0);
    m_rect->setBrush(color);
}

} // namespace Vaskel
