#pragma once
// Analysed logs written straight into the Item and Log tables, as a training
// history for the activity-class computation (no files: only the rows are read).
#include "Common/Db/ADOConnection.h"

namespace Vaskel::Testing {

struct HistoryLog {
    int athleteId;
    double startTime;   // days
    double peakEpoc;
    int sampleInterval = 1;
    double logClass = 0;
};

// Answers the new log's ID.
inline int InsertHistoryLog(Db::TADOConnection& connection, int ownerId, const HistoryLog& log)
{
    connection.Execute("INSERT INTO Item (ParentId, Name, Type, OwnerId, Date) VALUES (?, 'history', 3, ?, ?)",
                       {log.athleteId, ownerId, log.startTime});
    const int id = static_cast<int>(connection.LastInsertRowId());
    connection.Execute("INSERT INTO Log (ID, AthleteId, PeakEpoc, SampleInterval, LogActivityClass) VALUES (?, ?, ?, ?, ?)",
                       {id, log.athleteId, log.peakEpoc, log.sampleInterval, log.logClass});
    return id;
}

} // namespace Vaskel::Testing
