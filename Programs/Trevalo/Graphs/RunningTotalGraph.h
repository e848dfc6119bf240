#pragma once
// RunningTotalGraph: a stair of running totals whose last step reaches on to
// the right end of the visible time axis. A stair holds each value from its
// own point to the next one's, so the total after the last log would
// otherwise stand on no width at all, and the top of the area would read the
// total before it.
//
// Only the drawing is carried on: the data, the key range and the points the
// tooltips count stay the graph's own. Made and owned like any graph of the
// chart (the chart frees it). Main thread only.
#include <qcustomplot.h>

namespace Vaskel {

class RunningTotalGraph : public QCPGraph {
    Q_OBJECT

public:
    RunningTotalGraph(QCPAxis* keyAxis, QCPAxis* valueAxis);

protected:
    void getOptimizedLineData(QVector<QCPGraphData>* lineData, const QCPGraphDataContainer::const_iterator& begin,
                              const QCPGraphDataContainer::const_iterator& end) const override;
};

} // namespace Vaskel
