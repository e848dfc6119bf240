#pragma once
// The chart component's tools: a colour line at one value of an axis that
// the user may drag (vertical on a horizontal axis, horizontal on a vertical
// one), and a translucent colour band between two values of an axis. Both
// are drawn as items of the chart component that owns them, and both stay
// with it when whoever made them goes. Main thread only.
#include <QColor>
#include <QObject>
#include <QVector>

#include <functional>

class QCPAxis;
class QCPAxisRect;
class QCPItemRect;
class QCPItemStraightLine;
class QCustomPlot;

namespace Vaskel {

// A strip of the main axis rect from `start` to `end` percent of its height
// (from the top), with a value axis on the left and one on the right (hidden)
// and a hidden bottom axis that follows the main rect's bottom axis, so that
// every strip shares one time axis. The strip belongs to the chart.
QCPAxisRect* AddStripRect(QCustomPlot& chart, QCPAxisRect& main, double start, double end);
// Moves the strip of the axis to `start` to `end` percent of the height.
void SetStripPosition(QCPAxisRect& main, QCPAxis* axis, double start, double end);
// The ticks of a vertical axis (ascending) without those whose labels would
// come closer than a line to the one above, taken from the top down so that
// the highest always reads. Other axes, and an axis not laid out yet, keep
// all their ticks.
QVector<double> SpacedTicks(const QCPAxis& axis, const QVector<double>& ticks);
// Blanks the labels of a vertical axis that would reach out of its strip
// (into a neighbouring strip or the row over the plot) or come closer than
// a line and a little air to the label above; the ticks stay. Taken from
// the top down. Other axes, and an axis not laid out yet, keep them all.
void SpaceLabels(const QCPAxis& axis, const QVector<double>& ticks, QVector<QString>& labels);

class TColorLineTool : public QObject {
    Q_OBJECT

public:
    using DragHandler = std::function<void(TColorLineTool* sender)>;

    TColorLineTool(QCustomPlot* chart, QCPAxis* axis);

    double Value() const { return m_value; }
    void SetValue(double value);
    bool Active() const { return m_active; }
    void SetActive(bool active);
    QCPAxis* Axis() const { return m_axis; }
    void SetPenWidth(int width);
    void SetColor(const QColor& color);
    // Behind the series (drawn on the grid layer) or in front of them.
    void SetDrawBehind(bool behind);
    bool AllowDrag() const { return m_allowDrag; }

    // Told while the user drags the line and once when the drag ends.
    DragHandler OnDragLine;
    DragHandler OnEndDragLine;

    // The line's distance in pixels from a point of the chart (a large
    // number for an inactive line or one off its axis rect).
    double PixelDistance(QPointF point) const;
    // Moves the line to the axis value under a pixel position.
    void DragTo(QPointF point);

private:
    void Place();

    QCustomPlot* m_chart;
    QCPAxis* m_axis;
    QCPItemStraightLine* m_line;
    double m_value = 0;
    bool m_active = true;
    bool m_allowDrag = true;
};

class TColorBandTool : public QObject {
    Q_OBJECT

public:
    TColorBandTool(QCustomPlot* chart, QCPAxis* axis);

    double StartValue() const { return m_start; }
    double EndValue() const { return m_end; }
    void SetStartValue(double value);
    void SetEndValue(double value);
    bool Active() const { return m_active; }
    void SetActive(bool active);
    void SetColor(const QColor& color);
    // 0 opaque to 100 invisible.
    void SetTransparency(int percent);
    QCPAxis* Axis() const { return m_axis; }

private:
    void Place();

    QCPAxis* m_axis;
    QCPItemRect* m_rect;
    double m_start = 0;
    double m_end = 0;
    bool m_active = true;
    QColor m_color;
    int m_transparency = 0;
};

} // namespace Vaskel
