#pragma once
// The file of a log that arrives whole from outside, written away from the
// data module's thread: the middle step between ReserveWholeLog and
// InsertWrittenLog (LogEvents.h). The bytes are those InsertWholeLog would
// write for the same ID and Fill; the file is flushed to disk before this
// returns, so that the rows committed after it never name a file a power
// loss could take.
//
// Any thread; touches neither the database nor the log manager's cache.
#include "Data/TrainingLog.h"

#include <functional>
#include <memory>
#include <string>

namespace Vaskel::Training {

// Makes the log of `id` in `file` (a reserved ID's path), fills it and
// saves it. The log, for its fields to fill the rows; it writes nothing
// more. Throws std::runtime_error when the file cannot be written, and
// leaves none then.
std::unique_ptr<TrainingLog> WriteWholeLogFile(const std::string& file, int id,
                                               const std::function<void(TrainingLog& log, int id)>& fill);

} // namespace Vaskel::Training
