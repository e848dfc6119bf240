#include "Data/LogLookup.h"

#include "Common/Db/ADOQuery.h"

namespace Vaskel {

bool HasLogStartingAt(Db::TADOConnection& connection, double start)
{
    // Start times are stored as day numbers cut to the whole second: less
    // than a second either side is the same moment.
    constexpr double OneSecond = 1.0 / 86400;
    Db::TADOQuery query{&connection};
    // Every stored log has its Log row; folders and plans do not.
    query.SetSQL("SELECT Item.ID FROM Item JOIN Log ON Log.ID = Item.ID WHERE Item.Date > ? AND Item.Date < ?");
    query.Parameters().Add(start - OneSecond);
    query.Parameters().Add(start + OneSecond);
    query.Open();
    return !query.IsEmpty();
}

} // namespace Vaskel
