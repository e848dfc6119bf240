#pragma once
// Events of the graph holder: the reports ask it for the compare chart
// (GetChartPointer: the holder writes its chart into *chart), and it
// announces that a multiple selection is drawn (DrawMultipleLogs; no one
// listens yet). Published on the main thread, by value.
#include "Common/SWToolkit/ValueEvent.h"

class QCustomPlot;

namespace Vaskel::ValueEvents {

struct GetChartPointer {
    QCustomPlot** chart;   // out
};
using GetChartPointerEvent = SwToolkit::TValueEvent<GetChartPointer>;

struct DrawMultipleLogs {};
using DrawMultipleLogsEvent = SwToolkit::TValueEvent<DrawMultipleLogs>;

} // namespace Vaskel::ValueEvents
