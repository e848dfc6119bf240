/*
 * Wires the models that views bind to onto the fields of the details model and passes saves on to
 * it. Bound texts and selections follow those fields by themselves, but the two speeds and the
 * unit labels are plain texts that have to be written again. The details model therefore calls
 * back through m_refresh and m_refreshModels, which the constructor sets and the destructor
 * clears. The selected mark is the one piece of state kept here, stored with the id of the log it
 * belongs to.
 */
#include "Programs/Trevalo/LogDetails/Model/LogDetailsFacade.h"

#include "Common/SWToolkit/FormatResString.h"
#include "Data/TrainingLog.h"
#include "Programs/Trevalo/LogDetails/Model/LogViewEvents.h"
#include "Programs/Trevalo/LogDetails/Model/TrainingLogDetailsModel.h"

#include <sstream>

namespace Vaskel::Training {

namespace {

using Choices = LogDetailsFacade::Choices;

// The number in each pair is the value as m_isMale holds it, the string what the view shows.
Choices GenderList()
{
    return {{0, "Female"}, {1, "Male"}};
}

// The key is a place on the scale, not the class itself. Up to 7 the two agree; above that the
// labels go up in halves, so a stored 8 reads "7.5", 10 reads "8.5" and 13 reads "10".
Choices ActivityClassList()
{
    return {{0, "0"}, {1, "1"},   {2, "2"}, {3, "3"},   {4, "4"}, {5, "5"},    {6, "6"},
            {7, "7"}, {8, "7.5"}, {9, "8"}, {10, "8.5"}, {11, "9"}, {12, "9.5"}, {13, "10"}};
}

// Best first: the first entry is feeling 4.
Choices FeelingList()
{
    using SwToolkit::FormatResString;
    // The resource numbers do not follow the feeling (3 is 1035, 1 is 1034), so each pair has to
    // stay together. The texts are fetched once, when the constructor fills m_feelingList.
    return {{4, FormatResString(1040)}, {3, FormatResString(1035)}, {2, FormatResString(1025)},
            {1, FormatResString(1034)}, {0, FormatResString(1030)}};
}

} // namespace

// Members are built in the order the header declares them, whatever the order here: each list must
// stay declared before the choices that are made from it. Texts and selections keep pointers to
// fields of `details` and to the formatters of this object. A number as second argument is the
// count of decimals. Some fields have two texts, one to show and one to edit, such as m_avgHrText
// and m_editAvgHrText on m_avgHr; both work on the same value.
LogDetailsFacade::LogDetailsFacade(TrainingLogDetailsModel& details)
    : m_details(&details),
      m_logIdText(&details.m_logId),
      m_storeInterval(&details.m_storeInterval),
      m_logNameText(&details.m_logName),
      m_activitySelection(&details.m_activityId, &ActivityChoices()),
      m_activityText(&m_activitySelection),
      m_logDateText(&details.m_startTime, &m_dateFormatter),
      m_durationText(&details.m_duration, &m_durationFormatter),
      m_trainingEffectText(&details.m_trainingEffect, 1),
      m_peakEpocText(&details.m_peakEpoc, 2),
      m_notesText(&details.m_logNotes),
      m_distanceText(&details.m_distance, 2),
      m_avgCadenceText(&details.m_avgCadence),
      m_startTimeText(&details.m_windowStartTime, &m_timeFormatter),
      m_endTimeText(&details.m_windowEndTime, &m_timeFormatter),
      m_ageText(&details.m_age),
      m_personalWeightText(&details.m_weight, 1),
      m_heightText(&details.m_height, 1),
      m_smokerValue(&details.m_isSmoking),
      m_genderList(GenderList()),
      m_genderChoices(m_genderList),
      m_genderSelection(&details.m_isMale, &m_genderChoices),
      m_activityClassList(ActivityClassList()),
      m_activityClassChoices(m_activityClassList),
      m_activityClassSelection(&details.m_activityClass, &m_activityClassChoices),
      m_personalMaxHrText(&details.m_personalMaxHr),
      m_lungVolumeText(&details.m_lungVolume, 1),
      m_maxMetText(&details.m_maxMet, 1),
      m_maxHrText(&details.m_maxHr),
      m_avgHrText(&details.m_avgHr),
      m_minHrText(&details.m_minHr),
      m_hrHighLimitText(&details.m_hrHighLimit),
      m_hrLowLimitText(&details.m_hrLowLimit),
      m_timeAboveText(&details.m_secondsAbove, &m_durationFormatter),
      m_timeInsideText(&details.m_secondsInside, &m_durationFormatter),
      m_timeBelowText(&details.m_secondsBelow, &m_durationFormatter),
      m_hrZoneLimitText{{ValueText<int>(&details.m_hrZone[0]), ValueText<int>(&details.m_hrZone[1]),
                         ValueText<int>(&details.m_hrZone[2]), ValueText<int>(&details.m_hrZone[3]),
                         ValueText<int>(&details.m_hrZone[4])}},
      m_zoneTimeText{{FormattedText<double>(&details.m_zoneSeconds[0], &m_durationFormatter),
                      FormattedText<double>(&details.m_zoneSeconds[1], &m_durationFormatter),
                      FormattedText<double>(&details.m_zoneSeconds[2], &m_durationFormatter),
                      FormattedText<double>(&details.m_zoneSeconds[3], &m_durationFormatter),
                      FormattedText<double>(&details.m_zoneSeconds[4], &m_durationFormatter),
                      FormattedText<double>(&details.m_zoneSeconds[5], &m_durationFormatter)}},
      m_zoneShareText{{FormattedText<int>(&details.m_zonePercent[0], &m_percentFormatter),
                       FormattedText<int>(&details.m_zonePercent[1], &m_percentFormatter),
                       FormattedText<int>(&details.m_zonePercent[2], &m_percentFormatter),
                       FormattedText<int>(&details.m_zonePercent[3], &m_percentFormatter),
                       FormattedText<int>(&details.m_zonePercent[4], &m_percentFormatter),
                       FormattedText<int>(&details.m_zonePercent[5], &m_percentFormatter)}},
      m_maxAltitudeText(&details.m_maxAltitude),
      m_minAltitudeText(&details.m_minAltitude),
      m_ascentText(&details.m_ascent),
      m_descentText(&details.m_descent),
      m_ascentTimeText(&details.m_ascentSeconds, &m_secondsFormatter),
      m_descentTimeText(&details.m_descentSeconds, &m_secondsFormatter),
      m_flatTimeText(&details.m_flatSeconds, &m_secondsFormatter),
      m_feelingList(FeelingList()),
      m_feelingChoices(m_feelingList),
      m_feelingSelection(&details.m_feeling, &m_feelingChoices),
      m_feelingText(&m_feelingSelection),
      m_restingHrText(&details.m_restingHr),
      m_logWeightText(&details.m_logWeight, 1),
      m_maxVentilationText(&details.m_maxVentilation),
      m_maxOxygenText(&details.m_maxOxygenConsumption),
      m_maxBreathingText(&details.m_maxBreathingFrequency),
      m_energyText(&details.m_totalEnergyConsumption),
      m_editLogNameText(&details.m_logName),
      m_editDistanceText(&details.m_distance, 2),
      m_editNotesText(&details.m_logNotes),
      m_startTimeValue(&details.m_startTime),
      m_durationValue(&details.m_duration),
      m_editAvgHrText(&details.m_avgHr),
      m_editRestingHrText(&details.m_restingHr),
      m_editWeightText(&details.m_logWeight, 1),
      // One decimal, not whole metres: a typed 152.5 must reach the model
      // (which stores it rounded) instead of counting as another number.
      m_sampleAltitudeText(&details.m_sampleAltitude, 1),
      m_sampleSpeedText(&details.m_sampleSpeed, 1),
      m_hrVector(&details.m_heartRateSamples),
      m_epocVector(&details.m_effortSamples),
      m_ventilationVector(&details.m_ventilationSamples),
      m_vo2Vector(&details.m_vo2Samples),
      m_respirationVector(&details.m_respirationSamples),
      m_energyVector(&details.m_energySamples),
      m_altitudeVector(&details.m_altitudeSamples),
      m_distanceVector(&details.m_distanceSamples),
      m_speedVector(&details.m_speedSamples),
      m_cadenceVector(&details.m_cadenceSamples),
      m_temperatureVector(&details.m_temperatureSamples),
      m_lapsValue(&details.m_lapList)
{
    // The speeds and unit labels are bound to no field, so they get their first texts here instead
    // of waiting for the first callback.
    UpdateUnitLabels();
    RefreshModels();
    // Registered last, when every member a callback touches has been built. There is one slot of
    // each kind, so a facade made later on the same details model takes the place of this one.
    details.m_refresh = this;
    details.m_refreshModels = this;
}

// The details model goes on without the facade: nothing is told any more.
LogDetailsFacade::~LogDetailsFacade()
{
    // Each slot is cleared only while it still points here; a facade that has since taken it over
    // stays registered.
    if (m_details->m_refresh == this)
        m_details->m_refresh = nullptr;
    if (m_details->m_refreshModels == this)
        m_details->m_refreshModels = nullptr;
}

// The labels are written after the event is published. The speeds are not touched here; they come
// through RefreshModels.
void LogDetailsFacade::Refresh()
{
    ValueEvents::LogChangedEvent::Instance();
    ValueEvents::LogChangedEvent::Publisher().Notify(ValueEvents::LogChangedEvent(ValueEvents::LogChanged{}));
    UpdateUnitLabels();
}

void LogDetailsFacade::RefreshModels()
{
    // The text is a snapshot in the unit current now, with one decimal. A later change of the
    // speed or of the unit shows only after the next call.
    m_maxSpeedText.SetText(Speed::FormatValue(m_details->m_maxSpeed.GetValue(), 1).c_str());
    m_avgSpeedText.SetText(Speed::FormatValue(m_details->m_avgSpeed.GetValue(), 1).c_str());
}

void LogDetailsFacade::UpdateUnitLabels()
{
    m_distanceUnitText.SetText(Distance::UnitText());
    m_speedUnitText.SetText(Speed::UnitText());
    m_altitudeUnitText.SetText(Altitude::UnitText());
    // The label is chosen here rather than asked of the unit: whatever is not Pound reads "Kg".
    m_weightUnitText.SetText(Weight::Current() == Weight::Pound ? "Lbs" : "Kg");
}

void LogDetailsFacade::Rebind()
{
    m_details->RebindForEdit();
}

bool LogDetailsFacade::CommitLogEdits(int athleteId, const std::string& athleteName)
{
    char name[200];
    m_activitySelection.GetItemText(m_activitySelection.GetSelection(), name, sizeof name);
    // The selection is bound to the activity's id alone, so the name that goes with it is set
    // separately, and before the save. The other edits already lie in the details model through
    // their bound texts.
    m_details->m_activityName.SetValue(name);
    return m_details->SaveLogEdits(athleteId, athleteName);
}

bool LogDetailsFacade::SaveSample()
{
    // Nothing is passed along: the altitude and speed typed in m_sampleAltitudeText and
    // m_sampleSpeedText already lie in the details model.
    return m_details->SaveSampleEdit();
}

bool LogDetailsFacade::SaveLaps()
{
    return m_details->SaveLaps();
}

void LogDetailsFacade::SelectMark(std::optional<double> splitSeconds)
{
    // The log's id is kept with the mark, so showing another log needs no clearing. A mark at 600
    // s chosen on log 12 is none while log 15 is shown and counts again once log 12 is back. An
    // empty `splitSeconds` takes the selection away.
    m_markLogId = ShownLogId();
    m_selectedMarkSeconds = splitSeconds;
}

std::optional<double> LogDetailsFacade::SelectedMarkSeconds() const
{
    // Before the first selection m_markLogId is 0 and matches when no log is shown; the empty
    // m_selectedMarkSeconds then still gives none.
    if (m_markLogId != ShownLogId())
        return std::nullopt;
    return m_selectedMarkSeconds;
}

// Reads the id back from the text the views show, by parsing its leading number.
int LogDetailsFacade::ShownLogId() const
{
    char text[100];
    m_logIdText.GetText(text, sizeof text);
    std::istringstream stream(text);
    int id = 0;
    stream >> id;
    // Text that does not start with a number fails, and so does a number too large for int, which
    // would otherwise leave the largest int in `id`.
    return stream.fail() ? 0 : id;
}

// This getter and the ones below hand out the details model's own models, not copies: a write by
// the caller lands there directly, and the reference lasts as long as the details model.
ModelToolkit::IValueModel<int>& LogDetailsFacade::GetSampleIndexModel()
{
    return m_details->m_sampleIndex;
}

ModelToolkit::IValueModel<bool>& LogDetailsFacade::GetManualLogModel()
{
    return m_details->m_isManualLog;
}

ModelToolkit::IValueModel<double>& LogDetailsFacade::GetMarkTimeModel()
{
    // The mark time is the log's duration model, the same one behind m_durationText and
    // m_durationValue, so a write through it changes the duration.
    return m_details->m_duration;
}

ModelToolkit::IValueModel<bool>& LogDetailsFacade::GetHasSpeedModel()
{
    return m_details->m_hasSpeed;
}

HeartRateGaps LogDetailsFacade::ShownLogGaps() const
{
    if (!m_details || !m_details->m_log)
        return {};
    TrainingLog& log = *m_details->m_log;
    // Held until the function ends; the result is built before the lock is released, so the gaps
    // are read wholly under it.
    auto lock = log.Lock();
    return ReadHeartRateGaps(log);
}

} // namespace Vaskel::Training
