#pragma once
// Events of the log lists that other views follow. ShowLogSeries is
// published when the user ticks or unticks a log in the bottom log list:
// the compare chart shows (true) or hides (false) that log's series.
// Published on the main thread, by value.
#include "Common/SWToolkit/ValueEvent.h"

namespace Vaskel::ValueEvents {

struct ShowLogSeries {
    int id;        // the log's item id
    bool shown;
};
using ShowLogSeriesEvent = SwToolkit::TValueEvent<ShowLogSeries>;

} // namespace Vaskel::ValueEvents
