/*
 * Copies an entry's current model values into the record for the diary and separately tells
 * whether the entry is complete enough to go; making the record does not run that check, so
 * callers must.
 */
#include "Programs/Monitor/AthleteManager/AthleteHandOver.h"

namespace Vaskel::Monitor {

AthleteCopyRecord MakeAthleteCopyRecord(AthleteEntry& entry, bool isCorvane, int coachId)
{
    AthleteCopyRecord record;
    record.YearOfBirth = entry.YearOfBirth().GetValue();
    CopyText(record.Name, ModelToolkit::ReadText(entry.Name()));
    record.Weight = entry.Weight().GetValue();
    record.Height = entry.Height().GetValue();
    record.IsMale = entry.IsMale().GetValue() ? 1 : 0;
    record.IsSmoking = entry.Smoker().GetValue() ? 1 : 0;
    record.ActivityClass = entry.ActivityLevel().GetValue();
    const std::uint8_t metric = entry.MetricUnits().GetValue() ? 1 : 0;
    record.AltitudeIsMetric = record.TemperatureIsMetric = record.DistanceIsMetric = record.PressureIsMetric =
        record.WeightIsMetric = metric;
    // Follows the single unit choice like the flags above, but is coded 1 for metric and 2
    // otherwise, not 1 and 0.
    record.SpeedUnit = metric ? 1 : 2;
    record.TeamId = isCorvane ? coachId : -1;
    record.MonitorAthleteId = entry.Record().AthleteId;
    record.HRZoneValue1 = entry.Zone(1).GetValue();
    record.HRZoneValue2 = entry.Zone(2).GetValue();
    record.HRZoneValue3 = entry.Zone(3).GetValue();
    record.HRZoneValue4 = entry.Zone(4).GetValue();
    record.HRZoneValue5 = entry.Zone(5).GetValue();
    return record;
}

// Both ranges are inclusive. A new entry has weight 0 and height 0 and so is not ready, and a
// ManagerAthleteId above 0 rules out an athlete the diary has.
bool IsReadyForDiary(AthleteEntry& entry)
{
    const double weight = entry.Weight().GetValue();
    const int height = entry.Height().GetValue();
    return entry.Record().ManagerAthleteId <= 0 && weight >= AthleteEntry::MinWeightKg &&
           weight <= AthleteEntry::MaxWeightKg && height >= MinHeightCm && height <= MaxHeightCm &&
           entry.ActivityLevelSelection().GetSelection() >= 0;
}

} // namespace Vaskel::Monitor
