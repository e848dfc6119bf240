/*
 * Puts an axis back to plain number labels and fits its range to the graphs drawn along it.
 */
#include "Programs/Trevalo/Graphs/TChartBottomAxisAdapter.h"

#include "Programs/Trevalo/Graphs/ChartComponent.h"

namespace Vaskel {

void TChartBottomAxisAdapter::ResetAxis(ChartComponent& chart, QCPAxis* axis)
{
    chart.SetLabelMode(axis, ChartComponent::LabelMode::Value);
    axis->setNumberFormat(QStringLiteral("g"));
    axis->setTickLabelRotation(0);
    chart.SetDesiredIncrement(axis, 600);
    // The bounds follow the data of every series on the axis.
    bool first = true;
    for (int i = 0; i < chart.graphCount(); ++i) {
        QCPGraph* graph = chart.graph(i);
        // Empty graphs and those on other axes do not count; if none is left, the axis keeps its
        // range.
        if (graph->keyAxis() != axis || graph->data()->isEmpty())
            continue;
        bool found = false;
        const QCPRange range = graph->getKeyRange(found);
        if (!found)
            continue;
        // The first range replaces what the axis showed, later ones only widen it: 0 to 600, then
        // 300 to 900, gives 0 to 900.
        axis->setRange(first ? range : QCPRange(std::min(axis->range().lower, range.lower),
                                                std::max(axis->range().upper, range.upper)));
        first = false;
    }
}

} // namespace Vaskel
