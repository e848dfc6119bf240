#pragma once
// Questions about the logs already in the training database that the
// device panels and the importers ask before they add a log. Any thread
// that owns the connection.
#include "Common/Db/ADOConnection.h"

#include <string>

namespace Vaskel {

// Whether a training log starting within a second of the moment (a day
// number) is already in the database.
bool HasLogStartingAt(Db::TADOConnection& connection, double start);
// The same, for the logs of one athlete only: another athlete's log of the
// same moment (a team session) is no copy.
bool HasLogStartingAt(Db::TADOConnection& connection, double start, int athleteId);

// Whether a log's name is the text a download gives it: its start time in
// the C library's date-and-time form ("Sun Dec 13 14:07:00 2026"). Such a
// name may be shown as the start time in the user's own date format; a name
// the user gave is not.
bool IsStartTimeName(const std::string& name, double start);

} // namespace Vaskel
