#pragma once
// LogFileName: the file name of an athlete's session log: the athlete's
// name made one safe file-name component, the moment the log was made and
// the athlete id ("Runner_20080307_090503_5.vml"), so namesakes never
// share a file and no name reaches outside the sessions folder.
#include "Common/SWToolkit/TimeType.h"

#include <string>

namespace Vaskel::Monitor {

std::string LogFileName(const std::string& athleteName, const SwToolkit::time_type& made, int athleteId);

} // namespace Vaskel::Monitor
