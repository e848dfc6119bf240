#pragma once
// ChartComponent: the chart widget the log graphs draw on, over QCustomPlot.
// It offers what the chart wrappers rely on: one shared time axis at the
// bottom, value axes on strips placed at percentages of the plot height
// (strips may overlap), series bound to a value axis and the time axis,
// draggable colour lines and colour bands, point marks whose texts a hook
// supplies, axis labels that a hook may rewrite, and a tip with the x and y
// of the point under the mouse. The mouse wheel never zooms.
//
// Series, axes, tools and marks belong to the component and live as long as
// it does, or until a series is removed. Hooks are std::function members; whoever sets one clears it when
// it goes. Long series are thinned per pixel column when painted; the data
// stay whole. Main thread only.
#include "Programs/Trevalo/Graphs/ChartTools.h"

#include <qcustomplot.h>

#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace Vaskel {

class ChartComponent : public QCustomPlot {
    Q_OBJECT

public:
    // How a value axis writes its labels.
    enum class LabelMode { Value, Text, None };

    // `value` is the number the label stands for.
    using AxisLabelHook = std::function<void(QCPAxis* sender, QString& text, double value)>;
    using MarkTextHook = std::function<void(QCPGraph* sender, int index, QString& text)>;

    explicit ChartComponent(QWidget* parent = nullptr);
    ~ChartComponent() override;

    QCPAxisRect* MainRect() const { return m_main; }
    // The shared time axis.
    QCPAxis* BottomAxis() const { return m_main->axis(QCPAxis::atBottom); }
    void SetBottomAxisPosition(double start, double end);

    // A new value axis on a strip from `start` to `end` percent of the plot
    // height (from the top).
    QCPAxis* AddCustomAxis(double start, double end);
    void SetAxisPosition(QCPAxis* axis, double start, double end);
    // Moves the axis' strip to show its labels on the right (true) or left.
    // Returns the axis now in use; series and tools of the old one follow.
    QCPAxis* SetOtherSide(QCPAxis* axis, bool otherSide);
    void SetLabelMode(QCPAxis* axis, LabelMode mode);
    // The title of a value axis. Where its strip is too short for it, the
    // title drops its unit in brackets, then ends in "…", then goes, so that
    // the titles of stacked strips never run into each other.
    void SetAxisTitle(QCPAxis* axis, const QString& title);
    static QString AxisTitle(const QCPAxis* axis);
    // A tick at least every `increment` axis units (0: automatic).
    void SetDesiredIncrement(QCPAxis* axis, double increment);

    // Takes the series off the chart with what the component keeps for it
    // (marks, point labels, hook) and frees its points. The pointer is
    // dangling afterwards.
    void RemoveSeries(QCPGraph* series);

    // Point labels of a series: a value axis in LabelMode::Text shows them
    // at the points' values.
    void SetPointLabels(QCPGraph* series, std::vector<QString> labels);
    const std::vector<QString>& PointLabels(QCPGraph* series) const;

    // The key a caller keeps on a series (the log id of the graphs); 0 at start.
    static int Tag(const QCPGraph* series);
    static void SetTag(QCPGraph* series, int tag);

    // Fits the time axis to the points of every shown series and each value
    // axis to those of its own shown series (axes without points keep
    // their range).
    void AdjustMaxMin();

    // The series that are shown (active) with points.
    int CountActiveSeries() const;

    void RegisterTool(TColorLineTool* tool);

    // Marks of a series: one text item per point whose text the hook gives.
    // A mark stays whole inside the plot: near an edge it moves to the
    // side of its point that has room. It stands over its point, the value
    // axes of its strip growing upwards to make room for it, on a ground of
    // its own over lines and curves; in a strip too short for that it is
    // left out rather than drawn on the curve.
    void SetMarkTextHook(QCPGraph* series, MarkTextHook hook);
    void SetMarksVisible(QCPGraph* series, bool visible);
    bool MarksVisible(QCPGraph* series) const;
    // Marks drawn as lines across the whole plot at the points' keys, with
    // their texts in a row of their own above the plot; texts that would
    // touch one another are left out, as crowded axis ticks are.
    void SetMarkLines(QCPGraph* series, bool lines);
    // The mark lines of a series, in point order.
    std::vector<QCPItemLine*> MarkLines(QCPGraph* series) const;
    // Rebuilds the marks of the series from its data.
    void RefreshMarks(QCPGraph* series);
    // The texts of the marks shown for the series, in point order.
    std::vector<QString> MarkTexts(QCPGraph* series) const;

    // Rewrites the label texts of every axis; empty leaves them as made.
    AxisLabelHook OnGetAxisLabel;

    // The tip shown for the point under the mouse ("x y"), empty when none.
    QString TipAt(QPointF point) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Marks {
        MarkTextHook hook;
        bool visible = false;
        bool lines = false;
        std::vector<QPointer<QCPItemText>> items;
        std::vector<QPointer<QCPItemLine>> lineItems;
    };
    void RemoveMarkItems(Marks& marks);
    void ApplyLabels(QCPAxis* axis);
    void FitTitles();
    struct Room {
        bool fits;    // the room is there (false: the strip is too short for it)
        bool moved;   // the ranges changed to make it
    };
    // Raises the tops of the value axes of the series' strip (and of strips
    // lying on it) so that `room` pixels stand free over `value`.
    Room MakeRoomAbove(QCPGraph* series, double value, double room);
    static double PointMarkHeight(const QCPItemText& item);
    // Places the marks for the layout just made (pixels are known now).
    void PlaceMarks();
    void PlaceMarkRow(Marks& marks);
    void PlacePointMarks(QCPGraph* series, Marks& marks);
    // The height of the row of mark-line texts, 0 when none is shown.
    int MarkRowHeight() const;

    QCPAxisRect* m_main;
    std::vector<QPointer<TColorLineTool>> m_tools;
    QPointer<TColorLineTool> m_dragging;
    std::map<QCPGraph*, Marks> m_marks;
    std::map<QCPGraph*, std::vector<QString>> m_labels;
    bool m_relayingOut = false;
    // The sizes of the axis rects at the last layout.
    std::map<const QCPAxisRect*, QSize> m_stripSizes;
};

} // namespace Vaskel
