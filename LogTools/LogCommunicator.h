#pragma once
// LogCommunicator: the merge tools' one road to the stored logs. It holds the
// data module's small log interfaces, which the main form hands over once
// while it is constructed, and forwards each call to one of them, so that the
// merge code knows the interfaces alone.
//
// A merged log's laps follow its analysis: the communicator hears the
// analysis worker's reports for the whole run of the program, so that the
// laps of a merged log are made from its new samples whether or not the
// merge wizard is still open when the worker reports.
//
// A forwarding call whose interface was never set is a usage error: it
// throws std::logic_error. The interfaces are not owned and must outlive
// their use. GetFriedlyLogName answers through the one text model of the
// communicator, so a caller reads the name before the next call.
// Main thread only; not copyable.
#include "Common/SWToolkit/Singleton.h"
#include "Common/SWToolkit/TextModel.h"
#include "Common/SWToolkit/TimeType.h"
#include "Data/HeartRateGaps.h"
#include "Data/LogFields.h"
#include "Data/LogInterfaces.h"

#include <memory>
#include <vector>

namespace Vaskel {
class TTrData;
}

namespace Vaskel::Training {

class IAnalysisStore;
class LogCommunicatorImp;
class LogManager;

class LogCommunicator : public SwToolkit::TSingleton<LogCommunicator> {
public:
    ~LogCommunicator();

    // Each stores the pointer (null clears it) and nothing else.
    void SetCreateLog(ICreateLog* value);
    void SetGetIbiVector(IGetIbiVector* value);
    void SetGetHrDataVector(IGetHrDataVector* value);
    void SetGetLogDuration(IGetLogDuration* value);
    void SetGetLogName(IGetLogName* value);
    void SetGetLogStartTime(IGetLogStartTime* value);
    void SetDeleteLog(IDeleteLog* value);
    void SetGetFriedlyLogName(IGetFriedlyLogName* value);
    void SetGetLogData(IGetLogData* value);
    // The data module's log cache, for the logs' heart-rate gap notes.
    // Another cache (or none) forgets the merged logs awaiting analysis.
    void SetLogs(LogManager* value);
    // The data module's writer of a log's rows, for a merged log's own
    // start and duration.
    void SetLogRows(IAnalysisStore* value);

    // Log ids are item ids; intervals are milliseconds. A deleted log
    // awaits no analysis any more.
    void GetIbiVector(int logId, std::vector<int>& intervals);
    void GetHrDataVector(int logId, std::vector<int>& heartRates);
    int GetLogDuration(int logId);
    // The new log's id, or -1 when the data module made none.
    int CreateLog(int sourceLogId, const std::vector<int>& intervals);
    SwToolkit::time_type GetLogStartTime(int logId);
    void DeleteLog(int logId);
    // Sets the log's name into the shared model (its observers hear of it)
    // and returns that model.
    ModelToolkit::TTextModel& GetFriedlyLogName(int logId);
    void GetLogData(int logId, LogFields& fields);
    // The log's heart-rate gaps; none for a log that cannot be loaded.
    HeartRateGaps GetHeartRateGaps(int logId);
    // Notes the gaps in the log and saves it; false when it could not.
    bool SetHeartRateGaps(int logId, const HeartRateGaps& gaps);
    // A merged log's own time line: its start `leadSeconds` earlier than
    // that of the log it was copied from, with all on that log's time line
    // moved along (StartEarlier), its duration raised to `durationSeconds`
    // when shorter, and its gaps in place of the copied ones; saves it and
    // writes its Item and Log rows from it (the lists, the log book and the
    // calendar read the start and duration there), its item keeping the
    // type of a merged log that waits for analysis. False when the log
    // could not be loaded or saved (its rows then stay as they were).
    // Once written, the log awaits its analysis (MergedLogAnalysed).
    bool SetMergedTimeLine(int logId, int leadSeconds, int durationSeconds, const HeartRateGaps& gaps);
    // A merged log's analysis has been stored: the first call after its
    // time line was written takes its laps' heart rates from its new
    // samples (RecomputeLapHeartRates); any other log and any later call
    // change nothing. The communicator makes this call itself when the
    // worker reports the log; a view that shows the laps on that report
    // makes it first. False when the laps could not be saved.
    bool MergedLogAnalysed(int logId);
    // Whether the merged log's laps still wait for its analysis.
    bool AwaitsAnalysis(int logId) const;
    // The laps' heart rates (each lap's average and the rate at its mark)
    // from the log's own heart-rate samples, by the rule of a new mark:
    // seconds in the log's gaps are left out. For a merged log once its
    // analysis has made its samples from the merged beats: the laps came
    // with the other log's values. Saves it; false when the log could not
    // be loaded or saved. A log without laps or samples is left as it is.
    bool RecomputeLapHeartRates(int logId);

private:
    friend class SwToolkit::TSingleton<LogCommunicator>;
    LogCommunicator();

    std::unique_ptr<LogCommunicatorImp> m_imp;
};

// Hands the data module's nine log interfaces, its log cache and its row
// writer to the communicator, in the order the main form does it; null
// clears them.
void PlugDataModule(LogCommunicator& communicator, TTrData* data);

} // namespace Vaskel::Training
