#pragma once
// TChart: the wrapper of one chart component through which the log graphs
// draw: it owns the chart's named areas (strips with their own value axis
// over the shared time axis), lets a caller rewrite axis labels and shows a
// tip with the x and y of the point under the mouse.
//
// The areas are held by shared pointers in the order added and die with the
// wrapper; the axes, series and tools they made stay with the chart
// component. The axis-label hook is detached when the wrapper goes. The
// function handed over is not owned. Main thread only; not copyable.
#include "Programs/Trevalo/Graphs/TArea.h"

#include "Common/SWToolkit/Function.h"

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Vaskel {

class TChart {
public:
    // What the axis-label function receives for one label.
    struct AxisLabelValue {
        bool horizontal = false;
        std::string areaName;      // the area whose value axis asks; empty for the time axis
        std::string* text = nullptr;
        double number = 0;         // what the label stands for (NaN when unknown)
    };
    using AxisLabelFunction = SwToolkit::IFunction1<int, AxisLabelValue&>;

    explicit TChart(ChartComponent* chart);
    ~TChart();
    TChart(const TChart&) = delete;
    TChart& operator=(const TChart&) = delete;

    // Adds an area spanning the given percentages of the plot (horizontal
    // start and end, vertical start and end from the top).
    void AddArea(const std::string& name, int horizontalStart, int horizontalEnd, int verticalStart,
                 int verticalEnd);
    TArea* GetArea(const std::string& name) const;
    TArea* GetAreaAt(int index) const;
    int GetAreaCount() const { return static_cast<int>(areas.size()); }
    void SetAxisLabelFunction(AxisLabelFunction* function) { axisLabelFunction = function; }

    // The chart component's label event.
    void OnGetAxisLabel(QCPAxis* sender, QString& text, double number = std::numeric_limits<double>::quiet_NaN());

    ChartComponent* Component() const { return chart; }

private:
    ChartComponent* chart;                          // not owned
    std::vector<std::shared_ptr<TArea>> areas;
    AxisLabelFunction* axisLabelFunction = nullptr; // not owned
};

} // namespace Vaskel
