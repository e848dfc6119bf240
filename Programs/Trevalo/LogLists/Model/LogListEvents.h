#pragma once
// Events between the log lists and the log graphs. ShowLogSeries is
// published when the user ticks or unticks a log in the bottom log list:
// the compare chart shows (true) or hides (false) that log's series.
// ShowBottomGridButtons comes from the graph holder when its page changes:
// non-zero while the compare page is active, and the log list then shows its
// check boxes. Published on the main thread, by value.
#include "Common/SWToolkit/ValueEvent.h"

namespace Vaskel::ValueEvents {

struct ShowLogSeries {
    int id;        // the log's item id
    bool shown;
};
using ShowLogSeriesEvent = SwToolkit::TValueEvent<ShowLogSeries>;

struct ShowBottomGridButtons {
    int flag;
};
using ShowBottomGridButtonsEvent = SwToolkit::TValueEvent<ShowBottomGridButtons>;

} // namespace Vaskel::ValueEvents
