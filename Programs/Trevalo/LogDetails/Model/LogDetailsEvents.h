#pragma once
// The events that drive the shown log's details, and the two listeners the
// details model tells after it changed.
//
// RefreshLogDetails makes the details model bind the log of that id (sent
// when one log is selected, after a hand-entered log is made and after a
// split). TimeWindow comes from the log graph whenever its selected span or
// one of its heart-rate limit lines moves; the model then shows the span's
// figures. Both are published on the main thread, by value.
#include "Common/SWToolkit/ValueEvent.h"

namespace Vaskel::Training {

struct RefreshLogDetails {
    int logId;
};
using RefreshLogDetailsEvent = SwToolkit::TValueEvent<RefreshLogDetails>;

// Seconds from the log start and the limit lines in bpm, in this order.
struct TimeWindow {
    double windowEnd;
    double windowStart;
    double hrHighLimit;
    double hrLowLimit;
};
using TimeWindowEvent = SwToolkit::TValueEvent<TimeWindow>;

// A view of the shown log or of the selected logs. The details facade is
// told Refresh after every binding of the shown log; the grid views are
// told Refresh after every selection (GridRefresh turns it into Redraw).
class IRefresh {
public:
    virtual ~IRefresh() = default;
    virtual void Refresh() = 0;
    virtual void Redraw() = 0;
};

// Told after every binding and every span computation: texts that format
// the models (speeds in the user's unit) are formatted again.
class IRefreshModels {
public:
    virtual ~IRefreshModels() = default;
    virtual void RefreshModels() = 0;
};

} // namespace Vaskel::Training
