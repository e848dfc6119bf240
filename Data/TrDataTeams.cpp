// The data module: teams, folders and activities.
#include "Common/Db/DataSetGuards.h"
#include "Common/Db/DatabaseError.h"
#include "Common/SWToolkit/ShowMessage.h"
#include "Data/CoachAthleteHandler.h"
#include "Data/TrData.h"

namespace Vaskel {

// Returns true only after the commit. Names need to be unique per user, not in the whole table:
// two users may each have a team called "Juniors". A database error is not caught here, unlike in
// CreateFolder.
bool TTrData::CreateTeam(const std::string& name)
{
    // Whether the name is taken is the database's own (case-blind) comparison.
    ItemQuery.SetSQL("SELECT * FROM Item WHERE Name = ? AND Type = 1 AND ParentId = ?");
    // A named value, not a temporary: GCC 12 takes a temporary Variant's copy
    // here for uninitialised when this file is compiled with its neighbours.
    const Db::Variant teamName(name);
    // Values are bound in the order of the question marks: name first, then parent.
    ItemQuery.Parameters().Add(teamName);
    ItemQuery.Parameters().Add(m_currentUser);
    ItemQuery.Open();
    // The answer is kept before the query is closed, so the query is no longer open while the
    // message is shown.
    bool taken = !ItemQuery.IsEmpty();
    ItemQuery.Close();
    if (taken) {
        SwToolkit::ShowMessage("Team name is already taken, please choose an other one");
        return false;
    }
    // The guards come before the transaction because locals are destroyed in reverse order: the
    // transaction ends first, and only then are blocked reading and disabled controls lifted.
    Db::TDisabledControls disabled(ItemTable);
    Db::TBlockRead blockRead(ItemTable);
    Db::TTransaction transaction(Cnn);
    Db::AppendRecord(ItemTable, [&] {
        ItemTable.FieldByName("Type").SetValue(1);
        ItemTable.FieldByName("Name").SetValue(name);
        // The user is both parent and owner. The name check above searches by ParentId and
        // GetTeams by OwnerId, so both must be set for a team to be found by either.
        ItemTable.FieldByName("ParentId").SetValue(m_currentUser);
        ItemTable.FieldByName("OwnerId").SetValue(m_currentUser);
    });
    transaction.Commit();
    return true;
}

// Appends to the caller's list without clearing it, whereas GetActivities replaces the list.
void TTrData::GetTeams(std::vector<ValueEvents::TeamData>& teams)
{
    ItemQuery.SetSQL("SELECT * FROM Item WHERE OwnerId=? AND Type=1");
    ItemQuery.Parameters().Add(m_currentUser);
    ItemQuery.Open();
    for (ItemQuery.First(); !ItemQuery.Eof(); ItemQuery.Next())
        teams.push_back({ItemQuery.FieldByName("ID").AsInteger(), ItemQuery.FieldByName("ParentId").AsInteger(),
                         ItemQuery.FieldByName("Name").AsString()});
    ItemQuery.Close();
}

// Returns the new item's ID, or -1 after showing the error, so callers need no handler for
// standard exceptions. An ownerId of -1 stands for the current user. Folder names are not checked
// for duplicates.
int TTrData::CreateFolder(int parentId, const std::string& name, int ownerId)
{
    try {
        Db::TDisabledControls disabled(ItemTable);
        Db::TBlockRead blockRead(ItemTable);
        Db::TTransaction transaction(Cnn);
        Db::AppendRecord(ItemTable, [&] {
            ItemTable.FieldByName("Type").SetValue(4);
            ItemTable.FieldByName("Name").SetValue(name.empty() ? std::string("New Folder") : name);
            ItemTable.FieldByName("ParentId").SetValue(parentId);
            ItemTable.FieldByName("OwnerId").SetValue(ownerId == -1 ? m_currentUser : ownerId);
        });
        int id = ItemTable.FieldByName("ID").AsInteger();
        transaction.Commit();
        return id;   // only once the row is really there
    } catch (const std::exception& error) {
        // The guards and the transaction were declared inside the try block, so they have already
        // been destroyed when this message appears.
        SwToolkit::ShowMessage(std::string("TTrData::CreateFolder->") + error.what());
        return -1;
    }
}

void TTrData::GetActivities(std::vector<ValueEvents::ActivityData>& activities)
{
    int user = SwToolkit::TSingleton<TCoachAthleteHandler>::Instance().GetLoggedUser().ID;
    std::vector<ValueEvents::ActivityData> found;
    // Without the user's row the detail would still show another user's list.
    if (user != -1 && CoachTable.Locate("ID", user)) {
        // The loop below walks the table to its end, while other code may depend on the row it
        // stands on.
        Db::TBookmarkReturn back(ActivityTable);
        for (ActivityTable.First(); !ActivityTable.Eof(); ActivityTable.Next())
            found.push_back({ActivityTable.FieldByName("ID").AsInteger(), ActivityTable.FieldByName("Name").AsString()});
    }
    // Assigned only at the end: without a logged-in user the caller gets an empty list, and an
    // exception on the way leaves the old list untouched.
    activities = std::move(found);
}

void TTrData::CreateActivity(const std::string& name, int coachId)
{
    // The test for -1 is not redundant: m_currentUser may itself be -1, and comparing the two
    // would then let the activity through without an owner.
    if (coachId == -1 || coachId != m_currentUser)
        throw Db::EDatabaseError("activities belong to the current user");
    Db::TTransaction transaction(Cnn);
    Db::AppendRecord(ActivityTable, [&] {
        ActivityTable.FieldByName("Name").SetValue(name);
        ActivityTable.FieldByName("CoachId").SetValue(coachId);
    });
    transaction.Commit();
}

// Besides answering, this moves ActivityTable: on true the table stands on the activity's row,
// which DeleteActivity and RenameActivity then change. The order of the conditions matters, as
// CoachId may be read only after Locate has found the row.
bool TTrData::LocateOwnActivity(int id)
{
    return m_currentUser != -1 && ActivityTable.Locate("ID", id) &&
           ActivityTable.FieldByName("CoachId").AsInteger() == m_currentUser;
}

void TTrData::DeleteActivity(int id)
{
    // An unknown id or another user's activity is passed over without an error.
    if (LocateOwnActivity(id))
        ActivityTable.Delete();
}

void TTrData::RenameActivity(int id, const std::string& name)
{
    // Set before the search, since locating the activity already moves the table.
    Db::TDisabledControls disabled(ActivityTable);
    if (!LocateOwnActivity(id))
        return;
    Db::EditRecord(ActivityTable, [&] { ActivityTable.FieldByName("Name").SetValue(name); });
}

// Gives the log's activity and the name of the log's own item, not the activity's name. The LEFT
// JOIN keeps a log whose activity no longer exists: with ActivityId 12 and no such activity, the
// id becomes -1 and the name is still filled.
void TTrData::GetLogActivity(int logId, int& activityId, std::string& name)
{
    // Read by the log's id: the tables may stand on any other row.
    Db::TADOQuery query(&Cnn);
    query.SetSQL("SELECT Log.ActivityId, Activity.ID, Item.Name FROM Log JOIN Item ON Item.ID = Log.ID "
                 "LEFT JOIN Activity ON Activity.ID = Log.ActivityId WHERE Log.ID = ?");
    query.Parameters().Add(logId);
    query.Open();
    // These defaults are the answer for an unknown log: -1 and an empty name.
    activityId = -1;
    name.clear();
    if (query.IsEmpty())
        return;
    // Fields are taken by position in the SELECT list: 0 is Log.ActivityId, 1 Activity.ID, 2
    // Item.Name. Reordering the list means changing these numbers.
    name = query.Fields(2).AsString();
    if (!query.Fields(1).IsNull())
        activityId = query.Fields(0).AsInteger();
}

void TTrData::OnSaveTeam(const SaveTeamEvent& event)
{
    bool created = CreateTeam(event.Value().Name);
    // The team is made whether or not the sender asked for the outcome.
    if (event.Value().Success)
        *event.Value().Success = created;
}

void TTrData::OnGetTeams(const ValueEvents::GetTeamsEvent& event)
{
    if (event.Value().Teams)
        GetTeams(*event.Value().Teams);
}

void TTrData::OnGetActivities(const ValueEvents::GetActivitiesEvent& event)
{
    if (event.Value().Activities)
        GetActivities(*event.Value().Activities);
    // Set after the list is filled, so an exception from GetActivities leaves it unset. It is also
    // set when the sender passed no list.
    if (event.Value().Answered)
        *event.Value().Answered = true;
}

void TTrData::OnCreateActivity(const ValueEvents::CreateActivityEvent& event)
{
    // The exception for a coach other than the current user passes through to the sender.
    CreateActivity(event.Value().Name, event.Value().CoachId);
}

void TTrData::OnDeleteActivity(const ValueEvents::DeleteActivityEvent& event)
{
    DeleteActivity(event.Value().ID);
}

void TTrData::OnRenameActivityName(const ValueEvents::RenameActivityNameEvent& event)
{
    RenameActivity(event.Value().ID, event.Value().Name);
}

void TTrData::OnGetLogActivity(const ValueEvents::GetLogActivityEvent& event)
{
    // Both pointers are required here: the sender must supply a place for the id and one for the
    // name.
    GetLogActivity(event.Value().LogId, *event.Value().ActivityId, *event.Value().Name);
}

} // namespace Vaskel
