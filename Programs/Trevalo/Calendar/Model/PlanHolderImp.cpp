/*
 * Binds the plan editors' models to one row of a plan table. For a new plan it first publishes the
 * pick list configuration, which loads the teams and then the athletes, and afterwards gives each
 * outer model a new inner model for the row, so the editors keep their pointers. The query and the
 * coach id stay stored, because a later change of team reloads the athletes from them. A
 * remembered set of zone durations tells when the total has to be summed again.
 */
#include "Programs/Trevalo/Calendar/Model/PlanHolderImp.h"

#include "Common/Db/ADOTableFieldTextModel.h"
#include "Common/Db/ADOTableFieldValueModel.h"
#include "Common/BoundModels/ADOTableValueSelectionModel.h"
#include "Common/SWToolkit/LocaleSettings.h"
#include "Common/SWToolkit/MeasurementUnits.h"
#include "Common/SWToolkit/ValueTextModel.h"
#include "Data/ListPersistence.h"

#include <memory>

namespace Vaskel::Models::Plan {
namespace {

using ModelToolkit::TADOTableFieldValueModel;
using IdSelection = ModelToolkit::TADOTableValueSelectionModel<int>;

// (id, text) rows of a bound statement; a failing statement gives none.
HolderImp::Choices LoadChoices(Db::TADOQuery* query, const std::string& sql, BuilderToolkit::SqlParameters values)
{
    BuilderToolkit::ListPersistent list(query, sql, std::move(values));
    HolderImp::Choices rows;
    list.Load(rows);
    return rows;
}

// Selects the entry with the id, or the head of the list when none has it.
void SelectId(ModelToolkit::TMutableValueSelectionModel<int>& selection, const HolderImp::Choices& choices, int id)
{
    // Index 0 is selected even when nothing matches, so callers pass a list with at least one
    // entry. Where entries share an id, the first wins.
    int index = 0;
    for (std::size_t entry = 0; entry < choices.size(); ++entry) {
        if (choices[entry].first == id) {
            index = static_cast<int>(entry);
            break;
        }
    }
    selection.SetSelection(index);
}

} // namespace

HolderImp::HolderImp()
{
    m_teamId.Subscribe(&m_teamObserver);
    m_athleteId.Subscribe(&m_athleteObserver);
}

HolderImp::~HolderImp()
{
    // The observers are members registered by address, so they are taken off while they and the
    // ids still exist.
    m_athleteId.Unsubscribe(&m_athleteObserver);
    m_teamId.Unsubscribe(&m_teamObserver);
    m_query = nullptr;
}

void HolderImp::Notify(const ValueEvents::PlanModelsConfigValueEvent& event)
{
    const ValueEvents::PlanModelsConfigValue& config = event.Value();
    // Stored before any list is touched: selecting a team below already runs LoadAthletes, which
    // reads both.
    m_query = config.query;
    m_coachId = config.coachId;

    // The fixed head keeps the list from being empty and catches a team id that is not found. Its
    // -1 makes LoadAthletes list by coach instead of by team.
    Choices teams{{-1, "No Teams"}};
    for (auto& row : LoadChoices(m_query, "SELECT ID,Name FROM Item WHERE OwnerId=? AND type=1", {m_coachId}))
        teams.push_back(std::move(row));
    // The choices go in before the selection, which is an index into them.
    m_teamChoices.SetValue(teams);
    // Choosing writes the id, which reloads the team's athletes.
    SelectId(m_teamSelection, teams, config.teamId);
    // The reload set off by the team choice asks for athlete -1; this second load is what
    // preselects the configured athlete.
    LoadAthletes(m_teamId.GetValue(), config.athleteId);
}

void HolderImp::LoadAthletes(int teamId, int athleteId)
{
    // Before the first configuration there is no query to run.
    if (!m_query)
        return;
    // Without a team the athletes are found by their owner, the coach; with one, by their parent,
    // the team.
    const Choices rows =
        teamId == -1
            ? LoadChoices(m_query, "SELECT ID,Name FROM Item WHERE OwnerId=? AND (type=2 OR type=0)", {m_coachId})
            : LoadChoices(m_query, "SELECT ID,Name FROM Item WHERE ParentId=? AND (type=2 OR type=0)", {teamId});
    Choices athletes;
    // The head entry shows whether there is anything to choose from. An athleteId not in the list
    // falls back to it, so asking for -1 on an empty team selects -2.
    if (rows.empty()) {
        athletes.emplace_back(-2, "No Athletes");
    } else {
        athletes.emplace_back(-1, "All Athletes");
        athletes.insert(athletes.end(), rows.begin(), rows.end());
    }
    m_athleteChoices.SetValue(athletes);
    SelectId(m_athleteSelection, athletes, athleteId);
}

void HolderImp::OnTeamChanged(const ModelToolkit::IValueModel<int>::Event&)
{
    // The athlete chosen before belonged to the previous team's list, so the choice goes back to
    // the head entry.
    LoadAthletes(m_teamId.GetValue(), -1);
}

std::array<int, 6> HolderImp::ReadDurations() const
{
    std::array<int, 6> durations{};
    for (std::size_t zone = 0; zone < durations.size(); ++zone)
        durations[zone] = m_zoneDurations[zone].GetValue();
    return durations;
}

void HolderImp::OnCheckDurationSum(const ValueEvents::CheckDurationSumEvent&)
{
    const std::array<int, 6> durations = ReadDurations();
    // The zones are compared one by one, not by their sum, so moving time from one zone to another
    // also counts as a change. If no zone changed, the stored total is left alone, even where it
    // differs from the sum. Changing 600 and 300 to 600 and 400, with the rest 0, writes 1000.
    if (durations != m_lastDurations) {
        int sum = 0;
        for (int duration : durations)
            sum += duration;
        m_totalDuration.SetValue(sum);
    }
    // Read again after the total was written, so the next check compares with what the zones hold
    // now.
    m_lastDurations = ReadDurations();
}

void HolderImp::OnCreatePlanModels(const ValueEvents::CreatePlanModelsEvent& event)
{
    const ValueEvents::CreatePlanModels& plan = event.Value();
    ValueEvents::PlanModelsConfigValueEvent config(
        ValueEvents::PlanModelsConfigValue{plan.query, plan.coachId, plan.planId, plan.teamId, plan.athleteId});
    ValueEvents::PlanModelsConfigValueEvent::Instance();
    ValueEvents::PlanModelsConfigValueEvent::Publisher().Notify(config);

    Db::TADOTable* table = plan.table;
    const int id = plan.planId;
    for (std::size_t zone = 0; zone < m_hrZones.size(); ++zone) {
        // Columns count from 1 and the array from 0: index 0 is bound to HRZone1.
        const std::string column = "HRZone" + std::to_string(zone + 1);
        m_hrZones[zone].SetModel(std::make_unique<TADOTableFieldValueModel<int>>(table, "ID", column, id));
        // The text model points at the outer m_hrZones entry, which stays in place when its inner
        // model is exchanged.
        m_hrZoneTexts[zone].SetModel(std::make_unique<ModelToolkit::TValueTextModel<int>>(&m_hrZones[zone]));
    }
    for (std::size_t zone = 0; zone < m_zoneDurations.size(); ++zone) {
        const std::string column = "HRZone" + std::to_string(zone + 1) + "Duration";
        m_zoneDurations[zone].SetModel(std::make_unique<TADOTableFieldValueModel<int>>(
            table, "ID", column, id, Db::TLocateOptions{}, &m_durationAcceptor));
        m_zoneDurationTexts[zone].SetModel(
            std::make_unique<ModelToolkit::TUnitValueTextModel<int, ZkTools::TMinuteSecConverter<>>>(
                &m_zoneDurations[zone], SwToolkit::NoPrecision, &m_durationTextAcceptor));
    }
    // Taken once all durations are bound to the new row. With the previous plan's values left
    // here, the next check would see a change and overwrite this plan's total.
    m_lastDurations = ReadDurations();

    m_totalDuration.SetModel(std::make_unique<TADOTableFieldValueModel<double>>(table, "ID", "TotalDuration", id));
    m_distance.SetModel(std::make_unique<TADOTableFieldValueModel<double>>(table, "ID", "Distance", id,
                                                                          Db::TLocateOptions{},
                                                                          &m_distanceAcceptor));
    m_distanceText.SetModel(std::make_unique<ModelToolkit::TUnitValueTextModel<double, Units::TDistanceUnit<>>>(
        &m_distance, 1, &m_distanceTextAcceptor));
    m_notes.SetModel(std::make_unique<ModelToolkit::TADOTableFieldTextModel>(
        std::make_unique<BuilderToolkit::ADOTableLocation>(
            BuilderToolkit::ADOTableLocation{table, "Notes", "ID", id, {}})));

    std::vector<IdSelection::Pair> activities;
    // Loaded only here, through dataSet; a configuration event by itself refreshes teams and
    // athletes but not the activities.
    for (auto& [activityId, name] :
         LoadChoices(plan.dataSet, "SELECT ID,Name FROM Activity WHERE coachId=?", {plan.coachId}))
        activities.push_back({activityId, name});
    m_activity.SetModel(std::make_unique<IdSelection>(std::move(activities), table, "ActivityId", "ID", id));
    // A fixed list in which each id equals its label, so no statement is run for it.
    std::vector<IdSelection::Pair> effects{{1, "1"}, {2, "2"}, {3, "3"}, {4, "4"}, {5, "5"}};
    m_trainingEffectChoice.SetModel(std::make_unique<IdSelection>(std::move(effects), table, "TrainingEffect", "ID", id));
    m_distanceUnitText.SetModel(std::make_unique<ModelToolkit::TUnitTextModel<Units::TDistanceUnit<>>>());
}

} // namespace Vaskel::Models::Plan
