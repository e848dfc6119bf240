#pragma once
// LogBookBars: the log book's bars, kept apart at any count. Each bar is at
// most `widest` pixels wide and narrows with the room to its neighbours so
// that at least a pixel of the chart shows between them; two logs that lie
// closer still each stand a pixel wide. Where most bars stand closer than
// two pixels apart (hundreds of logs side by side in a small pane) no bar
// could show on its own, and the bars give way to a thin line through
// their tops: the values still read, and what lies behind them (the
// running total) shows through.
//
// Made and owned like any plottable of the chart (the chart frees it).
// Main thread only.
#include <qcustomplot.h>

#include <vector>

namespace Vaskel {

class LogBookBars : public QCPBars {
    Q_OBJECT

public:
    LogBookBars(QCPAxis* keyAxis, QCPAxis* valueAxis, double widest);

    // Whether the bars, laid out as now, are drawn as a line.
    bool AsLine() const;
    // The pixels each bar in view has on average across the plot, as laid
    // out now (infinite with fewer than two bars in view).
    double Room() const;

protected:
    void draw(QCPPainter* painter) override;

private:
    void DrawLine(QCPPainter* painter) const;
    // The pixels between each bar and the next, in key order.
    std::vector<double> Gaps() const;

    double m_widest;
};

} // namespace Vaskel
