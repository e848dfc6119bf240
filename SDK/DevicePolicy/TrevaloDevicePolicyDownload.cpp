// The log download: one log read from a device becomes a stored training log.
#include "SDK/DevicePolicy/TrevaloDevicePolicy.h"

#include "Common/SWToolkit/ErrorLog.h"
#include "Data/LogInterfaces.h"
#include "Data/TrainingLog.h"
#include "SDK/DeviceItem.h"
#include "SDK/DevicePolicy/LogDownloadMath.h"
#include "SDK/DevicePolicy/LogItemReaders.h"

#include <algorithm>
#include <exception>

namespace Vaskel::Training {

namespace {

using LogDownload::getDateTime;
using LogDownload::getInts;
using LogDownload::getReals;
using LogDownload::getTimeSpan;

// Each copy writes its field only when the item has the property, so an
// absent property leaves the value the new log already has.
struct Copier {
    // Both references are borrowed, so a Copier must not outlive the item or the fields, and it
    // takes no lock of its own: fillLog holds the log's lock while it uses one.
    const DeviceItem& item;
    TrainingLogFields& fields;

    void integer(const char* name, Storage::TScalarField<int>& field) const
    {
        int value = 0;
        if (item.getInt(value, name))
            field.Set() = value;
    }

    void real(const char* name, Storage::TScalarField<double>& field) const
    {
        double value = 0;
        if (item.getReal(value, name))
            field.Set() = value;
    }

    // The fraction of a second is cut toward zero, not rounded: 10 minutes and 0.9 seconds are
    // stored as 600.
    void wholeSeconds(const char* name, Storage::TScalarField<int>& field) const
    {
        SwToolkit::TimeSpan value;
        if (getTimeSpan(item, value, name))
            field.Set() = LogDownload::wholeSeconds(value);
    }

    // The element type of the field picks the readSeries overload, so an int series is read with
    // getInts and a double series with getReals.
    template <class T>
    void series(const char* name, Storage::TVectorField<T>& field) const
    {
        std::vector<T> values;
        if (readSeries(name, values))
            field.Set() = std::move(values);
    }

    bool readSeries(const char* name, std::vector<int>& values) const { return getInts(item, values, name); }
    bool readSeries(const char* name, std::vector<double>& values) const { return getReals(item, values, name); }
};

// The results of the reads are ignored on purpose of tolerance: a missing list just stays as
// LapLists starts out. The lists may therefore be shorter than the lap count, and buildLaps gives
// such a lap 0 for the value it lacks.
LogDownload::LapLists readLaps(const DeviceItem& item)
{
    LogDownload::LapLists laps;
    item.getInt(laps.count, "LAPCOUNT");
    item.getTimeSpans(laps.times, "LAPTIMES");
    getInts(item, laps.types, "LAPTYPES");
    getInts(item, laps.ascents, "LAPASCENTS");
    getInts(item, laps.descents, "LAPDESCENTS");
    getInts(item, laps.averageHeartRates, "LAPAVEHRS");
    getReals(item, laps.averageSpeeds, "LAPAVESPEEDS");
    getInts(item, laps.heartRates, "LAPHRS");
    getInts(item, laps.altitudes, "LAPALTITUDES");
    getInts(item, laps.distances, "LAPDISTANCES");
    return laps;
}

} // namespace

// Works in two stages under one lock: first the item's properties are copied as they are, then the
// distance, energy and heart rate series are converted in place. The conversions need the sample
// interval, so LOGSAMPLERATE has to be copied before them.
void TrevaloDevicePolicy::fillLog(const DeviceItem& logItem, const logTaskData& task, int logType, TrainingLog& log)
{
    auto lock = log.Lock();
    TrainingLogFields& fields = log.GetFields();
    const Copier copy{logItem, fields};

    SwToolkit::DateTime start;
    SwToolkit::TimeSpan duration;
    getDateTime(logItem, start, "LOGTIME");
    getTimeSpan(logItem, duration, "LOGDURATION");

    // Name, start and duration do not go through the Copier: they are set even when the item lacks
    // the property, from whatever the local start and duration then hold.
    fields.LogName.Set() = start.Format("%c");
    fields.StartTime.Set() = LogDownload::dayNumber(start);
    fields.Duration.Set() = LogDownload::seconds(duration);
    copy.real("LOGDISTANCE", fields.Distance);
    copy.real("LOGMAXSPEED", fields.MaxSpeed);
    copy.real("LOGAVERAGESPEED", fields.AvgSpeed);
    copy.integer("LOGAVECADENCE", fields.AvgCadence);
    copy.integer("LOGHRLIMITHIGH", fields.HrHighLimit);
    copy.integer("LOGHRLIMITLOW", fields.HrLowLimit);
    copy.wholeSeconds("LOGTIMEABOVELIMITS", fields.SecondsAbove);
    copy.wholeSeconds("LOGTIMEBELOWLIMITS", fields.SecondsBelow);
    copy.wholeSeconds("LOGTIMEINSIDELIMITS", fields.SecondInside);
    copy.integer("LOGHRMAX", fields.MaxHr);
    copy.integer("LOGHRAVG", fields.AvgHr);
    copy.integer("LOGHRMIN", fields.MinHr);
    copy.real("LOGEPOC", fields.PeakEpoc);
    copy.real("LOGTRAININGEFFECT", fields.TrainingEffect);
    copy.integer("LOGCALORIES", fields.TotalEnergyConsumption);
    if (task.serialNumber)
        fields.CarpixId.Set() = *task.serialNumber;
    copy.integer("LOGHIGHALTITUDE", fields.MaxAlt);
    copy.integer("LOGLOWALTITUDE", fields.MinAlt);
    copy.integer("LOGASCENTALTITUDE", fields.Ascent);
    copy.integer("LOGDESCENTALTITUDE", fields.Descent);
    copy.wholeSeconds("LOGASCENTTIME", fields.AscentSeconds);
    copy.wholeSeconds("LOGDESCENTTIME", fields.DescentSeconds);
    fields.LogType.Set() = logType;
    copy.integer("LOGSAMPLERATE", fields.StoreInterval);
    copy.wholeSeconds("LOGLOWALTITUDETIME", fields.MinAltTime);
    copy.wholeSeconds("LOGHIGHALTITUDETIME", fields.MaxAltTime);

    copy.series("HRSAMPLES", fields.HrSamples);
    copy.series("TEMPSAMPLES", fields.TempSamples);
    copy.series("ENERGYSAMPLES", fields.EnergySamples);
    copy.series("ALTITUDESAMPLES", fields.AltitudeSamples);
    copy.series("DISTANCESAMPLES", fields.DistanceSamples);

    // An absent LOGSAMPLERATE leaves the interval the new log already had. An interval of 0 skips
    // the speed and energy conversions, and those series then stay as the device sent them.
    const int interval = fields.StoreInterval.Get();
    if (!fields.DistanceSamples.Get().empty() && interval != 0) {
        // The device's samples are distances per interval, and the field ends up holding running
        // totals: 0, 15, 0, 15, 0 at 5 seconds become 0, 15, 15, 30, 30. Speeds must come from the
        // samples before they are overwritten, and this step must not run twice on the same log.
        // The smoothed maximum, here 13/9, replaces the LOGMAXSPEED copied above.
        LogDownload::SpeedSeries derived = LogDownload::deriveSpeeds(fields.DistanceSamples.Get(), interval);
        fields.MaxSpeed.Set() = derived.maxSpeed;
        fields.SpeedSamples.Set() = std::move(derived.speeds);
        fields.DistanceSamples.Set() = std::move(derived.cumulative);
    }
    // Turns running totals into rates per minute: totals 10, 25, 25, 40 at 10 seconds become 60,
    // 90, 0, 90.
    if (!fields.EnergySamples.Get().empty() && interval != 0)
        fields.EnergySamples.Set() = LogDownload::energyRates(fields.EnergySamples.Get(), interval);

    if (!fields.HrSamples.Get().empty())
        LogDownload::bridgeHeartRateGaps(fields.HrSamples.Set(), interval);

    copy.series("IBISAMPLES", fields.IbiSamples);
    copy.series("CADENCESAMPLES", fields.CadenceSamples);
    copy.series("EPOCSAMPLES", fields.EffortSamples);

    // The laps are appended, so any the log already held stay in front of them.
    std::vector<k7LapData> laps = LogDownload::buildLaps(readLaps(logItem));
    std::vector<k7LapData>& stored = fields.Laps.Set();
    stored.insert(stored.end(), laps.begin(), laps.end());
}

// Takes one task from the queue to a stored log: find it by the id in the request name, create the
// log, take the task off the queue, fill and commit. An exception or a refused commit leads to the
// same cleanup below.
void TrevaloDevicePolicy::downloadLog(DeviceItem* logItem, const std::string& name)
{
    const std::optional<int> taskId = taskIdOf(name);
    // A name that carries no id matches no task, so such a result is ignored just like one whose
    // task was dropped earlier.
    const auto found = std::find_if(m_tasks.begin(), m_tasks.end(),
                                    [&](const logTaskData& task) { return taskId && task.taskId == *taskId; });
    if (found == m_tasks.end() || !m_logs)
        return;
    // A copy, because the queue entry is erased below while the task is still needed for filling
    // the log and for reporting.
    const logTaskData task = *found;

    std::string startText;
    logItem->getText(startText, "LOGTIME");
    // A task without a model counts as model 0, which gives log type 6.
    const int logType = LogDownload::logTypeOfModel(task.deviceModel.value_or(0));

    // Declared outside the try block so that the cleanup can tell how far the work got: a null log
    // means none was created, and an itemId of -1 that its id was never read.
    TrainingLog* log = nullptr;
    int itemId = -1;
    bool stored = false;
    try {
        log = m_logs->InstantiateLog(task.targetOwnerId, task.targetItemId, logType, startText);
        {
            // The inner scope gives the lock back before fillLog takes it again and before the
            // commit.
            auto lock = log->Lock();
            itemId = log->GetLogId().GetValue();
        }
        // The iterator must still be valid here, so nothing may change m_tasks between the search
        // and this line. Erasing first lets the published progress leave this task out.
        m_tasks.erase(found);
        publishProgress();
        fillLog(*logItem, task, logType, *log);
        stored = m_logs->CommitLog(log);
    } catch (const std::exception& error) {
        DebugTrace() << "Storing a downloaded log failed: " << error.what() << "\n";
    }
    if (stored) {
        m_batchStored.push_back(task.note);
        return;
    }
    // Nothing half-made stays behind: the Item (with a Log row and file, if
    // they were made) goes again, and the user hears of it.
    if (log && itemId > 0 && m_rollback) {
        // Guarded separately so that a failing removal is only traced and the user is still told
        // about the log.
        try {
            m_rollback->DeleteLog(itemId);
        } catch (const std::exception& error) {
            DebugTrace() << "Removing the half-stored log " << itemId << " failed: " << error.what() << "\n";
        }
    }
    // Searched again by id because the first iterator is invalid once its task was erased. The
    // task is still queued only when the failure came before that, for example when InstantiateLog
    // threw.
    const auto stillQueued = std::find_if(m_tasks.begin(), m_tasks.end(),
                                          [&](const logTaskData& queued) { return queued.taskId == task.taskId; });
    if (stillQueued != m_tasks.end()) {
        m_tasks.erase(stillQueued);
        publishProgress();
    }
    // The failure record is filled before the notification, so that a listener can read it at
    // once. The read itself succeeded, hence readDone is true and there is no device error to pass
    // on.
    recordFailure(task, 0, true);
    Notify(DownloadFailed);
}

} // namespace Vaskel::Training
