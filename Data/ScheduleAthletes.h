#pragma once
// Who a placement of a plan or program on the calendar reaches, by the team
// and athlete chosen for it: the rule TTrData::SchedulePlan places by, for
// callers that check a choice before they place anything. Main thread, as
// the data module.
#include <vector>

namespace Vaskel {

class TTrData;

// In placing order: an athlete (0 or above) alone; with athlete -1 every
// athlete of the team, or of the logged-in user for team -1; nobody for any
// other choice (athlete -2: the team has none). A failing query throws.
std::vector<int> ScheduleAthleteIds(TTrData& data, int teamId, int athleteId);

} // namespace Vaskel
