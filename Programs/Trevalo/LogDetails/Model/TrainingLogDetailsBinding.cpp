// Binding a log to the details model: stored values, derived values, series.
#include "Data/FileCopy.h"
#include "Data/LogManager.h"
#include "Data/TrainingLog.h"
#include "Programs/Trevalo/LogDetails/Model/SampleRange.h"
#include "Programs/Trevalo/LogDetails/Model/TrainingLogDetailsModel.h"

#include <cmath>

namespace Vaskel::Training {

namespace {

// Stored values reach the model whatever its acceptor says (the acceptor
// guards edits): otherwise a log stored without, say, a weight would show
// and later save the weight of the log shown before it.
template <class T>
void SetStored(ModelToolkit::TValueModel<T>& model, const T& value, ModelToolkit::IFunction1<bool, T>* acceptor)
{
    // The range is off only for this one write and goes back on at once, so a stored value outside
    // it still shows while the next edit is checked.
    model.SetAcceptor(nullptr);
    model.SetValue(value);
    model.SetAcceptor(acceptor);
}

} // namespace

// Fetches the log named by the event, makes it the bound one and copies it into the models through
// BindLog. The previous pointer is released only when this method returns, after BindLog has
// plugged the field models of the new log.
void TrainingLogDetailsModel::OnRefreshLogDetails(const RefreshLogDetailsEvent& event)
{
    // The log shown so far stays alive until the pluggable models have left
    // its field models.
    std::shared_ptr<TrainingLog> previous = m_log;
    // Every series is bound: a log not cached yet is read whole, through one
    // open of its file.
    std::shared_ptr<TrainingLog> log = m_logs.GetLog(event.Value().logId, LogManager::LoadScope::Whole);
    // When the manager has no such log, the one bound before stays bound and its figures stay on
    // show.
    if (!log)
        return;
    // BindLog works on m_log, so the member has to change before the call.
    m_log = std::move(log);
    BindLog();
}

// Besides a refresh event, the saving methods and a span covering the whole log end here. It puts
// the window back to the whole log and overwrites the copied models, so edits in them that were
// not yet written to the log are lost. Stored figures go in first, and the derived ones that need
// them follow.
void TrainingLogDetailsModel::BindLog()
{
    if (!m_log)
        return;
    TrainingLog& log = *m_log;
    // The lock lasts to the end of the method, so both refresh calls at the bottom run while it is
    // held.
    auto lock = log.Lock();
    log.LoadSeries();   // every series is bound below; a log read whole opens nothing here

    m_logId.SetValue(log.GetLogId().GetValue());
    m_storeInterval.SetValue(log.GetStoreInterval().GetValue());
    // The gaps and the store interval must belong to this log before ComputeZoneTimes runs, since
    // it leaves out the samples in gaps and turns sample counts into seconds.
    m_gaps = ReadHeartRateGaps(log);

    m_logName.SetModel(&log.GetLogName(), false);
    m_activityName.SetModel(&log.GetActivityName(), false);
    m_activityId.SetModel(&log.GetActivityId(), false);
    m_logNotes.SetModel(&log.GetLogNotes(), false);
    m_feeling.SetModel(&log.GetFeeling(), false);
    m_restingHr.SetModel(&log.GetRestingHr(), false);
    m_restingHr.SetAcceptor(&m_restingHrRange);
    m_logWeight.SetModel(&log.GetLogWeight(), false);
    m_logWeight.SetAcceptor(&m_weightRange);

    m_age.SetValue(log.GetLogNxAge().GetValue());
    // m_weight is a copy of the field that m_logWeight is plugged to. A change to the copy reaches
    // the log through StorePersonalValues.
    SetStored(m_weight, log.GetLogWeight().GetValue(), &m_weightRange);
    // The log keeps centimetres and the model metres: 180 becomes 1.8. StorePersonalValues turns
    // it back.
    SetStored(m_height, log.GetLogNxLength().GetValue() * 0.01, &m_heightRange);
    m_isMale.SetValue(log.GetLogNxIsMale().GetValue() ? 1 : 0);
    m_isSmoking.SetValue(log.GetLogNxSmoking().GetValue());
    m_activityClass.SetValue(ActivityClassToIndex(log.GetLogNxActivityClass().GetValue()));
    m_personalMaxHr.SetValue(log.GetLogNxMaxHr().GetValue());
    SetStored(m_lungVolume, log.GetLogNxLungVolume().GetValue(), &m_lungVolumeRange);
    SetStored(m_maxMet, log.GetLogNxMaxMet().GetValue(), &m_maxMetRange);

    const double startTime = log.GetStartTime().GetValue();
    const double duration = log.GetDuration().GetValue();
    m_startTime.SetValue(startTime);
    SetStored(m_distance, log.GetDistance().GetValue(), &m_distanceRange);
    m_windowStartTime.SetValue(startTime);
    // ComputeZoneTimes below reads m_windowStart and m_windowEnd, so both must span the new log by
    // then.
    m_windowStart = 0;
    m_logStartTime = m_windowStartTime.GetValue();
    m_duration.SetValue(duration);
    m_trainingEffect.SetValue(log.GetTrainingEffect().GetValue());
    m_peakEpoc.SetValue(log.GetPeakEpoc().GetValue());
    m_maxSpeed.SetValue(log.GetMaxSpeed().GetValue());
    m_avgSpeed.SetValue(log.GetAvgSpeed().GetValue());
    m_avgCadence.SetValue(log.GetAvgCadence().GetValue());
    // Date-times count in days, so seconds are divided by 86400: a log of 21600 s ends 0.25 after
    // its start.
    m_windowEndTime.SetValue(startTime + duration / 86400.0);
    m_windowEnd = duration;
    // Kept apart from m_duration, which a chart span overwrites with its own length.
    // ComputeWindowStatistics limits spans by this value.
    m_logDuration = m_windowEnd;

    m_maxHr.SetValue(log.GetMaxHr().GetValue());
    SetStored(m_avgHr, log.GetAvgHr().GetValue(), &m_hrRange);
    m_minHr.SetValue(log.GetMinHr().GetValue());
    m_hrHighLimit.SetValue(log.GetHrHighLimit().GetValue());
    m_hrLowLimit.SetValue(log.GetHrLowLimit().GetValue());
    // ComputeWindowStatistics compares a span's limits with these two to tell whether the stored
    // figures still apply.
    m_boundHrLowLimit = m_hrLowLimit.GetValue();
    m_boundHrHighLimit = m_hrHighLimit.GetValue();
    m_secondsAbove.SetValue(log.GetSecondsAbove().GetValue());
    m_secondsInside.SetValue(log.GetSecondInside().GetValue());
    m_secondsBelow.SetValue(log.GetSecondsBelow().GetValue());
    m_hrZone[0].SetValue(log.GetLogPersonalHrZone1().GetValue());
    m_hrZone[1].SetValue(log.GetLogPersonalHrZone2().GetValue());
    m_hrZone[2].SetValue(log.GetLogPersonalHrZone3().GetValue());
    m_hrZone[3].SetValue(log.GetLogPersonalHrZone4().GetValue());
    m_hrZone[4].SetValue(log.GetLogPersonalHrZone5().GetValue());

    m_heartRateSamples.SetValue(log.GetHrSamples().GetValue());
    // A log without heart-rate samples (one entered by hand) spent no time in
    // any zone: the figures of the log shown before it are not its own.
    if (m_heartRateSamples.Samples().empty())
        for (std::size_t k = 0; k < 6; ++k) {
            m_zoneSeconds[k].SetValue(0.0);
            m_zonePercent[k].SetValue(0);
        }
    // With no samples this returns at once and the zeros set above stay. Otherwise it needs the
    // interval, window and zone bounds already set.
    ComputeZoneTimes(m_heartRateSamples.Samples(), m_storeInterval.GetValue());

    m_epocLevel[0].SetValue(log.GetLogPersonalEpocLevel1().GetValue());
    m_epocLevel[1].SetValue(log.GetLogPersonalEpocLevel2().GetValue());
    m_epocLevel[2].SetValue(log.GetLogPersonalEpocLevel3().GetValue());
    m_epocLevel[3].SetValue(log.GetLogPersonalEpocLevel4().GetValue());

    m_altitudeSamples.SetValue(log.GetAltitudeSamples().GetValue());
    const std::vector<int>& altitudes = m_altitudeSamples.Samples();
    m_minAltitude.SetValue(log.GetMinAlt().GetValue());
    m_maxAltitude.SetValue(log.GetMaxAlt().GetValue());
    m_ascent.SetValue(log.GetAscent().GetValue());
    m_descent.SetValue(log.GetDescent().GetValue());
    m_ascentSeconds.SetValue(log.GetAscentSeconds().GetValue());
    m_descentSeconds.SetValue(log.GetDescentSeconds().GetValue());
    // Flat time is what climbing and descending leave of the duration: 3600 s with 900 s up and
    // 600 s down gives 2100 s. Without altitude samples it is 0, not the whole duration.
    m_flatSeconds.SetValue(altitudes.empty() ? 0
                                             : static_cast<int>(m_duration.GetValue() -
                                                                (m_ascentSeconds.GetValue() + m_descentSeconds.GetValue())));

    m_maxVentilation.SetValue(log.GetMaxVentilation().GetValue());
    m_maxOxygenConsumption.SetValue(log.GetMaxOxygenConsumption().GetValue());
    m_maxBreathingFrequency.SetValue(log.GetMaxBreathingFrequency().GetValue());
    m_totalEnergyConsumption.SetValue(log.GetTotalEnergyConsumption().GetValue());

    const int sampleIndex = m_sampleIndex.GetValue();
    // The series can differ in length, so the selected index is tested against each one. An index
    // outside a series leaves that sample's model unchanged.
    const auto inSeries = [sampleIndex](std::size_t size) {
        return sampleIndex >= 0 && static_cast<std::size_t>(sampleIndex) < size;
    };
    if (inSeries(altitudes.size()))
        m_sampleAltitude.SetValue(altitudes[static_cast<std::size_t>(sampleIndex)]);

    m_speedSamples.SetValue(log.GetSpeedSamples().GetValue());
    const std::vector<double>& speeds = m_speedSamples.Samples();
    // Having a speed series is not enough, its sum must also be above 0. m_hasSpeed later decides
    // whether a span gets its own distance and speeds.
    if (!speeds.empty() && SumInRange(speeds.begin(), speeds.end(), 0.0, 0.0, true) > 0.0) {
        m_hasSpeed.SetValue(true);
        if (inSeries(speeds.size()))
            m_sampleSpeed.SetValue(speeds[static_cast<std::size_t>(sampleIndex)]);
    } else {
        m_hasSpeed.SetValue(false);
    }

    m_effortSamples.SetValue(log.GetEffortSamples().GetValue());
    m_ventilationSamples.SetValue(log.GetVentilationSamples().GetValue());
    m_vo2Samples.SetValue(log.GetVo2Samples().GetValue());
    m_respirationSamples.SetValue(log.GetRespirationSamples().GetValue());
    m_energySamples.SetValue(log.GetEnergySamples().GetValue());
    m_distanceSamples.SetValue(log.GetDistanceSamples().GetValue());
    m_cadenceSamples.SetValue(log.GetCadenceSamples().GetValue());
    m_temperatureSamples.SetValue(log.GetTempSamples().GetValue());
    m_lapList.SetValue(log.GetLaps().GetValue());

    // SaveLogEdits tests the same type before it writes duration, average heart rate and athlete.
    m_isManualLog.SetValue(log.GetLogType().GetValue() == 5);

    // With an effort series the stored training effect is replaced by one worked out from the peak
    // and the levels, the same way a span gets its own. It therefore has to follow both m_peakEpoc
    // and m_epocLevel.
    if (!m_effortSamples.Samples().empty())
        m_trainingEffect.SetValue(TrainingEffectFromEpoc(m_peakEpoc.GetValue()));

    // Either pointer may still be null, since both are set from outside. The models are refreshed
    // before the view.
    if (m_refreshModels)
        m_refreshModels->RefreshModels();
    if (m_refresh)
        m_refresh->Refresh();
}

// Gives the list index of a stored class: 6.0 gives 6, 7.5 gives 8, 8.5 gives 10 and 10.0 gives
// 13. 7.9 gives 7, while 8.7 or 12 gives 0.
int TrainingLogDetailsModel::ActivityClassToIndex(double activityClass)
{
    // The half steps of the list first; a class between them below 8 (7.9,
    // typed in an older version) is taken as its whole part like any class
    // below 7.5; anything else has no entry.
    static constexpr double upper[] = {7.5, 8.0, 8.5, 9.0, 9.5, 10.0};
    // Comparing doubles with == works here because multiples of 0.5 are exact in binary.
    for (int i = 0; i < 6; ++i)
        if (activityClass == upper[i])
            return 8 + i;
    if (activityClass >= 0.0 && activityClass < 8.0)
        return static_cast<int>(activityClass);
    return 0;
}

// Goes the other way for StorePersonalValues: index 7 gives 7.0, 10 gives 7.5 + 0.5 * 2 = 8.5, and
// 14 gives 0.0. A class such as 7.9, shown as index 7, comes back as 7.0.
double TrainingLogDetailsModel::IndexToActivityClass(int index)
{
    if (index < 8)
        return index;
    if (index <= 13)
        return 7.5 + 0.5 * (index - 8);
    return 0.0;
}

// Counts the heard samples of the current window in six zones and turns the counts into seconds
// and percentages. The window comes from m_windowStart and m_windowEnd, so a caller sets them
// first.
void TrainingLogDetailsModel::ComputeZoneTimes(const std::vector<int>& samples, int interval)
{
    if (samples.empty())
        return;
    // An interval of 0 would divide by zero, so both positions become 0 then. Otherwise 1805 s at
    // 10 s gives position 180.
    long first = interval == 0 ? 0 : static_cast<long>(m_windowStart / interval);
    long last = interval == 0 ? 0 : static_cast<long>(m_windowEnd / interval);
    const long count = static_cast<long>(samples.size());
    if (last >= count)
        last = count - 1;
    // A window that begins past the last sample leaves the zone models as they were.
    if (first >= count || first < 0 || last < 0 || first > last)
        return;
    // The seconds heard make the whole: a gap is in no zone.
    const std::vector<int> heard = HeardSamples(samples, m_gaps, interval, static_cast<std::size_t>(first),
                                                static_cast<std::size_t>(last));
    const auto total = static_cast<long>(heard.size());
    int lower = 0;
    // The upper bound of one zone is the lower bound of the next: bounds of 120 and 140 give 0 to
    // 120, then 120 to 140. The sixth zone runs from the fifth bound to 300.
    for (std::size_t k = 0; k < 6; ++k) {
        const int upper = k < 5 ? m_hrZone[k].GetValue() : 300;
        const int n = CountSamplesInRange(heard, 0, heard.size(), lower, upper, false);
        m_zoneSeconds[k].SetValue(static_cast<double>(n) * interval);
        // Adding 0.5 rounds to the nearest whole: 2 of 3 samples give 67. Each zone is rounded
        // alone, so three equal thirds add up to 99. A window with nothing heard gives 0 instead
        // of dividing by zero.
        m_zonePercent[k].SetValue(total == 0 ? 0 : static_cast<int>(static_cast<double>(n) / total * 100.0 + 0.5));
        lower = upper;
    }
}

// Interpolates linearly between the four levels, one whole step per level. With levels 20, 50, 90
// and 140, an epoc of 10 gives 1.5, 35 gives 2.5, 70 gives 3.5, 115 gives 4.5, and 140 or more
// gives 5.0.
double TrainingLogDetailsModel::TrainingEffectFromEpoc(double epoc) const
{
    const double l1 = m_epocLevel[0].GetValue();
    const double l2 = m_epocLevel[1].GetValue();
    const double l3 = m_epocLevel[2].GetValue();
    const double l4 = m_epocLevel[3].GetValue();
    if (epoc < l1)
        return epoc / l1 + 1.0;
    if (epoc < l2)
        return (epoc - l1) / (l2 - l1) + 2.0;
    if (epoc < l3)
        return (epoc - l2) / (l3 - l2) + 3.0;
    // Tested before the last quotient, so that l4 - l3 is above 0 whenever it divides.
    if (epoc >= l4)
        return 5.0;
    return (epoc - l3) / (l4 - l3) + 4.0;
}

} // namespace Vaskel::Training
