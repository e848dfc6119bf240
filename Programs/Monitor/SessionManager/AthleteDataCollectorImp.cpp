#include "Programs/Monitor/SessionManager/AthleteDataCollectorImp.h"

namespace Vaskel::Monitor {

AthleteDataCollectorImp::AthleteDataCollectorImp(const AthleteData& athlete, SwToolkit::time_type sessionStart,
                                                 ModelToolkit::IValue<int>& sessionTime,
                                                 const RecordedTime& recordedTime, std::string logPath, BeltSource belts,
                                                 bool sessionPaused)
    : m_belts(std::move(belts)),
      m_sessionTimeModel(&sessionTime),
      m_recorded(&recordedTime),
      m_paused(sessionPaused),
      m_monitoringOnly(athlete.MonitoringOnly != 0),
      m_athleteId(athlete.AthleteId),
      m_logPath(std::move(logPath)),
      m_log(m_logPath),
      m_beltId(athlete.BeltId)
{
    // Plugged before subscribing, so the plugging itself adds no sample.
    m_hrModel.SetModel(&m_belts.HrModelOf(athlete.BeltId), false);
    m_belt = m_belts.BeltOf(athlete.BeltId);

    const int recorded = m_sessionTimeModel->GetValue();
    m_log.AthleteNameModel().SetText(athlete.Name);
    m_log.DeviceIdModel().SetValue(athlete.BeltId);
    m_log.StartTimeModel().SetValue(sessionStart);
    m_log.LogAnalyzedModel().SetValue(false);
    m_log.StoreIntervalModel().SetValue(1);
    m_log.AthleteIdModel().SetValue(athlete.ManagerAthleteId);
    m_log.MonitorIdModel().SetValue(athlete.AthleteId);
    m_log.Save();

    // A late joiner's samples still start at the session start.
    if (recorded > 0)
        m_hrSamples.Append(-1, std::size_t(recorded));

    m_hrModel.Subscribe(this);
    m_subscribed = true;
}

AthleteDataCollectorImp::~AthleteDataCollectorImp() { Unsubscribe(); }

void AthleteDataCollectorImp::Unsubscribe()
{
    if (m_subscribed)
        m_hrModel.Unsubscribe(this);
    m_subscribed = false;
}

void AthleteDataCollectorImp::OnHrChanged(const ModelToolkit::IValueModel<int>& model)
{
    if (m_stopped && m_removed)
        return;
    const int value = model.GetValue();
    if (m_paused)
        return;
    m_hrSamples.Append(m_active ? value : -1);
}

void AthleteDataCollectorImp::SetActive(bool on)
{
    const bool wasRecording = Recording();
    m_stopped = !on;
    m_active = on;
    if (on) {
        FillTimeGap();
        if (!m_paused)
            StartQueue();
    } else {
        EndQueue();
        if (wasRecording)
            m_hiddenAtMs = m_recorded->Ms();
        Save();
    }
}

// Bridges the time the athlete was not recorded, from where the beat series
// stopped, with intervals of at most 10 s, so the series keeps step with the
// session's recorded time, the time the beats after it are measured in (not
// the counted seconds, which stray from it at every pause). A save while
// hidden moves nothing: the series stopped at the hiding.
void AthleteDataCollectorImp::FillTimeGap()
{
    long long ms = m_recorded->Ms() - m_hiddenAtMs;
    while (ms > 10000) {
        m_ibiSamples.push_back(5000.0);
        ms -= 5000;
    }
    m_ibiSamples.push_back(static_cast<double>(ms));
    m_log.IbiSamplesModel().SetValue(m_ibiSamples);
}

// A series this collector ended goes on where it ended: the time since then
// is bridged already (a pause adds none, a hiding its fillers).
void AthleteDataCollectorImp::StartQueue()
{
    if (!m_belt || m_queuing)
        return;
    m_belt->StartCollecting(m_seriesEnded);
    m_queuing = true;
}

void AthleteDataCollectorImp::EndQueue()
{
    if (!m_belt || !m_queuing)
        return;
    m_belt->FillGap();
    DrainBelt();
    m_queuing = false;
    m_seriesEnded = true;
}

// Only a queue kept for this athlete is taken: beats heard while she is not
// recorded would lie in the series at a time she was not heard.
void AthleteDataCollectorImp::DrainBelt()
{
    if (!m_belt)
        return;
    if (m_queuing)
        for (int interval = m_belt->NextInterval(); interval != 0; interval = m_belt->NextInterval())
            m_ibiSamples.push_back(static_cast<double>(interval));
    m_log.IbiSamplesModel().SetValue(m_ibiSamples);
}

void AthleteDataCollectorImp::Save()
{
    const int recorded = m_sessionTimeModel->GetValue();
    m_log.HrSamplesModel().SetValue(m_hrSamples.Samples());
    m_log.LapsModel().SetValue(m_laps);
    m_log.DurationModel().SetValue(static_cast<double>(recorded));
    DrainBelt();
    m_log.Save();
}

void AthleteDataCollectorImp::AddLap(MonitorLapData lap)
{
    if (!m_active)
        return;
    const auto& samples = m_hrSamples.Samples();
    lap.HeartRate = samples.empty() || samples.back() < 0 ? 0 : samples.back();
    m_laps.push_back(lap);
}

void AthleteDataCollectorImp::OnSessionPaused(const SessionPausedEvent& event)
{
    m_paused = event.Value().Paused;
    if (m_paused) {
        EndQueue();
        Save();
    } else if (Recording()) {
        StartQueue();   // the beats go on from the last before the pause
    }
}

void AthleteDataCollectorImp::OnStopSession(const StopSessionEvent&)
{
    m_stopped = true;
    Unsubscribe();
    EndQueue();
    Save();
}

void AthleteDataCollectorImp::OnUpdateAthlete(const UpdateAthleteEvent& event)
{
    const AthleteData* athlete = event.Value().Athlete;
    if (athlete && athlete->AthleteId == m_athleteId)
        m_log.AthleteNameModel().SetText(athlete->Name);
}

void AthleteDataCollectorImp::OnAthleteRemoved(const AthleteRemovedEvent& event)
{
    if (event.Value().AthleteId == m_athleteId)
        m_removed = true;
}

void AthleteDataCollectorImp::OnSetMonitoringOnly(const SetMonitoringOnlyStatusEvent& event)
{
    if (event.Value().AthleteId == m_athleteId)
        m_monitoringOnly = event.Value().MonitoringOnly;
}

// The diary took the athlete during the recording: the log goes to the
// diary with the rest of the session.
void AthleteDataCollectorImp::OnSetAthleteToManager(const SetAthleteToManagerEvent& event)
{
    if (event.Value().AthleteId != m_athleteId || event.Value().ManagerItemId <= 0)
        return;
    m_log.AthleteIdModel().SetValue(event.Value().ManagerItemId);
    m_log.Save();
}

// The beats follow the heart rate to the new belt: what the old belt queued
// is kept, its queuing stops, and the new belt queues while recording.
void AthleteDataCollectorImp::OnUpdateAthleteBeltModel(const UpdateAthleteBeltModelEvent& event)
{
    if (event.Value().AthleteId != m_athleteId)
        return;
    m_beltId = event.Value().BeltId;
    if (m_beltId <= 0)
        return;
    Sorvik::HrBelt* belt = m_belts.BeltOf(m_beltId);
    if (belt != m_belt) {
        EndQueue();
        m_belt = belt;
        m_seriesEnded = false;   // the new belt's series starts afresh
        if (Recording() && !m_paused)
            StartQueue();
    }
    m_hrModel.SetModel(&m_belts.HrModelOf(m_beltId), false);
}

} // namespace Vaskel::Monitor
