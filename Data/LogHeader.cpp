/*
 * Gathers the summary values of a training log into a LogHeader, which is an UpperGridData row
 * plus the activity id, and copies such a header onto an existing row. ReadLogHeader starts from a
 * log's file, HeaderOf from fields already at hand.
 */
#include "Data/LogHeader.h"

namespace Vaskel::Training {

LogHeader HeaderOf(TrainingLogFields& log)
{
    LogHeader header;
    UpperGridData& row = header.row;
    row.itemType = log.LogType.Get();
    row.itemId = log.LogId.Get();
    row.athleteName = log.AthleteName.Get();
    row.athleteId = log.AthleteId.Get();
    row.name = log.LogName.Get();
    header.activityId = log.ActivityId.Get();
    row.start = log.StartTime.Get();
    row.duration = log.Duration.Get();
    row.distance = log.Distance.Get();
    row.maxSpeed = log.MaxSpeed.Get();
    row.avgSpeed = log.AvgSpeed.Get();
    row.avgCadence = log.AvgCadence.Get();
    row.maxHr = log.MaxHr.Get();
    row.avgHr = log.AvgHr.Get();
    row.minHr = log.MinHr.Get();
    row.peakEpoc = log.PeakEpoc.Get();
    // The cast cuts a fraction off and does not round: 3.9 becomes 3. The weight below is treated
    // the same way.
    row.effect = static_cast<int>(log.TrainingEffect.Get());
    row.maxVentilation = log.MaxVentilation.Get();
    row.maxOxygenConsumption = log.MaxOxygenConsumption.Get();
    row.maxBreathingFrequency = log.MaxBreathingFrequency.Get();
    row.energy = log.TotalEnergyConsumption.Get();
    row.maxAltitude = log.MaxAlt.Get();
    row.minAltitude = log.MinAlt.Get();
    row.feeling = log.Feeling.Get();
    row.restingHr = log.RestingHr.Get();
    row.weight = static_cast<int>(log.PersonalWeight.Get());
    row.ascent = log.Ascent.Get();
    row.descent = log.Descent.Get();
    // Filled by position: level 1 takes the first place, and the zones below follow the same rule.
    row.epocLevels = {log.LogPersonalEpocLevel1.Get(), log.LogPersonalEpocLevel2.Get(),
                      log.LogPersonalEpocLevel3.Get(), log.LogPersonalEpocLevel4.Get()};
    row.hrZones = {log.LogPersonalHrZone1.Get(), log.LogPersonalHrZone2.Get(), log.LogPersonalHrZone3.Get(),
                   log.LogPersonalHrZone4.Get(), log.LogPersonalHrZone5.Get()};
    row.notes = log.LogNotes.Get();
    return header;
}

void AssignHeader(const LogHeader& header, UpperGridData& row, int& activityId)
{
    // Copies just what HeaderFields picks from a row, so a value newly set in HeaderOf arrives
    // here only if HeaderFields covers it too. The activity id lies outside the row and is handed
    // over separately.
    HeaderFields(row) = HeaderFields(header.row);
    activityId = header.activityId;
}

LogHeader ReadLogHeader(const std::string& fileName)
{
    // Nothing is caught here: an exception while the file is read passes to the caller.
    TrainingLogFields fields(fileName, Storage::LogFile::LoadScope::Header);
    return HeaderOf(fields);
}

} // namespace Vaskel::Training
