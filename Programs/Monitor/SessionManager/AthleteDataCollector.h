#pragma once
// AthleteDataCollector: records one athlete of a running session into the
// athlete's session log (".vml"): one heart rate per recorded second, the
// beat intervals of the athlete's belt with fillers for the unrecorded
// time, and the laps with the athlete's heart rate at each mark. The log
// file exists from construction on and is written at every Save, at pause,
// stop and hiding, and when the collector is destroyed.
//
// The session manager owns collectors through shared pointers. The session
// time model, the session's recorded time and the belt source must outlive
// the collector. User-interface thread only; not copyable.
#include "Programs/Monitor/MonitorRecords.h"
#include "Programs/Monitor/SessionManager/BeltSource.h"
#include "Programs/Monitor/SessionManager/RecordedTime.h"
#include "MonitorLink/Files/MonitorRecords.h"

#include "Common/SWToolkit/TextModel.h"
#include "Common/SWToolkit/TimeType.h"
#include "Common/SWToolkit/ValueModel.h"

#include <memory>
#include <string>
#include <vector>

namespace Vaskel::Monitor {

class AthleteDataCollectorImp;

class AthleteDataCollector {
public:
    // `sessionTime`: the recorded seconds the samples and the duration count;
    // `recorded`: the session's recorded time the fillers of the beat series
    // reach. `sessionPaused`: the athlete joins a paused session and is
    // recorded from its resume on.
    AthleteDataCollector(const AthleteData& athlete, SwToolkit::time_type sessionStart,
                         ModelToolkit::IValue<int>& sessionTime, const RecordedTime& recorded, std::string logPath,
                         BeltSource belts = BeltSource::Program(), bool sessionPaused = false);
    ~AthleteDataCollector();
    AthleteDataCollector(const AthleteDataCollector&) = delete;
    AthleteDataCollector& operator=(const AthleteDataCollector&) = delete;

    // Shown (records real samples, the belt queues beats) or hidden (-1 per
    // second, laps dropped, the belt queues nothing for the athlete, through
    // any pause and resume; the log is saved).
    void SetActive(bool on);
    // Takes the lap with the athlete's last heart rate while shown.
    void AddLap(MonitorLapData lap);
    void Save();
    std::string LogPath() const;
    ModelToolkit::IValueModel<std::vector<int>>& HrSamplesModel();
    // The samples without a copy, valid until the next tick.
    const std::vector<int>& Samples() const;
    bool IsMonitoringOnly() const;
    // The athlete's item id in the diary as the log holds it; 0 when none.
    int ManagerAthleteId() const;
    ModelToolkit::ITextModel& AthleteNameModel();
    // The athlete is gone from the monitor's lists: the recording goes on
    // into its file, which is no longer handed to the diary.
    void OnAthleteDeleted();

private:
    std::unique_ptr<AthleteDataCollectorImp> m_imp;
};

} // namespace Vaskel::Monitor
