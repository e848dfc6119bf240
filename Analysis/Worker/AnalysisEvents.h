#pragma once
// The events the analysis worker publishes on the main thread after a log's
// results are stored: the local data views refresh, merged-log views
// refresh, and a log with a 1 s store interval and no altitude samples is
// announced as analysed. A log whose pass ends without results is announced
// too, so that a view waiting for them stops waiting.
#include "Common/SWToolkit/ValueEvent.h"

#include <memory>

namespace Vaskel::Training {
class TrainingLog;
}

namespace Vaskel::ValueEvents {

struct RefreshLocalData {
};
using RefreshLocalDataEvent = SwToolkit::TValueEvent<RefreshLocalData>;

// LogId: the log whose results were just stored, so that a view waiting for
// one log's analysis can tell it from the others.
struct LogMerge {
    int LogId = 0;
};
using LogMergeEvent = SwToolkit::TValueEvent<LogMerge>;

// LogId: the log whose pass just ended without results: marked
// unanalysable (rejected, or its analysis crashed), or left waiting for the
// next start after an engine error.
struct LogNotAnalyzed {
    int LogId = 0;
};
using LogNotAnalyzedEvent = SwToolkit::TValueEvent<LogNotAnalyzed>;

struct LogIsAnalyzed {
    std::shared_ptr<Training::TrainingLog> Log;
};
using LogIsAnalyzedEvent = SwToolkit::TValueEvent<LogIsAnalyzed>;

} // namespace Vaskel::ValueEvents
