/*
 * Forwards the collector's calls to an AthleteDataCollectorImp, which holds the recording state,
 * so users of the header do not depend on its types. The log path and belt source are moved into
 * it, while the session time and recorded time are passed on by reference.
 */
#include "Programs/Monitor/SessionManager/AthleteDataCollector.h"

#include "Programs/Monitor/SessionManager/AthleteDataCollectorImp.h"

namespace Vaskel::Monitor {

AthleteDataCollector::AthleteDataCollector(const AthleteData& athlete, SwToolkit::time_type sessionStart,
                                           ModelToolkit::IValue<int>& sessionTime, const RecordedTime& recorded,
                                           std::string logPath, BeltSource belts, bool sessionPaused)
    : m_imp(std::make_unique<AthleteDataCollectorImp>(athlete, sessionStart, sessionTime, recorded,
                                                      std::move(logPath), std::move(belts), sessionPaused))
{
}

// Defaulted here, where AthleteDataCollectorImp is a complete type, because unique_ptr needs that
// to delete it.
AthleteDataCollector::~AthleteDataCollector() = default;

void AthleteDataCollector::SetActive(bool on) { m_imp->SetActive(on); }
void AthleteDataCollector::AddLap(MonitorLapData lap) { m_imp->AddLap(lap); }
void AthleteDataCollector::Save() { m_imp->Save(); }
std::string AthleteDataCollector::LogPath() const { return m_imp->LogPath(); }
ModelToolkit::IValueModel<std::vector<int>>& AthleteDataCollector::HrSamplesModel() { return m_imp->SamplesModel(); }
const std::vector<int>& AthleteDataCollector::Samples() const { return m_imp->SamplesModel().Samples(); }
bool AthleteDataCollector::IsMonitoringOnly() const { return m_imp->IsMonitoringOnly(); }
int AthleteDataCollector::ManagerAthleteId() const { return m_imp->ManagerAthleteId(); }
// Sets the flag that IsMonitoringOnly reads; samples, laps and saves go on unchanged.
void AthleteDataCollector::OnAthleteDeleted() { m_imp->KeepFromDiary(); }
ModelToolkit::ITextModel& AthleteDataCollector::AthleteNameModel() { return m_imp->AthleteNameModel(); }

} // namespace Vaskel::Monitor
