// Whether a log or a plan is in the destination already.
#include "Programs/Converter/Model/TOstrelMain.h"

#include <cmath>

namespace Vaskel::Converter {

namespace {
// Starts are compared within half a second either way: a start written to
// the whole second is found, its neighbours a second away are not.
constexpr double HalfSecond = 0.5 / 86400.0;
}

bool TOstrelMain::IsDuplicateLog(const IDLog& key)
{
    std::string sql = "SELECT count(*) FROM Item I INNER JOIN Log L ON I.ID = L.ID"
                      " WHERE I.Type=? AND L.AthleteId=? AND L.ActivityId=? AND L.Duration=? AND L.Distance=?"
                      " AND L.AvgHR=? AND I.Date>? AND I.Date<? AND I.ID<=?";
    // The Log row keeps the distance as a whole number: compare what was written.
    std::vector<Variant> values{key.type,     key.athleteId, key.activityId,
                                key.duration, static_cast<long long>(std::llround(key.distance)),
                                key.avgHr,    key.date - HalfSecond, key.date + HalfSecond,
                                m_itemsBefore};
    if (key.type == 5) {
        sql += " AND I.Name=?";
        values.emplace_back(key.name);
    }
    const int count = m_targetDb.QueryInteger(sql, values);
    if (count < 0)
        MarkPartial("ERROR: the duplicate check of the log '" + key.name + "' failed; the log is not converted\n");
    return count != 0;
}

bool TOstrelMain::IsDuplicatePlan(const IDPlan& key)
{
    const int count = m_targetDb.QueryInteger(
        "SELECT count(*) FROM Plan WHERE Distance=? AND coachId=? AND TotalDuration=? AND athleteId=?"
        " AND Date>? AND Date<? AND name=? AND ID<=?",
        {key.distance, key.coachId, key.totalDuration, key.athleteId, key.date - HalfSecond, key.date + HalfSecond,
         key.name, m_plansBefore});
    if (count < 0)
        MarkPartial("ERROR: the duplicate check of the plan '" + key.name + "' failed; the plan is not converted\n");
    return count != 0;
}

} // namespace Vaskel::Converter
