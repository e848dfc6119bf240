#pragma once
// The hand-entered log's way into the diary, the way every new log goes: its
// item is noted as unfinished before anything of it is written, then its
// Log row and its file follow, and it is the diary's only once its entries
// are stored (KeepManualLog). Until then a kill at any moment leaves it to
// the next start, which deletes it (rows, file and the temporaries of its
// saves); a log the user cancels is deleted at once by its ID.
//
// Main thread.
#include "Common/SWToolkit/TDateTime.h"

#include <string>

namespace Vaskel {
class IDeleteLog;
}

namespace Vaskel::Training {

class LogManager;

// Makes the log: an item of type 5 named "new_manual_log" under
// `parentItemId`, the log's type 5 and start `start`, its Log row and its
// file; then the details bind it and the data tree selects it. Its ID; 0
// when it could not be made, and then `remover` (null: none) has deleted
// what was made of it.
int BeginManualLog(LogManager& logs, int parentItemId, SwToolkit::TDateTime start, IDeleteLog* remover);

// The log's entries are in its file (LogDetailsFacade::CommitLogEdits): its
// rows take them and it is the diary's for good. Throws what the rows'
// store throws; the log then stays unfinished.
void KeepManualLog(int id, const std::string& athleteName, int athleteId);

} // namespace Vaskel::Training
