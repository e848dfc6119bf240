// The data module: rows of the log grids for template and placed plans.
#include "Data/IdList.h"
#include "Data/TrData.h"

namespace Vaskel {

void TTrData::GetPlans(const std::vector<int>& ids, std::vector<UpperGridData>& rows, bool templates)
{
    if (ids.empty())
        return;
    const std::string list = Training::IdList(ids);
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
        row.ItemType = templates ? 7 : 9;
        row.ItemID = query.FieldByName("ID").AsInteger();
        row.Name = query.FieldByName("Name").AsString();
        row.Date = query.FieldByName("Date").AsFloat();
        if (!templates) {
            row.AthleteID = query.FieldByName("AthleteID").AsInteger();
            auto name = m_personNames.find(row.AthleteID);
            if (name != m_personNames.end())
                row.AthleteName = name->second;
        }
        row.Distance = query.FieldByName("Distance").AsFloat();
        for (int zone = 1; zone <= 6; ++zone)
            row.HRZoneLimits.push_back(static_cast<int>(query.FieldByName("HRZone" + std::to_string(zone)).AsFloat()));
        row.Duration = query.FieldByName("TotalDuration").AsFloat();
        if (row.Duration == 0)
            for (int zone = 1; zone <= 5; ++zone)
                row.Duration += query.FieldByName("HRZone" + std::to_string(zone) + "Duration").AsFloat();
        row.TrainingEffect = query.FieldByName("TrainingEffect").AsInteger();
        row.ActivityName = query.FieldByName("ActivityName").AsString();
        rows.push_back(std::move(row));
    }
    query.Close();
}

} // namespace Vaskel
