#include "Programs/Trevalo/Graphs/AxisMarginFitter.h"

#include <qcustomplot.h>

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace Vaskel {

namespace {

// A little air between the texts and the widget's edge.
constexpr int kSlack = 4;

} // namespace

AxisMarginFitter::AxisMarginFitter(QCustomPlot* chart, QCPAxisRect* main, QMargins minimum)
    : QObject(chart), m_chart(chart), m_main(main), m_minimum(minimum)
{
    m_main->setAutoMargins(QCP::msNone);
    m_main->setMargins(minimum);
    connect(chart, &QCustomPlot::afterLayout, this, &AxisMarginFitter::Fit);
}

int AxisMarginFitter::NeededSpace(const QCPAxis& axis)
{
    if (!axis.visible())
        return 0;
    const bool vertical = axis.orientation() == Qt::Vertical;
    int labels = 0;
    if (axis.tickLabels()) {
        const QFontMetrics metrics(axis.tickLabelFont());
        for (const QString& text : axis.tickVectorLabels()) {
            const QRect box = metrics.boundingRect(QRect(), Qt::TextDontClip | Qt::AlignHCenter, text);
            labels = std::max(labels, vertical ? box.width() : box.height());
        }
        if (labels > 0)
            labels += axis.tickLabelPadding();
    }
    int title = 0;
    if (!axis.label().isEmpty())
        title = QFontMetrics(axis.labelFont()).height() + axis.labelPadding();
    return axis.offset() + std::max(0, axis.tickLengthOut()) + labels + title + axis.padding() + kSlack;
}

namespace {
// Room in whole pixels, within what any screen can show.
int BesidePlot(double room)
{
    return static_cast<int>(std::ceil(std::clamp(room, -1e6, 1e6))) + kSlack;
}
} // namespace

QMargins AxisMarginFitter::Needed() const
{
    QMargins needed = m_minimum;
    std::vector<QCPAxisRect*> rects{m_main};
    for (QCPLayoutElement* element : m_main->insetLayout()->elements(false))
        if (auto* strip = qobject_cast<QCPAxisRect*>(element); strip != nullptr && strip->visible())
            rects.push_back(strip);
    for (QCPAxisRect* rect : rects) {
        for (QCPAxis* axis : rect->axes(QCPAxis::atLeft))
            needed.setLeft(std::max(needed.left(), NeededSpace(*axis)));
        for (QCPAxis* axis : rect->axes(QCPAxis::atRight))
            needed.setRight(std::max(needed.right(), NeededSpace(*axis)));
    }
    for (QCPAxis* axis : m_main->axes(QCPAxis::atBottom)) {
        needed.setBottom(std::max(needed.bottom(), NeededSpace(*axis)));
        if (!axis->visible() || !axis->tickLabels())
            continue;
        // A label centred on a tick near the plot's end reaches beside it.
        const QFontMetrics metrics(axis->tickLabelFont());
        const QVector<double> ticks = axis->tickVector();
        const QVector<QString> labels = axis->tickVectorLabels();
        const QRect plot = m_main->rect();
        // A chart not laid out yet (hidden) has no plot to measure beside,
        // and its pixels lie anywhere.
        if (plot.isEmpty())
            continue;
        const double plotEnd = static_cast<double>(plot.right()) + 1;
        for (int i = 0; i < ticks.size() && i < labels.size(); ++i) {
            // A label of several lines is as wide as its widest line.
            const double half =
                metrics.boundingRect(QRect(), Qt::TextDontClip | Qt::AlignHCenter, labels[i]).width() / 2.0;
            const double pixel = axis->coordToPixel(ticks[i]);
            // What the label needs beside the plot, measured from the plot's edge.
            const int left = BesidePlot(half - (pixel - plot.left()));
            const int right = BesidePlot(pixel + half - plotEnd);
            needed.setLeft(std::max(needed.left(), left));
            needed.setRight(std::max(needed.right(), right));
        }
    }
    needed.setTop(m_minimum.top() + (TopRow ? TopRow() : 0));
    return needed;
}

void AxisMarginFitter::Fit()
{
    const QMargins needed = Needed();
    if (needed == m_main->margins())
        return;
    m_main->setMargins(needed);
    if (replot)
        replot();
    else
        m_chart->replot(QCustomPlot::rpQueuedReplot);
}

} // namespace Vaskel
