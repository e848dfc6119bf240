#pragma once
// AxisMarginFitter: keeps the side and bottom margins of a chart's main axis
// rect as wide as the axis texts drawn in them, measured with the axes' own
// fonts after every layout, so that no tick label or axis title is cut at
// any font size. The first and last labels of the time axis stand
// centred on their ticks and get the room they need beside the plot. The value axes of the strips stacked in the main rect (its
// inset layout) draw into the same margins and are measured too.
//
// Made for one chart and owned by it (a child QObject); a margin that
// changes asks for one more queued replot. Main thread only.
#include <QMargins>
#include <QObject>

#include <functional>

class QCPAxis;
class QCPAxisRect;
class QCustomPlot;

namespace Vaskel {

class AxisMarginFitter : public QObject {
    Q_OBJECT

public:
    // `minimum` holds the smallest margins (the top one grows only by TopRow).
    AxisMarginFitter(QCustomPlot* chart, QCPAxisRect* main, QMargins minimum);

    // The space an axis needs beside its rect for its ticks, labels and title.
    static int NeededSpace(const QCPAxis& axis);
    // The margins the main rect needs now.
    QMargins Needed() const;

    // Pixels of a row of the chart's own above the plot (0: none).
    std::function<int()> TopRow;
    // How a changed margin asks for the next replot (null: a queued replot).
    std::function<void()> replot;

private:
    void Fit();

    QCustomPlot* m_chart;
    QCPAxisRect* m_main;
    QMargins m_minimum;
};

} // namespace Vaskel
