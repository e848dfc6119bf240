#pragma once
// Questions about the logs already in the training database that the
// device panels ask before a download. Any thread that owns the connection.
#include "Common/Db/ADOConnection.h"

namespace Vaskel {

// Whether a training log starting within a second of the moment (a day
// number) is already in the database.
bool HasLogStartingAt(Db::TADOConnection& connection, double start);

} // namespace Vaskel
