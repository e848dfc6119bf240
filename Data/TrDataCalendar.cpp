// The data module: the calendar's items, team and activity pick lists.
#include "Common/Db/DataSetGuards.h"
#include "Data/CoachAthleteHandler.h"
#include "Data/IdList.h"
#include "Data/TrData.h"

namespace Vaskel {

namespace {

// Logs and plans both carry this value, so a calendar entry's type, not this code, tells the two
// apart.
constexpr int KindCode = 2;
// The Plan query selects no Type column, so this constant stands in for it. DeleteItemFromCalendar
// picks PlanTable on the same number, so the two must agree.
constexpr int PlacedPlanType = 9;

} // namespace

// Remembers the two id filters, then reads logs and placed plans into one list and replaces the
// calendar model with it in a single step.
void TTrData::QueryCalendarItems(const std::vector<int>& athleteIds, const std::vector<int>& activityIds)
{
    // OnLoadCalendarContent passes the members themselves, and comparing addresses skips copying a
    // vector onto itself.
    if (&athleteIds != &calendarAthleteIds)
        calendarAthleteIds = athleteIds;
    if (&activityIds != &calendarActivityIds)
        calendarActivityIds = activityIds;
    std::string athletes = Training::IdList(calendarAthleteIds);
    std::string activities = Training::IdList(calendarActivityIds);

    Calendar::CalendarItems items;
    // Logs carry their item type; placed plans are type 9.
    auto addItems = [&](Db::TADOQuery& query, const std::string& sql, bool logs) {
        query.SetSQL(sql);
        query.Parameters().Add(m_currentUser);
        query.Open();
        for (query.First(); !query.Eof(); query.Next()) {
            // The flag must match the SQL: reading Type from the plan rows would ask for a column
            // they don't have.
            int type = logs ? query.FieldByName("Type").AsInteger() : PlacedPlanType;
            int athlete = query.FieldByName("AthleteID").AsInteger();
            // Looked up with find, because operator[] would add an empty entry to m_personNames
            // for an unknown athlete. Such an item just gets an empty name.
            auto name = m_personNames.find(athlete);
            Calendar::CalendarTime time = Calendar::DateTimeToTimeT(query.FieldByName("Date").AsFloat());
            items.push_back(std::make_shared<Calendar::TCalendarItem>(
                query.FieldByName("Name").AsString(), name == m_personNames.end() ? std::string() : name->second,
                time, time, type, query.FieldByName("ID").AsInteger(), type, KindCode, athlete));
        }
        query.Close();
    };

    // These types are the ones IsLogType accepts in the item code. An entry listed here with a
    // type missing there could not be deleted from the calendar.
    std::string logs = "SELECT I.ID,I.Type,I.Name, L.AthleteID,I.Date FROM (Item I INNER JOIN Log L ON I.ID = L.ID) "
                       " WHERE I.Type IN(3,5,6,10,11,12) AND OwnerID=?";
    // An empty id text means no restriction. The condition is then left out, since "IN()" would
    // match nothing or be rejected as SQL.
    if (!athletes.empty())
        logs += " AND L.AthleteID IN(" + athletes + ")";
    if (!activities.empty())
        logs += " AND L.ActivityID IN(" + activities + ")";
    addItems(ItemQuery, logs, true);

    std::string plans = "SELECT Name, ID, [Date], AthleteID FROM Plan WHERE CoachID = ?";
    if (!athletes.empty())
        plans += " AND AthleteID IN(" + athletes + ")";
    if (!activities.empty())
        plans += " AND ActivityID IN(" + activities + ")";
    addItems(PlanQuery, plans, false);

    // Set only after both queries have run, so an exception in either leaves the previous items in
    // the model.
    SwToolkit::TSingleton<Calendar::CommonModels>::Instance().CalendarItemModel.SetValue(items);
}

void TTrData::OnLoadCalendarContent(const ValueEvents::LoadCalendarContentEvent&)
{
    QueryCalendarItems(calendarAthleteIds, calendarActivityIds);
}

void TTrData::GetActivityItems()
{
    Calendar::ActivityItems items;
    {
        // The inner block ends both guards before the model is set. The bookmark guard, declared
        // last, is destroyed first, while the controls guard still holds.
        Db::TDisabledControls disabled(ActivityTable);
        Db::TBookmarkReturn back(ActivityTable);
        // With no user logged in, m_currentUser is -1. The second test keeps rows whose CoachID is
        // also -1 from matching.
        for (ActivityTable.First(); !ActivityTable.Eof(); ActivityTable.Next())
            if (ActivityTable.FieldByName("CoachID").AsInteger() == m_currentUser && m_currentUser != -1)
                items.push_back(std::make_shared<Calendar::ActivityItem>(ActivityTable.FieldByName("Name").AsString(),
                                                                         ActivityTable.FieldByName("ID").AsInteger()));
    }
    SwToolkit::TSingleton<Calendar::CommonModels>::Instance().ActivityModel.SetValue(items);
}

// Works in two passes because both use ItemQuery: the team list must be complete and closed before
// the query is reused for each team's athletes.
void TTrData::GetTeamItems()
{
    constexpr int TeamType = 1;
    Calendar::TeamItems teams;
    // The group of athletes outside every team comes first.
    teams.push_back(std::make_shared<Calendar::TeamItem>(std::string(), -1, TeamType,
                                                         std::vector<std::shared_ptr<Calendar::TeamAthlete>>()));
    ItemQuery.SetSQL("SELECT Name, ID FROM Item WHERE OwnerID = ? AND Type = ?");
    ItemQuery.Parameters().Add(m_currentUser);
    ItemQuery.Parameters().Add(TeamType);
    ItemQuery.Open();
    for (ItemQuery.First(); !ItemQuery.Eof(); ItemQuery.Next())
        teams.push_back(std::make_shared<Calendar::TeamItem>(ItemQuery.FieldByName("Name").AsString(),
                                                             ItemQuery.FieldByName("ID").AsInteger(), TeamType,
                                                             std::vector<std::shared_ptr<Calendar::TeamAthlete>>()));
    ItemQuery.Close();

    for (const auto& team : teams) {
        // For user 12 with team 40, the first round has ID -1 and reads athletes directly below
        // item 12, after adding the user as an entry. The next round reads those below item 40.
        int parent = team->ID;
        if (team->ID < 0) {
            parent = m_currentUser;
            const std::string& user = SwToolkit::TSingleton<TCoachAthleteHandler>::Instance().GetLoggedUser().Name;
            team->Athletes.push_back(std::make_shared<Calendar::TeamAthlete>(user, m_currentUser, m_currentUser, 0));
        }
        ItemQuery.SetSQL("SELECT Name, ID FROM Item WHERE Type = ? AND ParentID = ?");
        ItemQuery.Parameters().Add(2);
        ItemQuery.Parameters().Add(parent);
        ItemQuery.Open();
        for (ItemQuery.First(); !ItemQuery.Eof(); ItemQuery.Next())
            team->Athletes.push_back(std::make_shared<Calendar::TeamAthlete>(
                ItemQuery.FieldByName("Name").AsString(), ItemQuery.FieldByName("ID").AsInteger(), parent, 2));
        ItemQuery.Close();
    }
    SwToolkit::TSingleton<Calendar::CommonModels>::Instance().TeamModel.SetValue(teams);
}

} // namespace Vaskel
