#include "Programs/Trevalo/Graphs/RunningTotalGraph.h"

namespace Vaskel {

RunningTotalGraph::RunningTotalGraph(QCPAxis* keyAxis, QCPAxis* valueAxis) : QCPGraph(keyAxis, valueAxis)
{
    setLineStyle(QCPGraph::lsStepLeft);
}

void RunningTotalGraph::getOptimizedLineData(QVector<QCPGraphData>* lineData,
                                             const QCPGraphDataContainer::const_iterator& begin,
                                             const QCPGraphDataContainer::const_iterator& end) const
{
    QCPGraph::getOptimizedLineData(lineData, begin, end);
    // The last point drawn is the last of all: its total holds on to the
    // right end of what is shown.
    if (lineData == nullptr || lineData->isEmpty() || end != mDataContainer->constEnd() || begin == end ||
        !mKeyAxis)
        return;
    const auto last = end - 1;
    const double right = mKeyAxis->range().upper;
    if (right > last->key)
        lineData->append(QCPGraphData(right, last->value));
}

} // namespace Vaskel
