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

namespace Vaskel::Training {

struct LogHeader {
    UpperGridData row;
    int activityId = 0;
};

// The header of the log whose fields these are (a log being held: the
// caller holds its lock).
LogHeader HeaderOf(TrainingLogFields& fields);

// The header of the log stored in `fileName`, reading only the file's text
// part; a missing file gives the header of an empty log (every value zero).
LogHeader ReadLogHeader(const std::string& fileName);

} // namespace Vaskel::Training
