#pragma once
// AthleteLog: one athlete's part of one monitored session (a ".vml" file):
// who the athlete is, when the session started and how long it was
// recorded, one heart rate per second, the beat intervals and the laps. The
// team monitor writes it while it records; both programs read it back. The
// log hands out one model per stored value; a model's write reaches the file
// at the next Save or when the log is destroyed. Reading never rewrites the
// file, and a log on a missing path leaves no file unless a value is set.
//
// Owns its implementation; not copyable (the monitor shares logs through
// shared pointers). One thread at a time.
#include "MonitorLink/Files/MonitorRecords.h"

#include "Common/SWToolkit/TextModel.h"
#include "Common/SWToolkit/TimeType.h"
#include "Common/SWToolkit/ValueModel.h"

#include <memory>
#include <string>
#include <vector>

namespace Vaskel::Monitor {

class AthleteLogImp;

class AthleteLog {
public:
    template <class T>
    using Model = ModelToolkit::IValueModel<T>;

    explicit AthleteLog(const std::string& path);
    ~AthleteLog();
    AthleteLog(const AthleteLog&) = delete;
    AthleteLog& operator=(const AthleteLog&) = delete;

    // Writes what changed; false when the file could not be written.
    bool Save();
    const std::string& Path() const;

    Model<int>& AthleteIdModel();          // "ATHLETE": the diary's item id, 0 when none
    ModelToolkit::ITextModel& AthleteNameModel();   // "MONITORATHLETE"
    Model<int>& DeviceIdModel();           // "MONITORDEVICEID": the belt, 0 when none
    Model<int>& MonitorIdModel();          // "MONITORID": the monitor's own athlete id
    Model<SwToolkit::time_type>& StartTimeModel();   // "STARTTIME"; all zeros when missing
    Model<double>& DurationModel();        // "DURATION": recorded s
    Model<bool>& LogAnalyzedModel();       // "LOGANALYZED"
    Model<int>& StoreIntervalModel();      // "STOREINTERVAL": s between heart rates
    Model<std::vector<int>>& HrSamplesModel();        // "MONITORHR": bpm, -1 for none
    Model<std::vector<double>>& IbiSamplesModel();    // "IBISAMPLES": ms
    Model<std::vector<MonitorLapData>>& LapsModel();  // "LAPS"

private:
    std::unique_ptr<AthleteLogImp> m_imp;
};

} // namespace Vaskel::Monitor
