// The data module: training programs, template plans and placing them on
// the calendar as Plan rows.
#include "Common/Db/DataSetGuards.h"
#include "Common/Db/DatabaseError.h"
#include "Common/SWToolkit/ShowMessage.h"
#include "Data/CoachAthleteHandler.h"
#include "Data/ScheduleAthletes.h"
#include "Data/TrData.h"

namespace Vaskel {

namespace {

// Creates training programs with their template plans and copies the templates onto the calendar
// as Plan rows. A template is an Item row and a PlanTemplate row with the same ID. Scheduling runs
// from ScheduleProgram through SchedulePlan, which resolves team and athlete into a list of
// people, to CreateOneCalendarPlan, which makes one row for one person. Several steps share
// ItemQuery, so each reads its rows out and closes it before the next one starts. The methods that
// add rows show their errors and return -1.
constexpr int ProgramType = 8;
constexpr int TemplatePlanType = 7;

int LoggedUserId()
{
    return SwToolkit::TSingleton<TCoachAthleteHandler>::Instance().GetLoggedUser().ID;
}

// The IDs of the items the statement selects with its one parameter.
std::vector<int> ItemIds(Db::TADOQuery& query, const std::string& sql, int parameter)
{
    // The IDs are copied out before the query is closed, so the caller may run other statements
    // while going through them.
    std::vector<int> ids;
    query.SetSQL(sql);
    query.Parameters().Add(parameter);
    query.Open();
    for (query.First(); !query.Eof(); query.Next())
        ids.push_back(query.FieldByName("ID").AsInteger());
    query.Close();
    return ids;
}

// The type of an item; -1 when there is no such item.
int ItemType(Db::TADOConnection& connection, int itemId)
{
    // A query of its own leaves the shared ItemQuery undisturbed.
    Db::TADOQuery query(&connection);
    query.SetSQL("SELECT Type FROM Item WHERE ID=?");
    query.Parameters().Add(itemId);
    query.Open();
    return query.IsEmpty() || query.Fields(0).IsNull() ? -1 : query.Fields(0).AsInteger();
}

} // namespace

// Adds a program with a first plan and returns the program's ID, or -1 after showing the error.
int TTrData::AddTrainingProgram(int parentId)
{
    try {
        Db::TDisabledControls disabled(ItemTable);
        int programId = -1;
        {
            // The program is committed in its own block, before AddTrainingPlan begins a
            // transaction of its own.
            Db::TTransaction transaction(Cnn);
            Db::AppendRecord(ItemTable, [&] {
                ItemTable.FieldByName("Type").SetValue(ProgramType);
                ItemTable.FieldByName("Name").SetValue("New Training Program");
                ItemTable.FieldByName("ParentId").SetValue(parentId);
                ItemTable.FieldByName("OwnerId").SetValue(LoggedUserId());
                ItemTable.FieldByName("Date").SetValue(0.0);
            });
            programId = ItemTable.FieldByName("ID").AsInteger();
            transaction.Commit();
        }
        // A failing first plan is shown by itself and leaves the program.
        AddTrainingPlan(programId, programId);
        return programId;
    } catch (const std::exception& error) {
        SwToolkit::ShowMessage(std::string("TTrData::AddTrainingProgram -> ") + error.what());
        return -1;
    }
}

// Writes the Item row and the PlanTemplate row of a new plan in one transaction, so that neither
// is committed without the other. Returns the plan's ID, or -1 after showing the error.
int TTrData::AddTrainingPlan(int parentId, int programId)
{
    try {
        int owner = LoggedUserId();
        Db::TDisabledControls disabledItems(ItemTable);
        Db::TDisabledControls disabledTemplates(PlanTemplateTable);
        Db::TTransaction transaction(Cnn);
        // "No program given" means the item the plan goes under, when that is
        // a program: read from its own row, never from whichever row a table
        // happens to stand on.
        if (programId == -1 && ItemType(Cnn, parentId) == ProgramType)
            programId = parentId;
        Db::AppendRecord(ItemTable, [&] {
            ItemTable.FieldByName("Type").SetValue(TemplatePlanType);
            ItemTable.FieldByName("Name").SetValue("New Plan");
            ItemTable.FieldByName("ParentId").SetValue(parentId);
            ItemTable.FieldByName("OwnerId").SetValue(owner);
        });
        // Both rows share this ID; the joins and subselects that read templates depend on it.
        int planId = ItemTable.FieldByName("ID").AsInteger();

        // Type 2 is an athlete. A plan placed below one takes that athlete's zone limits and day
        // 1; elsewhere the owner's limits and the count of the program's plans are used.
        int athlete = IsAnyParent(parentId, 2);
        // Counted after the plan's own row, so that a program's first plan is day 1.
        int day = athlete == -1 ? CountProgramPlans(programId) : 1;
        // Throws when the person has no Athlete row, and the plan's Item row is then not
        // committed.
        std::array<int, 5> zones = AthleteZoneLimits(athlete == -1 ? owner : athlete);
        Db::AppendRecord(PlanTemplateTable, [&] {
            PlanTemplateTable.FieldByName("ID").SetValue(planId);
            PlanTemplateTable.FieldByName("TrainingProgramId").SetValue(programId);
            PlanTemplateTable.FieldByName("ActivityId").SetValue(-1);
            // There are five limits but six zone durations, hence the different loop ends.
            for (int zone = 1; zone <= 5; ++zone)
                PlanTemplateTable.FieldByName("HRZone" + std::to_string(zone)).SetValue(zones[zone - 1]);
            PlanTemplateTable.FieldByName("Day").SetValue(day);
            for (int zone = 1; zone <= 6; ++zone)
                PlanTemplateTable.FieldByName("HRZone" + std::to_string(zone) + "Duration").SetValue(0);
            PlanTemplateTable.FieldByName("TotalDuration").SetValue(0);
            PlanTemplateTable.FieldByName("TrainingEffect").SetValue(0);
            PlanTemplateTable.FieldByName("Distance").SetValue(0.0);
        });
        transaction.Commit();
        return planId;
    } catch (const std::exception& error) {
        SwToolkit::ShowMessage(std::string("TTrData::AddTrainingPlan -> ") + error.what());
        return -1;
    }
}

// Counts the template plans directly under the program. With two plans present and a third just
// appended it gives 3, the new plan's day.
int TTrData::CountProgramPlans(int programId)
{
    ItemQuery.SetSQL("SELECT * FROM ITEM WHERE Type=? AND ParentId=?");
    ItemQuery.Parameters().Add(TemplatePlanType);
    ItemQuery.Parameters().Add(programId);
    ItemQuery.Open();
    int count = ItemQuery.RecordCount();
    ItemQuery.Close();
    return count;
}

std::array<int, 5> TTrData::AthleteZoneLimits(int personId)
{
    Db::TADOQuery query(&Cnn);
    query.SetSQL("SELECT HRZoneValue1, HRZoneValue2, HRZoneValue3, HRZoneValue4, HRZoneValue5 FROM Athlete WHERE ID=?");
    query.Parameters().Add(personId);
    query.Open();
    if (query.IsEmpty())
        throw Db::EDatabaseError("no zone limits of person " + std::to_string(personId));
    std::array<int, 5> zones{};
    // Read by position, so the order of columns in the SELECT must stay that of the zones.
    for (int zone = 0; zone < 5; ++zone)
        zones[zone] = query.Fields(zone).AsInteger();
    return zones;
}

// Places each plan of the program once per week. Every plan and person is stored by itself, so a
// failure midway leaves the earlier rows in place. The result is 1 even when weeks is 0 and
// nothing is placed.
int TTrData::ScheduleProgram(int programId, double startDate, int teamId, int athleteId, int weeks)
{
    std::vector<PlanDataStruct> plans;
    ItemQuery.SetSQL("SELECT i.ID, i.Name, p.Day FROM Item i INNER JOIN PlanTemplate p ON p.ID=i.ID "
                     "WHERE i.Type=? AND i.parentId=?");
    ItemQuery.Parameters().Add(TemplatePlanType);
    ItemQuery.Parameters().Add(programId);
    ItemQuery.Open();
    // Collected first, because SchedulePlan may look up athletes through the same ItemQuery.
    for (ItemQuery.First(); !ItemQuery.Eof(); ItemQuery.Next())
        plans.push_back({ItemQuery.Fields(0).AsInteger(), ItemQuery.Fields(1).AsString(), ItemQuery.Fields(2).AsInteger()});
    ItemQuery.Close();
    for (int week = 1; week <= weeks; ++week)
        for (const PlanDataStruct& plan : plans)
            SchedulePlan(plan.ID, plan.Name, plan.Day + startDate - 1 + 7.0 * (week - 1), teamId, athleteId);
    return 1;
}

int TTrData::SchedulePlan(int templateId, const std::string& name, double date, int teamId, int athleteId)
{
    // A null result covers a missing template and one whose program column is empty.
    Db::Variant program = PlanTemplateTable.Lookup("ID", templateId, "TrainingProgramId");
    if (program.IsNull())
        throw Db::EDatabaseError("no template plan " + std::to_string(templateId));
    int programId = program.AsInteger();
    Db::TDisabledControls disabledPlans(PlanTable);
    Db::TDisabledControls disabledItems(ItemTable);
    // The -1 of a failed row is not looked at: the error has been shown, and the other athletes
    // still get their plan.
    for (int athlete : ScheduleAthleteIds(*this, teamId, athleteId))
        CreateOneCalendarPlan(templateId, name, date, athlete, programId);
    return 1;
}

// A given athlete wins over the team. -1 for both means everyone the logged-in user owns, a team
// with athlete -1 means its members, and other negative values select nobody.
std::vector<int> ScheduleAthleteIds(TTrData& data, int teamId, int athleteId)
{
    if (athleteId >= 0)
        return {athleteId};
    if (teamId == -1 && athleteId == -1)
        return data.GetOwnAthleteIds();
    if (teamId >= 0 && athleteId == -1)
        return data.GetTeamAthleteIds(teamId);
    return {};
}

// Copies the template's values into a new Plan row, so later changes to the template do not alter
// what is on the calendar. Returns the row's ID, or -1 after showing the error.
int TTrData::CreateOneCalendarPlan(int templateId, const std::string& name, double date, int athleteId, int programId)
{
    try {
        bool hasLevels = false;
        // The flag is needed because an athlete who is not found also gives four zeros.
        std::array<int, 4> levels = GetAthleteEpocLevels(athleteId, &hasLevels);
        Db::TTransaction transaction(Cnn);
        Db::TADOQuery plan(&Cnn);
        plan.SetSQL("SELECT * FROM PlanTemplate WHERE ID=?");
        plan.Parameters().Add(templateId);
        plan.Open();
        if (plan.IsEmpty())
            throw Db::EDatabaseError("no template plan " + std::to_string(templateId));
        Db::AppendRecord(PlanTable, [&] {
            // Copies the field value as it is, so a null in the template remains null in the plan.
            auto copy = [&](const std::string& column) {
                PlanTable.FieldByName(column).SetValue(plan.FieldByName(column).Value());
            };
            PlanTable.FieldByName("TrainingProgramId").SetValue(programId);
            PlanTable.FieldByName("Date").SetValue(date);
            PlanTable.FieldByName("athleteId").SetValue(athleteId);
            PlanTable.FieldByName("name").SetValue(name);
            PlanTable.FieldByName("coachId").SetValue(LoggedUserId());
            PlanTable.FieldByName("ActivityID").SetValue(plan.FieldByName("ActivityId").Value());
            for (int zone = 1; zone <= 6; ++zone) {
                copy("HRZone" + std::to_string(zone));
                copy("HRZone" + std::to_string(zone) + "Duration");
            }
            for (const char* column : {"TotalDuration", "TrainingEffect", "Day", "Distance", "Notes"})
                copy(column);
            // An athlete without personal values gets empty levels, not another's.
            for (int level = 1; level <= 4; ++level)
                PlanTable.FieldByName("EpocLevel" + std::to_string(level))
                    .SetValue(hasLevels ? Db::Variant(levels[level - 1]) : Db::Variant());
        });
        int id = PlanTable.FieldByName("ID").AsInteger();
        transaction.Commit();
        return id;
    } catch (const std::exception& error) {
        SwToolkit::ShowMessage(std::string("TTrData::CreateOneCalendarPlan -> ") + error.what());
        return -1;
    }
}

std::vector<int> TTrData::GetTeamAthleteIds(int teamId)
{
    // Takes direct children only; members inside a folder of the team are not found.
    return ItemIds(ItemQuery, "SELECT * FROM Item WHERE ParentId=? AND (Type=2 OR Type=0)", teamId);
}

std::vector<int> TTrData::GetOwnAthleteIds()
{
    // Users own themselves, so the logged-in user is among the results.
    return ItemIds(ItemQuery, "SELECT * FROM Item WHERE (Type=2 OR Type=0) AND OwnerId=?", LoggedUserId());
}

// Reads the four levels and puts AthleteTable back on its former row. For an unknown athlete the
// levels are zeros and found, if given, is set to false.
std::array<int, 4> TTrData::GetAthleteEpocLevels(int athleteId, bool* found)
{
    std::array<int, 4> levels{};
    Db::TDisabledControls disabled(AthleteTable);
    Db::TBookmarkReturn back(AthleteTable);
    bool located = AthleteTable.Locate("ID", athleteId);
    if (located)
        for (int level = 1; level <= 4; ++level)
            levels[level - 1] = AthleteTable.FieldByName("EpocLevel" + std::to_string(level)).AsInteger();
    if (found)
        *found = located;
    return levels;
}

} // namespace Vaskel
