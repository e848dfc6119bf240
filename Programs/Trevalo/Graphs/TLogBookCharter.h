#pragma once
// TLogBookCharter: makes the log-book chart a time chart. It groups the time
// axis by day, week, month or year, by log or by position, as the visible
// span and the plot width allow; writes the time axis' labels for the
// grouping and the value axes' labels in the value kind (durations or
// distances in the user's unit); puts the level axis' labels at the EPOC
// levels of the log nearest the right end; scrolls on a horizontal and
// zooms on a vertical drag with the right mouse button; zooms by a
// percentage, pages by half a range and scrolls to a date with a short
// animation on a timer; shows a bar's mark text as a tip after 500 ms.
// While the chart is not shown it is laid out but not drawn.
//
// The chart and the elements are not owned; the charter stops following the
// chart when it goes. Main thread only; not copyable.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QCustomPlot;
class QCPAxis;
class QCPLayoutElement;
class QTimer;

namespace Vaskel {

class K2SLineLevels;
class TLogBookElement;

class TLogBookCharter : public QObject {
    Q_OBJECT

public:
    enum Grouping : std::uint8_t {
        groupDay = 0, groupWeek = 1, groupMonth = 2, groupYear = 3, groupLog = 4, groupOrder = 5, groupNone = 255
    };

    explicit TLogBookCharter(QCustomPlot* chart);
    ~TLogBookCharter() override;

    void SetGrouping(std::uint8_t value, const TLogBookCharter* source);
    std::uint8_t GetGrouping() const { return grouping; }
    void UpdateGrouping();
    void SetRange(double from, double to, bool automaticGrouping);
    void Zoom(double percent);
    void ScrollTo(double date);
    void GoToToday();
    void PageForward();
    void PageBack();
    void StopScrolling();
    bool Scrolling() const;
    double Center() const;
    void OnScrollTimer();

    // Labels and label steps, as the axes' tickers ask for them.
    std::string TimeLabel(double value) const;
    // The time-axis label of a bar position when the bars stand in log order:
    // the date of the log there (or in the short form, the day name over the
    // day and month), or empty.
    std::string OrderLabel(double position, bool shortForm = false) const;
    int OrderCount() const;
    // The short day name over the day and month; on a Monday with the week
    // under them when asked.
    std::string DayText(double value, bool withWeek) const;
    std::string ValueLabel(double value) const;
    // The value of the label after `value` on the axis; `stop` ends the labels.
    double NextLabel(const QCPAxis* axis, int index, double value, bool& stop);
    // The pixel width of the plot.
    double PlotWidth() const;

    // Asks for a replot of the chart (queued). While the chart is not shown
    // (its page hidden) only its layout follows, as a replot leaves it (the
    // axes' labels, the margins, the plot width the groupings go by); the
    // drawing waits until the chart is shown.
    void Replot();

    // The tip for the pointer resting at `point` (chart pixels): the text of
    // the training-effect point or of the bar there; empty over nothing.
    std::string TipAt(QPointF point) const;

    // A right-button drag to `point`; false when the move was refused.
    bool DragTo(QPointF point);

    QCPAxis* timeAxis;
    QCPAxis* barAxis = nullptr;
    QCPAxis* cumulativeAxis = nullptr;
    QCPAxis* levelAxis = nullptr;
    K2SLineLevels* levelsElement = nullptr;
    TLogBookElement* barElement = nullptr;   // for the tips
    int valueKind = 0;
    std::string weekText;
    std::function<void()> onGroupingChanged;
    bool dragScroll = true;
    bool dragZoom = true;
    double dragSensitivity = 10;
    double minBarWidth = 30;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InstallTickers();
    // Scrolls by the share of the visible range (negative: earlier).
    void PageBy(double share);
    void ShowTip();
    void LayOutHidden();

    QCustomPlot* chart;
    double lastMouseX = 0;
    double lastMouseY = 0;
    QTimer* scrollTimer;
    QTimer* tipTimer;
    QPoint tipPoint;
    double scrollStep = 0;
    double scrollDistance = 0;
    double scrollTarget = 0;
    std::uint8_t grouping = groupNone;
    bool layoutQueued = false;
    QSize laidOutSize;   // of the plot at the last layout
    bool drawWhenShown = false;
    // The places of the layout's elements as the last layout out of sight started.
    std::vector<std::pair<QPointer<QCPLayoutElement>, QRect>> hiddenRects;
};

} // namespace Vaskel
