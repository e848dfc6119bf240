// The data module: what the analysis worker reads of an athlete's training
// history and personal settings, and what it writes back after a log was
// analysed.
#include "Common/Db/DataSetGuards.h"
#include "Data/TrData.h"

#include <algorithm>

namespace Vaskel {

// The athlete's own row comes first (kind 0), its logs after it (kind 1) in
// ID order. The log rows are found through the Log index by athlete and
// their start times through Item's key: no table is scanned. The window is
// tested on `start - Date` as the history rule states it, so that no
// rounding of a precomputed bound moves a log in or out.
const char* const TTrData::TrainingHistorySql =
    "SELECT 0, ActivityClass, NULL, NULL, NULL, ID FROM Athlete WHERE ID = ?1"
    " UNION ALL"
    " SELECT 1, l.LogActivityClass, i.Date, l.PeakEpoc, l.SampleInterval, l.ID"
    " FROM Log l JOIN Item i ON i.ID = l.ID"
    " WHERE l.AthleteId = ?1 AND l.PeakEpoc > 0 AND ?2 - i.Date >= 0 AND ?2 - i.Date < 28"
    " ORDER BY 1, 6";

std::optional<TTrData::TrainingHistory> TTrData::GetTrainingHistory(int athleteId, SwToolkit::TDateTime start)
{
    Db::TStatement query = Cnn.Prepare(TrainingHistorySql);
    query.BindAll({athleteId, start});
    if (!query.Step() || query.Column(0).AsInteger() != 0)
        return std::nullopt;
    TrainingHistory history{query.Column(1).AsFloat(), {}};
    while (query.Step()) {
        history.Logs.push_back({query.Column(2).AsFloat(), query.Column(3).AsFloat(), query.Column(4).AsInteger(),
                                query.Column(1).AsFloat()});
    }
    return history;
}

std::optional<TTrData::AthleteAnalysisFlags> TTrData::GetAthleteAnalysisFlags(int athleteId)
{
    Db::TStatement query = Cnn.Prepare(
        "SELECT i.Type, a.UpdateAC, a.UpdatePP FROM Item i JOIN Athlete a ON a.ID = i.ID WHERE i.ID = ?");
    query.BindAll({athleteId});
    if (!query.Step())
        return std::nullopt;
    return AthleteAnalysisFlags{query.Column(0).AsInteger(), query.Column(1).AsBoolean(),
                                query.Column(2).AsBoolean()};
}

bool TTrData::RaiseAthleteMaxima(int logId, int maxHr, int maxRespirationRate, int maxVentilation)
{
    // The athlete comes from the log's own row: a log without one raises
    // nobody's values, whatever row the datasets stand on.
    Db::TStatement owner = Cnn.Prepare("SELECT AthleteId FROM Log WHERE ID = ?");
    owner.BindAll({logId});
    if (!owner.Step() || owner.Column(0).IsNull())
        return false;
    const int athleteId = owner.Column(0).AsInteger();

    Db::TDisabledControls athletes(AthleteTable);
    Db::TBookmarkReturn back(AthleteTable);
    if (!AthleteTable.Locate("ID", athleteId))
        return false;
    auto field = [this](const char* name) -> Db::TField& { return AthleteTable.FieldByName(name); };
    // All three are decided before anything is written.
    const int hr = std::max(field("MaxHR").AsInteger(), maxHr);
    const int respiration = std::max(field("MaxRespirationRate").AsInteger(), maxRespirationRate);
    const int ventilation = std::max(field("MaxVentilation").AsInteger(), maxVentilation);
    if (hr == field("MaxHR").AsInteger() && respiration == field("MaxRespirationRate").AsInteger() &&
        ventilation == field("MaxVentilation").AsInteger())
        return true;
    Db::TTransaction transaction(Cnn);
    Db::EditRecord(AthleteTable, [&] {
        field("MaxHR").SetValue(hr);
        field("MaxRespirationRate").SetValue(respiration);
        field("MaxVentilation").SetValue(ventilation);
    });
    transaction.Commit();
    return true;
}

bool TTrData::SetLogItemType(int logId, int type)
{
    Db::TBlockRead quiet(ItemTable);
    Db::TBookmarkReturn back(ItemTable);
    if (!ItemTable.Active() || !ItemTable.Locate("ID", logId))
        return false;
    Db::TTransaction transaction(Cnn);
    Db::EditRecord(ItemTable, [&] { ItemTable.FieldByName("Type").SetValue(type); });
    transaction.Commit();
    return true;
}

std::vector<int> TTrData::WaitingLogIds()
{
    if (!ItemTable.Active())
        return {};
    struct Waiting {
        int id;
        double date;
    };
    std::vector<Waiting> waiting;
    {
        Db::TBlockRead quiet(ItemTable);
        const int current = ItemTable.IsEmpty() ? -1 : ItemTable.FieldByName("ID").AsInteger();
        {
            Db::TDisabledControls disabled(ItemTable);
            for (ItemTable.First(); !ItemTable.Eof(); ItemTable.Next()) {
                const int type = ItemTable.FieldByName("Type").AsInteger();
                if (type == 6 || type == 11)
                    waiting.push_back({ItemTable.FieldByName("ID").AsInteger(), ItemTable.FieldByName("Date").AsFloat()});
            }
        }
        ItemTable.Locate("ID", current);
    }
    std::stable_sort(waiting.begin(), waiting.end(),
                     [](const Waiting& a, const Waiting& b) { return a.date < b.date; });
    std::vector<int> ids;
    ids.reserve(waiting.size());
    for (const Waiting& log : waiting)
        ids.push_back(log.id);
    return ids;
}

} // namespace Vaskel
