#include "Programs/Trevalo/LogDetails/Model/GridController.h"

#include "Common/SWToolkit/ColorPicker.h"
#include "Common/SWToolkit/K2smath.h"
#include "Data/LogManager.h"
#include "Data/TrainingLog.h"
#include "Programs/Trevalo/LogDetails/Model/ActivityChoices.h"

#include <algorithm>

namespace Vaskel::Training {

namespace {

bool IsLogType(int type)
{
    return type == 3 || type == 5 || type == 6 || type == 10 || type == 11 || type == 12;
}

std::string ActivityName(int activityId)
{
    for (const auto& [id, name] : ActivityChoices().GetValue())
        if (id == activityId)
            return name;
    return {};
}

} // namespace

GridController::GridController() : GridController(LogManager::Instance()) {}

GridController::GridController(LogManager& logs) : m_logs(logs) {}

GridController::~GridController() = default;

void GridController::AddGrid(GridRefresh* view)
{
    m_views.push_back(view);
}

void GridController::RemoveGrid(GridRefresh* view)
{
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

void GridController::OnSelectedItems(const SelectedItemsEvent& event)
{
    std::vector<UpperGridData> rows;
    rows.reserve(event.Value().rows.size());
    for (const UpperGridData& incoming : event.Value().rows) {
        UpperGridData row;
        if (IsLogType(incoming.itemType)) {
            MakeRow(incoming.itemId, row);
        } else {
            row.itemType = incoming.itemType;
            row.itemId = incoming.itemId;
            row.name = incoming.name;
            if (incoming.itemType == 7 || incoming.itemType == 9) {
                row.duration = incoming.duration;
                row.distance = incoming.distance;
                row.effect = incoming.effect;
            }
            if (incoming.itemType != 7)
                row.start = incoming.start;
        }
        rows.push_back(std::move(row));
    }
    Rows.SetValue(rows);
    // A view that removes itself while being redrawn must not disturb the walk.
    const std::vector<GridRefresh*> views = m_views;
    for (GridRefresh* view : views)
        view->Refresh();
}

void GridController::MakeRow(int logId, UpperGridData& row)
{
    const std::shared_ptr<TrainingLog> stored = m_logs.GetLog(logId);
    if (!stored)
        return;
    TrainingLog& log = *stored;
    auto lock = log.Lock();
    row.itemType = log.GetLogType().GetValue();
    row.itemId = log.GetLogId().GetValue();
    row.athleteName = log.GetAthleteName().GetValue();
    row.athleteId = log.GetAthleteId().GetValue();
    row.name = log.GetLogName().GetValue();
    row.activity = ActivityName(log.GetActivityId().GetValue());
    row.start = log.GetStartTime().GetValue();
    row.duration = log.GetDuration().GetValue();
    row.distance = log.GetDistance().GetValue();
    row.maxSpeed = log.GetMaxSpeed().GetValue();
    row.avgSpeed = log.GetAvgSpeed().GetValue();
    row.avgCadence = log.GetAvgCadence().GetValue();
    row.maxHr = log.GetMaxHr().GetValue();
    row.avgHr = log.GetAvgHr().GetValue();
    row.minHr = log.GetMinHr().GetValue();
    row.peakEpoc = log.GetPeakEpoc().GetValue();
    row.effect = static_cast<int>(log.GetTrainingEffect().GetValue());
    row.maxVentilation = log.GetMaxVentilation().GetValue();
    row.maxOxygenConsumption = log.GetMaxOxygenConsumption().GetValue();
    row.maxBreathingFrequency = log.GetMaxBreathingFrequency().GetValue();
    row.energy = log.GetTotalEnergyConsumption().GetValue();
    row.maxAltitude = log.GetMaxAlt().GetValue();
    row.minAltitude = log.GetMinAlt().GetValue();
    row.feeling = log.GetFeeling().GetValue();
    row.restingHr = log.GetRestingHr().GetValue();
    row.weight = static_cast<int>(log.GetPersonalWeight().GetValue());
    row.end = row.start + SwToolkit::RoundToDecimals(0, row.duration) / 86400.0;
    row.ascent = log.GetAscent().GetValue();
    row.descent = log.GetDescent().GetValue();
    row.epocLevels = {log.GetLogPersonalEpocLevel1().GetValue(), log.GetLogPersonalEpocLevel2().GetValue(),
                      log.GetLogPersonalEpocLevel3().GetValue(), log.GetLogPersonalEpocLevel4().GetValue()};
    row.hrZones = {log.GetLogPersonalHrZone1().GetValue(), log.GetLogPersonalHrZone2().GetValue(),
                   log.GetLogPersonalHrZone3().GetValue(), log.GetLogPersonalHrZone4().GetValue(),
                   log.GetLogPersonalHrZone5().GetValue()};
    row.color = BuilderToolkit::TColorPicker::Instance().GetColor(row.itemId);
    row.notes = log.GetLogNotes().GetValue();
}

} // namespace Vaskel::Training
