// The data module: reading and storing users and athletes.
#include "Common/Db/DataSetGuards.h"
#include "Common/Db/DatabaseError.h"
#include "Common/SWToolkit/ErrorLog.h"
#include "Common/SWToolkit/MeasurementUnits.h"
#include "Data/CoachAthleteHandler.h"
#include "Data/PasswordHash.h"
#include "Data/PersonColumns.h"
#include "Data/TrData.h"
#include "Data/TruncatedValue.h"

#include <cmath>
#include <set>
#include <vector>
#include <type_traits>
#include <variant>

namespace Vaskel {

namespace {

using Training::Truncated;

// A height below 3 is in metres.
int Centimetres(double length)
{
    // 1.75 becomes 175, while 175 passes as it is; exactly 3 already counts as centimetres.
    return Truncated(length < 3 ? length * 100 : length);
}

} // namespace

// Puts the tables on one person's rows, which ReadPerson and WritePerson rely on. The search stops
// at the first table without the ID, so after a false result the earlier tables may have moved.
bool TTrData::LocatePerson(int id, bool user)
{
    return ItemTable.Locate("ID", id) && AthleteTable.Locate("ID", id) && (!user || CoachTable.Locate("ID", id));
}

// Fills the record from the tables, moving them to the person if needed. A refused or missing
// person is only traced and the record keeps what the caller put in, so callers must not take a
// return as proof of success.
void TTrData::GetCoachAthlete(TCoachAthleteData& data)
{
    int id = data.ID;
    // ID -1 asks for the person ItemTable stands on; with an empty table it stays -1 and goes
    // through the access check like any other ID.
    if (id == -1)
        id = ItemTable.IsEmpty() ? -1 : ItemTable.FieldByName("ID").AsInteger();
    if (!MayAccess(id)) {
        TraceText(("TTrData::GetCoachAthlete: person " + std::to_string(id) + " refused\n").c_str());
        return;
    }
    // The owner filter keeps every other user's rows out of reach.
    bool standing = ItemTable.FieldByName("ID").AsInteger() == id && AthleteTable.FieldByName("ID").AsInteger() == id;
    // The tables are moved only when Item and Athlete do not both stand on the person already.
    if (!standing && !LocatePerson(id, false)) {
        TraceText(("TTrData::GetCoachAthlete: person " + std::to_string(id) + " not found\n").c_str());
        return;
    }
    // Only users need a Coach row; for an athlete CoachTable may stand anywhere.
    if (ItemTable.FieldByName("Type").AsInteger() == 0 && CoachTable.FieldByName("ID").AsInteger() != id &&
        !CoachTable.Locate("ID", id)) {
        TraceText(("TTrData::GetCoachAthlete: user " + std::to_string(id) + " has no settings\n").c_str());
        return;
    }
    ReadPerson(data);
}

// Expects the tables to stand on the person already, as GetCoachAthlete arranges. PersonColumns
// pairs each column with a member of the record, and the member's type decides how the field is
// read.
void TTrData::ReadPerson(TCoachAthleteData& data)
{
    data.Name = ItemTable.FieldByName("Name").AsString();
    data.ParentId = ItemTable.FieldByName("ParentId").AsInteger();
    const bool user = ItemTable.FieldByName("Type").AsInteger() == 0;
    for (const PersonColumn& column : PersonColumns()) {
        // CoachTable was not positioned for an athlete, so reading it would give some user's
        // settings.
        if (column.table == PersonColumn::Table::Coach && !user)
            continue;
        Db::TField& field = (column.table == PersonColumn::Table::Coach ? CoachTable : AthleteTable)
                                .FieldByName(column.name);
        std::visit(
            [&](auto member) {
                using Value = std::remove_reference_t<decltype(data.*member)>;
                if constexpr (std::is_same_v<Value, int>)
                    data.*member = field.AsInteger();
                else if constexpr (std::is_same_v<Value, bool>)
                    data.*member = field.AsBoolean();
                else if (column.kind == PersonColumn::Kind::WholeNumber)
                    data.*member = field.AsInteger();   // rounded, halves to even
                else
                    data.*member = field.AsFloat();
            },
            column.member);
    }
    // An athlete has no password of its own, and reading one leaves the units in use unchanged.
    if (!user)
        return;
    // This is the stored hash, not the plain password; WritePerson compares against it to see
    // whether the password was changed.
    data.Password = CoachTable.FieldByName("Password").AsString();
    data.KvUserName = CoachTable.FieldByName("KvUserName").AsString();
    // A user without an entry gets an empty password rather than an error.
    data.KvPassword = m_kvPasswords->Lookup(ItemTable.FieldByName("ID").AsInteger()).value_or(std::string());
    ApplyUserUnits(data);
}

void TTrData::ApplyUserUnits(const TCoachAthleteData& data)
{
    Units::UnitChoices choices;
    choices.DistanceIsMetric = data.DistanceIsMetric;
    choices.PressureIsMetric = data.PressureIsMetric;
    choices.TemperatureIsMetric = data.TemperatureIsMetric;
    choices.AltitudeIsMetric = data.AltitudeIsMetric;
    choices.WeightIsMetric = data.WeightIsMetric;
    choices.SpeedUnit = data.SpeedUnit;
    Units::ApplyUnitChoices(choices);
}

// Stores a new person (id -1) or changes an existing one, and leaves the person's ID in id. Access
// and the parent are settled before the transaction starts; the name list and the logged-in user's
// data follow after the commit, so a failed save does not reach them. Refusals are thrown as
// EDatabaseError.
void TTrData::SaveCoachAthlete(int& id, TCoachAthleteData& data)
{
    bool isNew = id == -1;
    bool user = data.Type != 2;
    int owner = -1;
    if (isNew && !user) {
        // The new athlete's owner must be both logged in and current; otherwise the row would be
        // filed under a different user than the one the tables are showing.
        owner = SwToolkit::TSingleton<TCoachAthleteHandler>::Instance().GetLoggedUser().ID;
        if (owner == -1 || owner != m_currentUser)
            throw Db::EDatabaseError("a new athlete needs the logged-in user");
    }
    // A new person has no ID to check yet.
    if (!isNew && !MayAccess(id))
        throw Db::EDatabaseError("person " + std::to_string(id) + " refused");

    int parent = data.ParentId;
    if (isNew && !user) {
        // A new athlete goes at the selected item, filed with its team or user.
        if (parent == -1 && !ItemTable.IsEmpty())
            parent = ItemTable.FieldByName("ID").AsInteger();
        parent = AthletePlace(parent, owner);
    }
    {
        Db::TDisabledControls items(ItemTable), athletes(AthleteTable), coaches(CoachTable);
        // Optional, so that they are made just for users and still last to the end of the block.
        // Locals end in reverse order: the transaction first, then the bookmark, then the filter
        // switch.
        std::optional<Db::TFilterSwitch> unfiltered;
        std::optional<Db::TBookmarkReturn> back;
        // A user's row may lie outside the current owner filter. Without this the search below
        // could miss it.
        if (user) {
            unfiltered.emplace(ItemTable);
            back.emplace(ItemTable);
        }
        Db::TTransaction transaction(Cnn);
        if (!isNew && !LocatePerson(id, user))
            throw Db::EDatabaseError("person " + std::to_string(id) + " cannot be located");
        WritePerson(isNew, id, parent, owner, data);
        // For a new person this is the key the database gave the appended row.
        id = ItemTable.FieldByName("ID").AsInteger();
        // Done before the commit, so that an exception while creating the folder leaves the new
        // user uncommitted.
        if (isNew && data.Type == 0)
            CreateFolder(id, std::string(), id);
        transaction.Commit();
    }
    m_personNames[id] = data.Name;
    if (!isNew && data.Type == 0)
        SwToolkit::TSingleton<TCoachAthleteHandler>::Instance().UpdateUser(data);
}

// Finds the parent for a new athlete from the selected item by walking up its parents. Example:
// log 50 under athlete 20 under team 10 gives the path 50, 20, 10; the athlete found is 20, so the
// new one goes into 10.
int TTrData::AthletePlace(int item, int owner)
{
    constexpr int UserType = 0;
    constexpr int TeamType = 1;
    constexpr int AthleteType = 2;
    constexpr int FolderType = 4;
    // The item and its parents up to the root; a loop of parents (a
    // damaged file) ends the walk too.
    struct Step {
        int id;
        int type;
        int parent;
    };
    std::vector<Step> path;
    std::set<int> seen;
    Db::TADOQuery row(&Cnn);
    // The owner condition also ends the walk at the first parent that belongs to somebody else.
    row.SetSQL("SELECT Type, ParentId FROM Item WHERE ID = ? AND OwnerId = ?");
    // insert reports false for an ID met before: with 5 under 6 and 6 under 5, both are read once
    // and the walk stops.
    while (item > 0 && seen.insert(item).second) {
        row.Close();
        // The same statement runs again for each step, so the former two values must go before new
        // ones are added.
        row.Parameters().Clear();
        row.Parameters().Add(item);
        row.Parameters().Add(owner);
        row.Open();
        if (row.IsEmpty())
            break;
        // A null type becomes -1, which matches none of the types below; a null parent becomes -1
        // and ends the walk.
        const int type = row.Fields(0).IsNull() ? -1 : row.Fields(0).AsInteger();
        const int parent = row.Fields(1).IsNull() ? -1 : row.Fields(1).AsInteger();
        path.push_back({item, type, parent});
        item = parent;
    }
    // At an athlete or below one: beside the uppermost athlete of the path.
    for (auto step = path.rbegin(); step != path.rend(); ++step)
        if (step->type == AthleteType)
            return step->parent > 0 ? step->parent : owner;
    // Elsewhere: in the nearest user, team or folder (never under a log).
    for (const Step& step : path)
        if (step.type == UserType || step.type == TeamType || step.type == FolderType)
            return step.id;
    // Reached when nothing was selected or the path holds no suitable place; the owner is itself
    // an item and can be the parent.
    return owner;
}

// Writes the Item row first, because its ID keys the Athlete and Coach rows. For an existing
// person the tables must already stand on the rows, as edits go to the current row. The caller
// holds the transaction.
void TTrData::WritePerson(bool isNew, int id, int parent, int owner, TCoachAthleteData& data)
{
    auto post = [isNew](Db::TDataSet& dataSet, auto write) {
        isNew ? Db::AppendRecord(dataSet, write) : Db::EditRecord(dataSet, write);
    };
    auto set = [](Db::TDataSet& dataSet, const char* name, const Db::Variant& value) {
        dataSet.FieldByName(name).SetValue(value);
    };

    post(ItemTable, [&] {
        set(ItemTable, "Type", data.Type);
        set(ItemTable, "Name", data.Name);
        set(ItemTable, "ParentId", parent);
        // The owner is set once, at creation; later edits leave it alone.
        if (isNew && data.Type == 2)
            set(ItemTable, "OwnerId", owner);
    });
    if (isNew) {
        // The ID exists only after the append, which is why a user's OwnerId needs a second edit
        // of the same row.
        id = ItemTable.FieldByName("ID").AsInteger();
        if (data.Type == 0) {   // a user owns itself
            Db::EditRecord(ItemTable, [&] { set(ItemTable, "OwnerId", id); });
        }
    }

    // The columns of one table from the record.
    auto setColumns = [&](Db::TDataSet& table, PersonColumn::Table which) {
        for (const PersonColumn& column : PersonColumns()) {
            if (column.table != which)
                continue;
            std::visit(
                [&](auto member) {
                    const auto& value = data.*member;
                    using Value = std::remove_cvref_t<decltype(value)>;
                    // Only doubles need converting: a Centimetres column stores 1.75 as 175, a
                    // WholeNumber column drops to an integer, and the rest are stored unchanged.
                    if constexpr (std::is_same_v<Value, double>) {
                        if (column.kind == PersonColumn::Kind::WholeNumber)
                            set(table, column.name, Truncated(value));
                        else if (column.kind == PersonColumn::Kind::Centimetres)
                            set(table, column.name, Centimetres(value));
                        else
                            set(table, column.name, value);
                    } else {
                        set(table, column.name, value);
                    }
                },
                column.member);
        }
    };

    post(AthleteTable, [&] {
        if (isNew)
            set(AthleteTable, "ID", id);
        setColumns(AthleteTable, PersonColumn::Table::Athlete);
    });

    // The Coach row exists for users alone, so an athlete is complete here.
    if (data.Type != 0)
        return;
    post(CoachTable, [&] {
        if (isNew)
            set(CoachTable, "ID", id);
        setColumns(CoachTable, PersonColumn::Table::Coach);
        // The record carries what is stored (the hash); anything else is a
        // new password and is hashed.
        std::string stored = isNew ? std::string() : CoachTable.FieldByName("Password").AsString();
        // An empty password is hashed too, also for a new user, so the column does not stay blank.
        if (data.Password.empty() || data.Password != stored) {
            // The hash replaces the text in the record as well, so saving the same record again
            // finds it equal to the stored one and does not hash it twice.
            data.Password = Training::HashPassword(data.Password);
            set(CoachTable, "Password", data.Password);
        }
        // Reached for users only; saving an athlete does not switch the units.
        ApplyUserUnits(data);
    });
}

// The answer is written into the sender's own record; without one the event is ignored.
void TTrData::OnGetCoachAthlete(const GetCoachAthleteEvent& event)
{
    if (event.Value().Data)
        GetCoachAthlete(*event.Value().Data);
}

// Both pointers are needed. The new ID goes back through the first, and exceptions from the save
// pass on to the sender.
void TTrData::OnSaveCoachAthlete(const SaveCoachAthleteEvent& event)
{
    if (event.Value().ID && event.Value().Data)
        SaveCoachAthlete(*event.Value().ID, *event.Value().Data);
}

} // namespace Vaskel
