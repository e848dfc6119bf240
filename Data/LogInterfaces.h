#pragma once
// The small interfaces through which code outside the database reads, makes,
// merges and deletes stored logs by ID without knowing the data module, and
// the one through which the data module queues a log on the analysis worker
// (implemented above this layer). Each is never deleted through the
// interface. Main thread only, except where said.
#include "Common/SWToolkit/TimeType.h"
#include "Data/LogFields.h"

#include <string>
#include <vector>

namespace Vaskel {

namespace Training {
class TrainingLog;
}

class IGetIbiVector {
public:
    // Replaces `intervals` with the log's beat intervals, milliseconds (fraction dropped).
    virtual void GetIbiVector(int logId, std::vector<int>& intervals) = 0;

protected:
    ~IGetIbiVector() = default;
};

class IGetLogDuration {
public:
    // Whole seconds, truncated.
    virtual int GetLogDuration(int logId) = 0;

protected:
    ~IGetLogDuration() = default;
};

class IGetLogName {
public:
    // The file name "Log<id>.dat"; loads nothing.
    virtual std::string GetLogName(int logId) = 0;

protected:
    ~IGetLogName() = default;
};

class IGetFriedlyLogName {
public:
    // The log's display name as stored.
    virtual std::string GetFriedlyLogName(int logId) = 0;

protected:
    ~IGetFriedlyLogName() = default;
};

class IGetLogStartTime {
public:
    virtual SwToolkit::time_type GetLogStartTime(int logId) = 0;

protected:
    ~IGetLogStartTime() = default;
};

class IGetHrDataVector {
public:
    // Replaces `heartRates` with the log's heart-rate series.
    virtual void GetHrDataVector(int logId, std::vector<int>& heartRates) = 0;

protected:
    ~IGetHrDataVector() = default;
};

class IDeleteLog {
public:
    // Deletes the current user's log item with its Log row and its file.
    virtual void DeleteLog(int itemId) = 0;

protected:
    ~IDeleteLog() = default;
};

class IGetLogData {
public:
    // Fills the stored members of the record; the tools' own members stay.
    virtual void GetLogData(int logId, LogFields& fields) = 0;

protected:
    ~IGetLogData() = default;
};

class ICreateLog {
public:
    // Stores a copy of the source log with the corrected beat intervals as a
    // new log under the source's athlete; the new ID, or -1 when nothing
    // was made.
    virtual int CreateLog(int sourceLogId, const std::vector<int>& correctedIntervals) = 0;

protected:
    ~ICreateLog() = default;
};

namespace Training {

// How a downloaded log becomes a stored log: InstantiateLog makes the item
// and an empty log with the athlete's personal values; the caller fills the
// log and calls CommitLog once for it. The log stays alive in between; the
// pointer is not the caller's to delete. Until CommitLog has stored its Log
// row and file the log is unfinished: should the run end first (a kill),
// the next start deletes it; a caller that gives up on it deletes its item
// (IDeleteLog), which takes whatever was made of it.
class IInstantiateLog {
public:
    virtual TrainingLog* InstantiateLog(int athleteId, int parentId, int logType, const std::string& startTime) = 0;
    virtual bool CommitLog(TrainingLog* log) = 0;

protected:
    ~IInstantiateLog() = default;
};

// The analysis worker's queue. AnalyzeLog only queues: it returns at once,
// and may be called from the main thread while the worker runs.
class IAnalyzeLog {
public:
    virtual void AnalyzeLog(int logId) = 0;

protected:
    ~IAnalyzeLog() = default;
};

} // namespace Training

} // namespace Vaskel
