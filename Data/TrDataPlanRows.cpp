// The data module: rows of the log grids for template and placed plans.
#include "Data/IdList.h"
#include "Data/TrData.h"

namespace Vaskel {

// Appends one grid row per plan found for the IDs, from PlanTemplate or Plan as the flag says.
// Both statements deliver the same column names, so one loop reads either. Rows come in the order
// of the database, not of the IDs.
void TTrData::GetPlans(const std::vector<int>& ids, std::vector<UpperGridData>& rows, bool templates)
{
    // An empty list would make "IN ()", which is not valid SQL.
    if (ids.empty())
        return;
    const std::string list = Training::IdList(ids);
    // A template keeps its name and date in its Item row, hence the subselects; a placed plan has
    // its own.
    PlanTemplateQuery.SetSQL(
        templates ? "SELECT *, (SELECT Name FROM Item WHERE Item.ID=PlanTemplate.ID) as Name, "
                    "(SELECT [Date] FROM Item WHERE Item.ID=PlanTemplate.ID) as [Date], "
                    "(SELECT name FROM Activity WHERE ID=ActivityId) as ActivityName  FROM "
                    "PlanTemplate WHERE ID IN (" + list + ")"
                  : "SELECT *, (SELECT name FROM Activity WHERE ID=ActivityId) as ActivityName  FROM "
                    "Plan WHERE ID IN (" + list + ")");
    Db::TADOQuery& query = PlanTemplateQuery;
    query.Open();
    for (query.First(); !query.Eof(); query.Next()) {
        UpperGridData row;   // each row starts neutral, nothing of the one before
        row.itemType = templates ? 7 : 9;
        row.itemId = query.FieldByName("ID").AsInteger();
        row.name = query.FieldByName("Name").AsString();
        row.start = query.FieldByName("Date").AsFloat();
        if (!templates) {
            row.athleteId = query.FieldByName("AthleteID").AsInteger();
            // Searched with find, so an unknown athlete adds no entry and the name stays as
            // initialized.
            auto name = m_personNames.find(row.athleteId);
            if (name != m_personNames.end())
                row.athleteName = name->second;
        }
        row.distance = query.FieldByName("Distance").AsFloat();
        for (int zone = 1; zone <= 6; ++zone)
            row.hrZones.push_back(static_cast<int>(query.FieldByName("HRZone" + std::to_string(zone)).AsFloat()));
        row.duration = query.FieldByName("TotalDuration").AsFloat();
        // With no total stored, zones 1 to 5 are added up: 600 and 1200 give 1800.
        if (row.duration == 0)
            for (int zone = 1; zone <= 5; ++zone)
                row.duration += query.FieldByName("HRZone" + std::to_string(zone) + "Duration").AsFloat();
        row.effect = query.FieldByName("TrainingEffect").AsInteger();
        row.activity = query.FieldByName("ActivityName").AsString();
        rows.push_back(std::move(row));
    }
    query.Close();
}

} // namespace Vaskel
