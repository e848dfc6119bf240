#pragma once
// MonitorChart: the chart the monitor's heart-rate windows draw on: one
// time axis at the bottom, labelled "hh:mm:ss,t" (nothing below 0), the
// heart-rate axis over most of the height and a thin strip at the top for
// the lap marks, sharing the time axis. Resting the mouse on a lap mark for
// 100 ms shows its text. The wheel and the mouse never zoom.
//
// Series are added through MonitorLineSeries and MonitorLapsSeries; the
// chart owns their plottables. Main thread only.
#include <qcustomplot.h>

#include <QTimer>

#include <cstdint>
#include <vector>

namespace Vaskel::Monitor {

// A colour value 0x00BBGGRR as a Qt colour, and back.
QColor ToQColor(std::uint32_t color);
std::uint32_t FromQColor(const QColor& color);

// The label of a time-axis tick: "hh:mm:ss,t" for 0 s and on, "" before.
QString TimeAxisLabel(double seconds);

// An athlete's line colour, the same in every chart of the monitor (the live
// chart, a saved session's chart and its print) whichever athletes a chart
// shows and in whatever order: the colour of the live chart's sequence that
// the athlete's id picks. When a line of the same chart already has it
// (`taken`), the athlete takes the next colour of the sequence that none has.
std::uint32_t AthleteColor(int athleteId, const std::vector<std::uint32_t>& taken);

class MonitorChart : public QCustomPlot {
    Q_OBJECT

public:
    // The colour around the chart area of the monitor's windows.
    static constexpr std::uint32_t FrameColor = 9146516;

    explicit MonitorChart(QWidget* parent = nullptr);
    ~MonitorChart() override;

    QCPAxis* TimeAxis() const { return m_hrRect->axis(QCPAxis::atBottom); }
    QCPAxis* HrAxis() const { return m_hrRect->axis(QCPAxis::atLeft); }
    QCPAxis* LapAxis() const { return m_lapRect->axis(QCPAxis::atLeft); }
    QCPAxis* LapTimeAxis() const { return m_lapRect->axis(QCPAxis::atBottom); }
    QCPAxisRect* HrRect() const { return m_hrRect; }

    // The athlete's colour (AthleteColor) beside the chart's other lines.
    std::uint32_t ColorOf(int athleteId) const;

    // Shows the time from 0 to `largest` seconds (at least 1), with room
    // after it for a lap mark at the very end.
    void FitTimeAxis(double largest);

    // Fits the lap strip to the highest mark of the lap series.
    void FitLapAxis();

    // The text of the lap mark under the point, "" when none.
    QString LapTipAt(QPointF point) const;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void ShowTip();

    QCPAxisRect* m_lapRect;
    QCPAxisRect* m_hrRect;
    QTimer m_tipTimer;
    QPoint m_tipPoint;
};

} // namespace Vaskel::Monitor
