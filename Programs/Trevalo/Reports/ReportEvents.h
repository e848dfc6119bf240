#pragma once
// SelectSessionLogs: the session dialog hands the log item ids of the chosen
// session to whoever selects them in the data tree (the main form's report
// commands). The ids are in the order the session stores them; the record
// lives for one publication, so observers copy what they keep. Main thread.
#include "Common/SWToolkit/ValueEvent.h"

#include <cstdint>
#include <vector>

namespace Vaskel::ValueEvents {

struct SelectSessionLogs {
    std::vector<std::int32_t> sessionLogIds;
};
using SelectSessionLogsEvent = SwToolkit::TValueEvent<const SelectSessionLogs&>;

} // namespace Vaskel::ValueEvents
