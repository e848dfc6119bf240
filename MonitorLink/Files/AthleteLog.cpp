/*
 * Forwards the public log class to its implementation object, which keeps the storage types out of
 * the header. The accessors return references to models that are members of that object, so a
 * reference must not be used after the log is destroyed.
 */
#include "MonitorLink/Files/AthleteLog.h"

#include "MonitorLink/Files/AthleteLogImp.h"

namespace Vaskel::Monitor {

AthleteLog::AthleteLog(const std::string& path) : m_imp(std::make_unique<AthleteLogImp>(path)) {}

// Defined here because unique_ptr needs the complete AthleteLogImp to delete it, and the header
// only declares that name.
AthleteLog::~AthleteLog() = default;

bool AthleteLog::Save()
{
    return m_imp->Save();
}

const std::string& AthleteLog::Path() const
{
    return m_imp->GetLogFile().GetFileName();
}

AthleteLog::Model<int>& AthleteLog::AthleteIdModel() { return m_imp->athleteModel; }
ModelToolkit::ITextModel& AthleteLog::AthleteNameModel() { return m_imp->athleteNameModel; }
AthleteLog::Model<int>& AthleteLog::DeviceIdModel() { return m_imp->deviceIdModel; }
AthleteLog::Model<int>& AthleteLog::MonitorIdModel() { return m_imp->monitorIdModel; }
AthleteLog::Model<SwToolkit::time_type>& AthleteLog::StartTimeModel() { return m_imp->startTimeModel; }
AthleteLog::Model<double>& AthleteLog::DurationModel() { return m_imp->durationModel; }
AthleteLog::Model<bool>& AthleteLog::LogAnalyzedModel() { return m_imp->logAnalyzedModel; }
AthleteLog::Model<int>& AthleteLog::StoreIntervalModel() { return m_imp->storeIntervalModel; }
AthleteLog::Model<std::vector<int>>& AthleteLog::HrSamplesModel() { return m_imp->hrSamplesModel; }
AthleteLog::Model<std::vector<double>>& AthleteLog::IbiSamplesModel() { return m_imp->ibiSamplesModel; }
AthleteLog::Model<std::vector<MonitorLapData>>& AthleteLog::LapsModel() { return m_imp->lapsModel; }

} // namespace Vaskel::Monitor
