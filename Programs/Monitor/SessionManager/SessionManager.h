#pragma once
// SessionManager: the process-wide face of the recording session. Windows
// bind to its models and publish events (Rec, Pause, laps, Stop, Discard,
// athletes shown or hidden); the implementation reacts. Models live as
// long as the singleton. User-interface thread only; not copyable.
#include "Programs/Monitor/SessionManager/SessionManagerImp.h"

#include "Common/SWToolkit/Singleton.h"

#include <memory>

namespace Vaskel::Monitor {

class SessionManager : public SwToolkit::TSingleton<SessionManager>, private SwToolkit::NoCopy {
public:
    using LogList = SessionManagerImp::LogList;

    ModelToolkit::IValueModel<int>& SessionTimeModel() { return m_imp->SessionTimeModel(); }
    ModelToolkit::IValueModel<int>& LapTimeModel() { return m_imp->LapTimeModel(); }
    ModelToolkit::IValueModel<LogList>& SessionLogsModel() { return m_imp->SessionLogsModel(); }
    ModelToolkit::IValueModel<std::vector<int>>& AthleteHrSamplesOf(int athleteId)
    {
        return m_imp->AthleteHrSamplesOf(athleteId);
    }
    ModelToolkit::IValueModel<std::vector<MonitorLapData>>& LapsModel() { return m_imp->LapsModel(); }
    ModelToolkit::IValueModel<bool>& RecordingModel() { return m_imp->RecordingModel(); }
    ModelToolkit::ITextModel& SessionNameModel() { return m_imp->SessionNameModel(); }
    ModelToolkit::IValueModel<LogList>& SelectedLogsModel() { return m_imp->SelectedLogsModel(); }
    ModelToolkit::IValueModel<std::vector<int>>& ChartAthletesModel() { return m_imp->ChartAthletesModel(); }
    ModelToolkit::ITextModel& AthleteNameOf(int athleteId) { return m_imp->AthleteNameOf(athleteId); }
    int RecordingCount() const { return m_imp->RecordingCount(); }

private:
    friend class SwToolkit::TSingleton<SessionManager>;
    SessionManager() : m_imp(std::make_unique<SessionManagerImp>()) {}
    ~SessionManager() = default;

    std::unique_ptr<SessionManagerImp> m_imp;
};

} // namespace Vaskel::Monitor
