#pragma once
// LogHeader: what the log grids show of a stored log, taken from its
// scalar fields alone (no series is read): every field of its grid row that
// the log itself gives, and its activity as the ID the log stores (the
// grid turns it into the activity's current name). The row's activity name,
// colour and end time are left empty; they are not the log's own values.
//
// Values are plain copies: a header stays as it was taken when the log
// changes later.
#include "Common/Storage/TrainingLogFields.h"
#include "Data/UpperGridData.h"

#include <string>
#include <tuple>

namespace Vaskel::Training {

struct LogHeader {
    UpperGridData row;
    int activityId = 0;
};

// The fields of a row that a header gives, in the order the header store
// keeps them (the activity ID, not part of the row, comes before them).
template <class Row>
auto HeaderFields(Row& r)
{
    return std::tie(r.athleteName, r.athleteId, r.itemType, r.itemId, r.name, r.start, r.duration, r.distance,
                    r.maxSpeed, r.avgSpeed, r.avgCadence, r.maxHr, r.avgHr, r.minHr, r.peakEpoc, r.effect,
                    r.maxVentilation, r.maxOxygenConsumption, r.maxBreathingFrequency, r.energy, r.maxAltitude,
                    r.minAltitude, r.ascent, r.descent, r.feeling, r.restingHr, r.weight, r.notes, r.epocLevels,
                    r.hrZones);
}

// The header into a grid row written over (every field the header gives;
// the activity name, end and colour are left as they are) and the activity
// ID; the row shares the header's texts.
void AssignHeader(const LogHeader& header, UpperGridData& row, int& activityId);

// The header of the log whose fields these are (a log being held: the
// caller holds its lock).
LogHeader HeaderOf(TrainingLogFields& fields);

// The header of the log stored in `fileName`, reading only the file's text
// part; a missing file gives the header of an empty log (every value zero).
LogHeader ReadLogHeader(const std::string& fileName);

} // namespace Vaskel::Training
