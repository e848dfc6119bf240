#include "Data/LogLookup.h"

#include "Common/Db/ADOQuery.h"
#include "Common/SWToolkit/DateTime.h"
#include "Common/SWToolkit/TDateTime.h"

#include <cmath>
#include <stdexcept>

namespace Vaskel {

namespace {

// Start times are stored as day numbers cut to the whole second: less than a
// second either side is the same moment.
constexpr double OneSecond = 1.0 / 86400;

// Every stored log has its Log row; folders and plans do not.
constexpr const char* LogsStartingBetween =
    "SELECT Item.ID FROM Item JOIN Log ON Log.ID = Item.ID WHERE Item.Date > ? AND Item.Date < ?";

} // namespace

bool HasLogStartingAt(Db::TADOConnection& connection, double start)
{
    Db::TADOQuery query{&connection};
    query.SetSQL(LogsStartingBetween);
    query.Parameters().Add(start - OneSecond);
    query.Parameters().Add(start + OneSecond);
    query.Open();
    return !query.IsEmpty();
}

bool HasLogStartingAt(Db::TADOConnection& connection, double start, int athleteId)
{
    Db::TADOQuery query{&connection};
    query.SetSQL(std::string(LogsStartingBetween) + " AND Log.AthleteId = ?");
    query.Parameters().Add(start - OneSecond);
    query.Parameters().Add(start + OneSecond);
    query.Parameters().Add(athleteId);
    query.Open();
    return !query.IsEmpty();
}

bool IsStartTimeName(const std::string& name, double start)
{
    if (name.empty() || !std::isfinite(start))
        return false;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
    try {
        SwToolkit::DecodeDate(start, year, month, day);
        SwToolkit::DecodeTime(start, hour, minute, second, millisecond);
    } catch (const std::exception&) {
        return false;
    }
    const SwToolkit::DateTime moment = SwToolkit::DateTime::FromFields(year, month, day, hour, minute, second, 0);
    return moment.Ticks() != SwToolkit::DateTime::Invalid && moment.Format("%c") == name;
}

} // namespace Vaskel
