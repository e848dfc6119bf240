// The data module: the item tree. Moving items (and re-assigning a moved log
// to the athlete above its new place), finding the nearest item of a type
// above an item, deleting calendar entries, and keeping the companion rows
// of an item in step with ItemTable.
#include "Common/Db/DataSetGuards.h"
#include "Common/Db/DatabaseError.h"
#include "Common/SWToolkit/ErrorLog.h"
#include "Common/SWToolkit/FormatResString.h"
#include "Common/SWToolkit/ShowMessage.h"
#include "Data/TrData.h"

#include <set>

namespace Vaskel {

namespace {

// "The log was moved, but its file could not be written: ..."
const int MovedNotWrittenText = 30304;

bool IsLogType(int type)
{
    return type == 3 || type == 5 || type == 6 || type == 10 || type == 11 || type == 12;
}

// The companion tables of an item type, in the order they are handled.
std::vector<Db::TDataSet*> Companions(TTrData& data, int type)
{
    if (type == 0)
        return {&data.CoachTable, &data.AthleteTable};
    if (type == 2)
        return {&data.AthleteTable};
    if (IsLogType(type))
        return {&data.LogTable};
    if (type == 7)
        return {&data.PlanTemplateTable};
    return {};
}

// The first column of the statement's first row; Null when there is none.
Db::Variant Scalar(Db::TADOConnection& connection, const std::string& sql, const std::vector<Db::Variant>& values)
{
    Db::TStatement statement = connection.Prepare(sql);
    statement.BindAll(values);
    return statement.Step() ? statement.Column(0) : Db::Variant();
}

} // namespace

int TTrData::IsAnyParent(int itemId, int wantedType)
{
    try {
        // A walk up the ParentId links; a link that leads back into the walk
        // ends it, so a damaged tree cannot loop.
        std::set<int> visited;
        for (int id = itemId; visited.insert(id).second;) {
            Db::Variant type = ItemTable.Lookup("ID", id, "Type");
            if (type.IsNull())
                throw Db::EDatabaseError("item " + std::to_string(id) + " not found");
            if (type.AsInteger() == 0)
                return wantedType == 0 ? id : -1;
            if (type.AsInteger() == wantedType)
                return id;
            id = ItemTable.Lookup("ID", id, "ParentId").AsInteger();
        }
        throw Db::EDatabaseError("the parents of item " + std::to_string(itemId) + " form a cycle");
    } catch (const std::exception& error) {
        SwToolkit::ShowMessage(std::string("TTrData::IsAnyParent ") + error.what());
        return -1;
    }
}

bool TTrData::IsInSubtree(int itemId, int newParentId)
{
    std::set<int> visited;
    for (int id = newParentId; id != -1 && visited.insert(id).second;) {
        if (id == itemId)
            return true;
        Db::Variant parent = Scalar(Cnn, "SELECT ParentId FROM Item WHERE ID = ?", {id});
        id = parent.IsNull() ? -1 : parent.AsInteger();
    }
    return false;
}

void TTrData::OnChangeItemParent(const ValueEvents::ChangeItemParentEvent& event)
{
    const int itemId = event.Value().ItemId;
    const int newParentId = event.Value().NewParentId;
    if (IsInSubtree(itemId, newParentId)) {
        TraceText(("TTrData::OnChangeItemParent: item " + std::to_string(itemId) + " cannot move below itself\n").c_str());
        return;
    }
    int type = 0;
    {
        Db::TDisabledControls items(ItemTable);
        if (!ItemTable.Locate("ID", itemId))
            return;
        type = ItemTable.FieldByName("Type").AsInteger();
        Db::EditRecord(ItemTable, [&] { ItemTable.FieldByName("ParentId").SetValue(newParentId); });
    }
    if (!IsLogType(type))
        return;
    int athleteId = IsAnyParent(newParentId, 2);
    if (athleteId == -1)
        athleteId = IsAnyParent(newParentId, 0);
    Db::TDisabledControls logs(LogTable);
    if (!LogTable.Locate("ID", itemId) || LogTable.FieldByName("AthleteID").AsInteger() == athleteId)
        return;
    Db::EditRecord(LogTable, [&] { LogTable.FieldByName("AthleteID").SetValue(athleteId); });
    std::shared_ptr<Training::TrainingLog> log = m_logs->GetLog(itemId);
    if (!log)
        return;
    auto lock = log->Lock();
    log->GetAthleteName().SetValue(m_personNames[athleteId]);
    log->GetAthleteId().SetValue(athleteId);
    if (!log->Save())
        SwToolkit::ShowMessage(SwToolkit::LoadResString(MovedNotWrittenText));
}

void TTrData::DeleteItemFromCalendar(int itemId, int calendarType)
{
    Db::TDataSet* table = IsLogType(calendarType) ? static_cast<Db::TDataSet*>(&ItemTable)
                          : calendarType == 9     ? static_cast<Db::TDataSet*>(&PlanTable)
                                                  : nullptr;
    if (!table)
        return;
    try {
        // The calendar lists only the user's own entries; an id from anywhere
        // else must not reach another user's rows through the unfiltered table.
        const Db::Variant owner = table == &PlanTable
                                      ? Scalar(Cnn, "SELECT coachId FROM Plan WHERE ID = ?", {itemId})
                                      : Scalar(Cnn, "SELECT OwnerId FROM Item WHERE ID = ?", {itemId});
        if (owner.IsNull() || m_currentUser == -1 || owner.AsInteger() != m_currentUser)
            return;
        {
            Db::TBlockRead blockRead(*table);
            Db::TFilterSwitch unfiltered(*table);
            if (table->Locate("ID", itemId)) {
                Db::TTransaction transaction(Cnn);
                table->Delete();
                transaction.Commit();
            }
        }
        RemoveDeletedLogFiles();
    } catch (const std::exception& error) {
        SwToolkit::ShowMessage(std::string("TTrData::DeleteItemFromCalendar ") + error.what());
    }
}

void TTrData::ItemTableAfterScroll(Db::TDataSet& dataSet)
{
    if (dataSet.ControlsDisabled() || dataSet.IsEmpty())
        return;
    const Db::Variant id = dataSet.FieldByName("ID").Value();
    for (Db::TDataSet* table : Companions(*this, dataSet.FieldByName("Type").AsInteger()))
        if (table->Active())
            table->Locate("ID", id);
}

void TTrData::ItemTableBeforeDelete(Db::TDataSet& dataSet)
{
    if (dataSet.IsEmpty())
        return;
    const int id = dataSet.FieldByName("ID").AsInteger();
    // Items below would be left without a parent: they go (or move) first.
    Db::Variant children = Scalar(Cnn, "SELECT count(*) FROM Item WHERE ParentId = ? AND ID <> ?", {id, id});
    if (!children.IsNull() && children.AsInteger() > 0)
        throw Db::EDatabaseError("Item " + std::to_string(id) + " has items below it and cannot be deleted");
    for (Db::TDataSet* table : Companions(*this, dataSet.FieldByName("Type").AsInteger()))
        if (table->Active() && table->Locate("ID", id))
            table->Delete();
    RemoveDeletedLogFiles();
}

} // namespace Vaskel
