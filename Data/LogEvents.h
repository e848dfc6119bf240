#pragma once
// The value events through which the program asks the data module to store
// new logs, rewrite a log's rows, delete a log's file and move items, and
// the one it publishes to make the data tree select a new log.
#include "Common/SWToolkit/TDateTime.h"
#include "Common/SWToolkit/ValueEvent.h"

#include <functional>
#include <string>

namespace Vaskel::Training {
class TrainingLog;
class TPendingLogFiles;
}

namespace Vaskel::ValueEvents {

using SwToolkit::TValueEvent;

// Appends the Item row of a new log, under an ID whose file name is free
// (TTrData::FreeLogId); *NewId receives its ID. With a Note,
// the row and the log's note as unfinished (NoteUnfinished) come together:
// should the change not be finished, the next start deletes the log. Without
// one, Unfinished does the same in a note the data module keeps for the log
// alone, as for a download, until LogStoreFinished or the log's deletion.
// When the note cannot be written no row is made and the error passes to
// the publisher.
struct InsertIntoItemTable {
    int* NewId;
    int Type;
    int ParentId;   // -1: the parent of the item ItemTable stands on
    std::string Name;
    SwToolkit::TDateTime Date;
    Training::TPendingLogFiles* Note = nullptr;
    bool Unfinished = false;
};
using InsertIntoItemTableEvent = TValueEvent<InsertIntoItemTable>;

// A new log left unfinished until its maker says so (a merged log,
// ICreateLog::CreateLog; a hand-entered log, InsertIntoItemTable with
// Unfinished) has its file and rows in their final form: it is the diary's
// for good. Until then a kill, or a run that ends without this, leaves it
// to be deleted at the next start.
struct LogStoreFinished {
    int LogId;
};
using LogStoreFinishedEvent = TValueEvent<LogStoreFinished>;

// Appends the Log row of a log whose Item row was just inserted.
struct InsertLogToDB {
    Training::TrainingLog* Log;
    bool Select;    // make the data tree select the new log
    bool StoreId;   // write the item's ID into the log and save it
    int ItemId = -1;   // the item the row belongs to; -1: the item ItemTable stands on
};
using InsertLogToDBEvent = TValueEvent<InsertLogToDB>;

// Stores a log that arrives whole from outside (a received record, an
// imported file) in one transaction: the Item row, the Log row and the file
// come together or not at all. Fill sets the new log's fields (its ID is
// given) before the log is saved. On any failure nothing stays behind and
// the error passes to the publisher; *NewId is then -1. The file is noted
// before it is written and the log counts as unfinished until the rows are
// committed: a kill on the way leaves nothing of it after the next start.
// The log takes an ID whose file name is free (a file no log holds is
// passed over, never read or written).
struct InsertWholeLog {
    int* NewId;
    int Type;
    int ParentId;   // -1: the parent of the item ItemTable stands on
    std::string Name;
    SwToolkit::TDateTime Date;
    std::function<void(Training::TrainingLog& log, int id)> Fill;
    bool Select;    // make the data tree select the new log
};
using InsertWholeLogEvent = TValueEvent<InsertWholeLog>;

// InsertWholeLog in two halves, for a caller that keeps its window answering
// while a long log's file is written elsewhere (WholeLogFile.h). First the
// log's ID is reserved: no other item is ever given it, whether or not the
// log is stored. Its file is noted in Note before anyone writes it, so that
// a kill before the rows are committed leaves nothing the next start does
// not remove. *NewId receives the ID (-1 on failure: the error passes to the
// publisher), *File the path the file is to be written to.
struct ReserveWholeLog {
    int* NewId;
    std::string* File;
    Training::TPendingLogFiles* Note;
};
using ReserveWholeLogEvent = TValueEvent<ReserveWholeLog>;

// Then, once the reserved log's file is written whole and flushed to disk,
// the Item row (of the reserved ID) and the Log row (from Log's fields) in
// one transaction. On any failure the file is removed and the error passes
// to the publisher. The log is only read. Between the two halves no other
// item may be made (the package import's window holds the user's input
// meanwhile): the rows of an ID reserved before it are refused.
struct InsertWrittenLog {
    int Id;
    Training::TrainingLog* Log;
    int Type;
    int ParentId;   // -1: the parent of the item ItemTable stands on
    std::string Name;
    SwToolkit::TDateTime Date;
    bool Select;    // make the data tree select the new log
};
using InsertWrittenLogEvent = TValueEvent<InsertWrittenLog>;

// Rewrites a log's Item and Log rows from its file.
struct SaveManualLog {
    int* LogId;
    std::string Text;   // the manual-log dialog's own
    int Value;          // the manual-log dialog's own
};
using SaveManualLogEvent = TValueEvent<SaveManualLog>;

// Where an item stands: *ParentId and *Type receive its Item row's values;
// both are left as they were when there is no such row.
struct GetItemPlace {
    int ItemId;
    int* ParentId;
    int* Type;
};
using GetItemPlaceEvent = TValueEvent<GetItemPlace>;

// Published: the data tree selects the item.
struct SelectItemFromTree {
    int ItemId;
};
using SelectItemFromTreeEvent = TValueEvent<SelectItemFromTree>;

// Deletes the file of the Log row LogTable stands on; *Deleted tells whether
// a file was removed.
struct DeleteLogFile {
    bool* Deleted;
};
using DeleteLogFileEvent = TValueEvent<DeleteLogFile>;

// Moves an item under another parent.
struct ChangeItemParent {
    int ItemId;
    int NewParentId;
};
using ChangeItemParentEvent = TValueEvent<ChangeItemParent>;

} // namespace Vaskel::ValueEvents
