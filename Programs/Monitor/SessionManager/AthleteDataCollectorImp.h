#pragma once
// AthleteDataCollectorImp: the state behind one AthleteDataCollector. It
// observes the heart-rate model of the athlete's belt (one change per
// tick) and the session and athlete events; see AthleteDataCollector.h.
// User-interface thread only; not copyable.
#include "Programs/Monitor/SessionManager/SessionEvents.h"
#include "Programs/Monitor/SessionManager/BeltSource.h"
#include "Programs/Monitor/SessionManager/HrSamplesModel.h"
#include "Programs/Monitor/SessionManager/RecordedTime.h"
#include "MonitorLink/Files/AthleteLog.h"

#include "Common/SWToolkit/PluggableValueModel.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vaskel::Monitor {

class AthleteDataCollectorImp : public ModelToolkit::IValueModel<int>::Observer {
    template <class E>
    using Proxy = SwToolkit::TValueEventObserverProxy<AthleteDataCollectorImp, E>;

public:
    AthleteDataCollectorImp(const AthleteData& athlete, SwToolkit::time_type sessionStart,
                            ModelToolkit::IValue<int>& sessionTime, const RecordedTime& recordedTime,
                            std::string logPath, BeltSource belts, bool sessionPaused);
    ~AthleteDataCollectorImp();
    AthleteDataCollectorImp(const AthleteDataCollectorImp&) = delete;
    AthleteDataCollectorImp& operator=(const AthleteDataCollectorImp&) = delete;

    void SetActive(bool on);
    void AddLap(MonitorLapData lap);
    void Save();
    const std::string& LogPath() const { return m_logPath; }
    HrSamplesModel& SamplesModel() { return m_hrSamples; }
    bool IsMonitoringOnly() const { return m_monitoringOnly; }
    void KeepFromDiary() { m_monitoringOnly = true; }
    int ManagerAthleteId() { return m_log.AthleteIdModel().GetValue(); }
    ModelToolkit::ITextModel& AthleteNameModel() { return m_log.AthleteNameModel(); }

    void Notify(const ModelToolkit::IValueModel<int>::Event& event) override { OnHrChanged(*event.Model); }

private:
    void OnHrChanged(const ModelToolkit::IValueModel<int>& model);
    void OnSessionPaused(const SessionPausedEvent& event);
    void OnStopSession(const StopSessionEvent& event);
    void OnUpdateAthlete(const UpdateAthleteEvent& event);
    void OnAthleteRemoved(const AthleteRemovedEvent& event);
    void OnSetMonitoringOnly(const SetMonitoringOnlyStatusEvent& event);
    void OnSetAthleteToManager(const SetAthleteToManagerEvent& event);
    void OnUpdateAthleteBeltModel(const UpdateAthleteBeltModelEvent& event);
    // Shown, not stopped: what the belt hears belongs in the log.
    bool Recording() const { return m_active && !m_stopped; }
    void FillTimeGap();
    // The belt queues this athlete's beats from now on.
    void StartQueue();
    // The belt stops queuing for this athlete; what it queued goes into the
    // series.
    void EndQueue();
    void DrainBelt();
    void Unsubscribe();

    Proxy<SessionPausedEvent> m_pausedProxy{this, &AthleteDataCollectorImp::OnSessionPaused};
    Proxy<StopSessionEvent> m_stopProxy{this, &AthleteDataCollectorImp::OnStopSession};
    Proxy<UpdateAthleteEvent> m_updateProxy{this, &AthleteDataCollectorImp::OnUpdateAthlete};
    Proxy<AthleteRemovedEvent> m_removedProxy{this, &AthleteDataCollectorImp::OnAthleteRemoved};
    Proxy<SetMonitoringOnlyStatusEvent> m_monitoringOnlyProxy{this, &AthleteDataCollectorImp::OnSetMonitoringOnly};
    Proxy<SetAthleteToManagerEvent> m_toManagerProxy{this, &AthleteDataCollectorImp::OnSetAthleteToManager};
    Proxy<UpdateAthleteBeltModelEvent> m_beltModelProxy{this, &AthleteDataCollectorImp::OnUpdateAthleteBeltModel};

    BeltSource m_belts;
    ModelToolkit::TPluggableValueModel<int> m_hrModel;
    ModelToolkit::IValue<int>* m_sessionTimeModel;   // not owned
    const RecordedTime* m_recorded;                  // not owned
    Sorvik::HrBelt* m_belt = nullptr;                // not owned; null without a known belt
    HrSamplesModel m_hrSamples;
    std::vector<double> m_ibiSamples;
    bool m_active = false;
    bool m_paused = false;
    bool m_stopped = true;
    bool m_monitoringOnly;
    bool m_removed = false;
    int m_athleteId;
    // The session's recorded time in ms at which the athlete was last
    // hidden, where the beat series stops; 0 before.
    std::int64_t m_hiddenAtMs = 0;
    // The belt queues beats for this collector (between StartQueue and
    // EndQueue); its queue is taken into the series only then.
    bool m_queuing = false;
    // This collector ended the belt's series: a new queue goes on from it.
    bool m_seriesEnded = false;
    std::vector<MonitorLapData> m_laps;
    std::string m_logPath;
    AthleteLog m_log;
    int m_beltId;
    bool m_subscribed = false;
};

} // namespace Vaskel::Monitor
