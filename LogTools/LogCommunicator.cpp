#include "LogTools/LogCommunicator.h"

#include "Analysis/Worker/AnalysisEvents.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Data/AnalysisStore.h"
#include "Data/LogManager.h"
#include "Data/TrData.h"
#include "Data/TrainingLog.h"
#include "LogTools/EarlierStart.h"
#include "LogTools/Laps/LapMarks.h"

#include <set>
#include <stdexcept>
#include <string>

namespace Vaskel::Training {

class LogCommunicatorImp {
public:
    explicit LogCommunicatorImp(LogCommunicator& owner) : owner(owner) {}

    // The worker reports each log whose results it stored. A merged log it
    // could not analyse has no new samples: its laps wait on for an
    // analysis that has them (the user's own command, a later start).
    void OnAnalysed(const ValueEvents::LogMergeEvent& event) { owner.MergedLogAnalysed(event.Value().LogId); }

    LogCommunicator& owner;
    std::set<int> awaitingAnalysis;   // merged logs whose laps wait for their samples
    ICreateLog* createLog = nullptr;
    IGetIbiVector* getIbiVector = nullptr;
    IGetLogDuration* getLogDuration = nullptr;
    IGetLogName* getLogName = nullptr;   // kept for the data module's full set; nothing forwards to it
    IGetLogStartTime* getLogStartTime = nullptr;
    IGetHrDataVector* getHrDataVector = nullptr;
    IDeleteLog* deleteLog = nullptr;
    IGetFriedlyLogName* getFriedlyLogName = nullptr;
    IGetLogData* getLogData = nullptr;
    LogManager* logs = nullptr;
    IAnalysisStore* logRows = nullptr;
    ModelToolkit::TTextModel friendlyName;   // the answer of the last GetFriedlyLogName
    SwToolkit::TValueEventObserverProxy<LogCommunicatorImp, ValueEvents::LogMergeEvent> analysedObserver {
        this, &LogCommunicatorImp::OnAnalysed};
};

namespace {

template <class I>
I& Required(I* value, const char* operation)
{
    if (!value)
        throw std::logic_error(std::string("LogCommunicator::") + operation + ": the data module's interface is not set");
    return *value;
}

// The item type of a merged log that the data module gives it.
constexpr int MergedLogType = 6;

} // namespace

LogCommunicator::LogCommunicator() : m_imp(std::make_unique<LogCommunicatorImp>(*this)) {}

LogCommunicator::~LogCommunicator() = default;

void LogCommunicator::SetCreateLog(ICreateLog* value) { m_imp->createLog = value; }
void LogCommunicator::SetGetIbiVector(IGetIbiVector* value) { m_imp->getIbiVector = value; }
void LogCommunicator::SetGetHrDataVector(IGetHrDataVector* value) { m_imp->getHrDataVector = value; }
void LogCommunicator::SetGetLogDuration(IGetLogDuration* value) { m_imp->getLogDuration = value; }
void LogCommunicator::SetGetLogName(IGetLogName* value) { m_imp->getLogName = value; }
void LogCommunicator::SetGetLogStartTime(IGetLogStartTime* value) { m_imp->getLogStartTime = value; }
void LogCommunicator::SetDeleteLog(IDeleteLog* value) { m_imp->deleteLog = value; }
void LogCommunicator::SetGetFriedlyLogName(IGetFriedlyLogName* value) { m_imp->getFriedlyLogName = value; }
void LogCommunicator::SetGetLogData(IGetLogData* value) { m_imp->getLogData = value; }
void LogCommunicator::SetLogs(LogManager* value)
{
    // The ids that awaited analysis named logs of the cache set before.
    if (value != m_imp->logs)
        m_imp->awaitingAnalysis.clear();
    m_imp->logs = value;
}
void LogCommunicator::SetLogRows(IAnalysisStore* value) { m_imp->logRows = value; }

void LogCommunicator::GetIbiVector(int logId, std::vector<int>& intervals)
{
    Required(m_imp->getIbiVector, "GetIbiVector").GetIbiVector(logId, intervals);
}

void LogCommunicator::GetHrDataVector(int logId, std::vector<int>& heartRates)
{
    Required(m_imp->getHrDataVector, "GetHrDataVector").GetHrDataVector(logId, heartRates);
}

int LogCommunicator::GetLogDuration(int logId)
{
    return Required(m_imp->getLogDuration, "GetLogDuration").GetLogDuration(logId);
}

int LogCommunicator::CreateLog(int sourceLogId, const std::vector<int>& intervals)
{
    return Required(m_imp->createLog, "CreateLog").CreateLog(sourceLogId, intervals);
}

SwToolkit::time_type LogCommunicator::GetLogStartTime(int logId)
{
    return Required(m_imp->getLogStartTime, "GetLogStartTime").GetLogStartTime(logId);
}

void LogCommunicator::DeleteLog(int logId)
{
    Required(m_imp->deleteLog, "DeleteLog").DeleteLog(logId);
    m_imp->awaitingAnalysis.erase(logId);
}

ModelToolkit::TTextModel& LogCommunicator::GetFriedlyLogName(int logId)
{
    const std::string name = Required(m_imp->getFriedlyLogName, "GetFriedlyLogName").GetFriedlyLogName(logId);
    m_imp->friendlyName.SetText(name.c_str());
    return m_imp->friendlyName;
}

void LogCommunicator::GetLogData(int logId, LogFields& fields)
{
    Required(m_imp->getLogData, "GetLogData").GetLogData(logId, fields);
}

HeartRateGaps LogCommunicator::GetHeartRateGaps(int logId)
{
    std::shared_ptr<TrainingLog> log = Required(m_imp->logs, "GetHeartRateGaps").GetLog(logId);
    if (!log)
        return {};
    auto lock = log->Lock();
    return ReadHeartRateGaps(*log);
}

bool LogCommunicator::SetHeartRateGaps(int logId, const HeartRateGaps& gaps)
{
    std::shared_ptr<TrainingLog> log = Required(m_imp->logs, "SetHeartRateGaps").GetLog(logId);
    if (!log)
        return false;
    auto lock = log->Lock();
    WriteHeartRateGaps(*log, gaps);
    return log->Save();
}

bool LogCommunicator::SetMergedTimeLine(int logId, int leadSeconds, int durationSeconds, const HeartRateGaps& gaps)
{
    IAnalysisStore& rows = Required(m_imp->logRows, "SetMergedTimeLine");
    std::shared_ptr<TrainingLog> log = Required(m_imp->logs, "SetMergedTimeLine").GetLog(logId);
    if (!log)
        return false;
    {
        auto lock = log->Lock();
        StartEarlier(*log, leadSeconds);
        if (durationSeconds > log->GetDuration().GetValue())
            log->GetDuration().SetValue(static_cast<double>(durationSeconds));
        WriteHeartRateGaps(*log, gaps);
        if (!log->Save())
            return false;
    }
    // The rows were written from the copy, with the other log's start and
    // duration; an analysis that fails would leave them so. The rewrite
    // takes the item's type from the copy's fields, which name the other
    // log's kind (analysed already, as a rule): the merged log's item is put
    // back to the type under which it waits for its own analysis.
    rows.StoreLogSummary(logId);
    rows.SetLogItemType(logId, MergedLogType);
    m_imp->awaitingAnalysis.insert(logId);
    return true;
}

bool LogCommunicator::MergedLogAnalysed(int logId)
{
    if (m_imp->awaitingAnalysis.erase(logId) == 0)
        return true;
    return RecomputeLapHeartRates(logId);
}

bool LogCommunicator::AwaitsAnalysis(int logId) const
{
    return m_imp->awaitingAnalysis.count(logId) > 0;
}

bool LogCommunicator::RecomputeLapHeartRates(int logId)
{
    std::shared_ptr<TrainingLog> log = Required(m_imp->logs, "RecomputeLapHeartRates").GetLog(logId);
    if (!log)
        return false;
    auto lock = log->Lock();
    std::vector<k7LapData> laps = log->GetLaps().GetValue();
    MarkSamples samples;   // the heart rate alone: the laps' other values stay
    samples.heartRate = log->GetHrSamples().GetValue();
    if (laps.empty() || samples.heartRate.empty())
        return true;
    samples.interval = log->GetStoreInterval().GetValue();
    samples.duration = log->GetDuration().GetValue();
    samples.gaps = ReadHeartRateGaps(*log);
    for (std::size_t k = 0; k < laps.size(); ++k)
        RecomputeLap(laps, k, samples);
    log->GetLaps().SetValue(laps);
    return log->Save();
}

void PlugDataModule(LogCommunicator& communicator, TTrData* data)
{
    communicator.SetGetIbiVector(data);
    communicator.SetGetLogDuration(data);
    communicator.SetGetLogName(data);
    communicator.SetCreateLog(data);
    communicator.SetGetLogStartTime(data);
    communicator.SetGetHrDataVector(data);
    communicator.SetDeleteLog(data);
    communicator.SetGetFriedlyLogName(data);
    communicator.SetGetLogData(data);
    communicator.SetLogs(data ? &data->Logs() : nullptr);
    communicator.SetLogRows(data);
}

} // namespace Vaskel::Training
