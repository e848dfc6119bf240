// The data module: training programs for and from the community service.
#include "Common/Db/DataSetGuards.h"
#include "Data/TrData.h"
#include "Data/TruncatedValue.h"

#include <cmath>

namespace Vaskel {

namespace {

using Training::Truncated;

// Builds the numbered column names of the zone fields: Indexed("HRZone", 3, "Duration") gives
// "HRZone3Duration", and without a suffix "HRZone3". Columns count from 1 while the zone arrays
// count from 0, hence the zone - 1 at the callers.
std::string Indexed(const char* column, int index, const char* suffix = "")
{
    return column + std::to_string(index) + suffix;
}

} // namespace

// Fills the member m_tpData and hands out its address, so the answer stays owned by the data
// module and the next call overwrites it. A caller that needs the program longer must copy it
// first. The answer is null when no row matches.
void TTrData::GetTPs(int programId, const TPDataFields*& answer)
{
    m_tpData.Plans.clear();
    m_tpData.Name.clear();
    // The program itself (whatever its type) and its programs and plans.
    ItemQuery.SetSQL("SELECT * FROM Item WHERE Id=? OR ParentId=? AND (Type=8 OR Type=7) ORDER BY ID");
    // The id is bound twice, once for each question mark. AND binds tighter than OR, so the type
    // filter limits only the children. Given the id of a type 7 row, the query still finds that
    // row, and the plan is then answered without a program name.
    ItemQuery.Parameters().Add(programId);
    ItemQuery.Parameters().Add(programId);
    ItemQuery.Open();
    if (ItemQuery.IsEmpty()) {
        ItemQuery.Close();
        answer = nullptr;
        return;
    }
    for (ItemQuery.First(); !ItemQuery.Eof(); ItemQuery.Next()) {
        int type = ItemQuery.FieldByName("Type").AsInteger();
        if (type == 8) {
            m_tpData.Name = ItemQuery.FieldByName("Name").AsString();
            continue;
        }
        if (type != 7)
            continue;
        PlanTemplateQuery.SetSQL("SELECT *, (SELECT name FROM Activity WHERE ID=ActivityId) as ActivityName "
                                 "FROM PlanTemplate WHERE ID=?");
        // A plan is split over two tables that share one key: the PlanTemplate row has the same ID
        // as its Item row. An item without a template row adds no plan.
        PlanTemplateQuery.Parameters().Add(ItemQuery.FieldByName("ID").AsInteger());
        PlanTemplateQuery.Open();
        if (!PlanTemplateQuery.IsEmpty()) {
            const Db::TADOQuery& row = PlanTemplateQuery;
            TPSession plan;
            // Date and name come from the Item row, the other values from the template row.
            plan.Date = ItemQuery.FieldByName("Date").AsFloat();
            plan.Name = ItemQuery.FieldByName("Name").AsString();
            plan.Notes = row.FieldByName("Notes").AsString();
            plan.Duration = row.FieldByName("TotalDuration").AsInteger();
            plan.Distance = row.FieldByName("Distance").AsFloat();
            plan.ActivityName = row.FieldByName("ActivityName").AsString();
            plan.ActivityID = row.FieldByName("ActivityId").AsInteger();
            plan.TrainingEffect = row.FieldByName("TrainingEffect").AsInteger();
            plan.Day = row.FieldByName("Day").AsInteger();
            // Six durations but five limits, since five boundaries separate six zones. The table's
            // HRZone6 column is neither read here nor written by CreateTP.
            for (int zone = 1; zone <= 6; ++zone)
                plan.ZoneDurations[zone - 1] = row.FieldByName(Indexed("HRZone", zone, "Duration")).AsFloat();
            for (int zone = 1; zone <= 5; ++zone)
                plan.ZoneLimits[zone - 1] = row.FieldByName(Indexed("HRZone", zone)).AsFloat();
            m_tpData.Plans.push_back(std::move(plan));
        }
        PlanTemplateQuery.Close();
    }
    ItemQuery.Close();
    answer = &m_tpData;
}

// Writes the layout that GetTPs reads: a type 8 item, type 7 items below it, and a template row
// for each of those. An exception leaves before Commit, and programId then keeps the caller's
// value.
void TTrData::CreateTP(int& programId, const TPDataFields& program)
{
    // The program and its plans in one transaction: a row that cannot be
    // stored (a text too long for its column, say) refuses the record whole,
    // and no empty program is left behind.
    Db::TDisabledControls disabledItems(ItemTable);
    Db::TTransaction transaction(Cnn);
    Db::AppendRecord(ItemTable, [&] {
        ItemTable.FieldByName("Type").SetValue(8);
        ItemTable.FieldByName("Name").SetValue(program.Name);
        ItemTable.FieldByName("ParentId").SetValue(program.ParentID);
        ItemTable.FieldByName("OwnerId").SetValue(m_currentUser);
    });
    // Must be read before the loop, which appends to the same table and so moves it off the
    // program's row.
    const int newId = ItemTable.FieldByName("ID").AsInteger();
    Db::TDisabledControls disabledTemplates(PlanTemplateTable);
    for (const TPSession& plan : program.Plans) {
        Db::AppendRecord(ItemTable, [&] {
            ItemTable.FieldByName("Type").SetValue(7);
            ItemTable.FieldByName("Name").SetValue(plan.Name);
            ItemTable.FieldByName("ParentId").SetValue(newId);
            ItemTable.FieldByName("OwnerId").SetValue(m_currentUser);
            ItemTable.FieldByName("Date").SetValue(plan.Date);
        });
        int planId = ItemTable.FieldByName("ID").AsInteger();
        Db::AppendRecord(PlanTemplateTable, [&] {
            // The template takes over the item's ID, the link by which GetTPs finds it again.
            PlanTemplateTable.FieldByName("ID").SetValue(planId);
            PlanTemplateTable.FieldByName("TrainingProgramId").SetValue(newId);
            // Stored without an activity: plan.ActivityID is not used, and GetTPs reads -1 back.
            PlanTemplateTable.FieldByName("ActivityId").SetValue(-1);
            PlanTemplateTable.FieldByName("Notes").SetValue(plan.Notes);
            PlanTemplateTable.FieldByName("TotalDuration").SetValue(Truncated(plan.Duration));
            // Drops the fraction but stays a floating-point value: 1234.9 is stored as 1234.0.
            PlanTemplateTable.FieldByName("Distance").SetValue(std::trunc(plan.Distance));
            PlanTemplateTable.FieldByName("TrainingEffect").SetValue(plan.TrainingEffect);
            PlanTemplateTable.FieldByName("Day").SetValue(plan.Day);
            for (int zone = 1; zone <= 6; ++zone)
                PlanTemplateTable.FieldByName(Indexed("HRZone", zone, "Duration"))
                    .SetValue(Truncated(plan.ZoneDurations[zone - 1]));
            for (int zone = 1; zone <= 5; ++zone)
                PlanTemplateTable.FieldByName(Indexed("HRZone", zone)).SetValue(Truncated(plan.ZoneLimits[zone - 1]));
        });
    }
    transaction.Commit();
    programId = newId;
}

void TTrData::OnGetTPs(const ValueEvents::GetTPsEvent& event)
{
    // Answer points to the caller's own pointer, which GetTPs sets. Without it there is nowhere to
    // put a result, and the query is not run.
    if (event.Value().Answer)
        GetTPs(event.Value().ID, *event.Value().Answer);
}

void TTrData::OnCreateTP(const ValueEvents::CreateTPEvent& event)
{
    // Takes the new ID when the sender gave no place for it. Both branches of the conditional
    // below are int variables, so CreateTP's reference binds to the sender's own int when there is
    // one.
    int ignored = -1;
    if (event.Value().Program)
        CreateTP(event.Value().ID ? *event.Value().ID : ignored, *event.Value().Program);
}

} // namespace Vaskel
