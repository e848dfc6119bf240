#include "Programs/Trevalo/LogDetails/Model/GridController.h"

#include "Common/SWToolkit/ColorPicker.h"
#include "Common/SWToolkit/K2smath.h"
#include "Data/LogManager.h"
#include "Programs/Trevalo/LogDetails/Model/ActivityChoices.h"

#include <algorithm>

namespace Vaskel::Training {

namespace {

bool IsLogType(int type)
{
    return type == 3 || type == 5 || type == 6 || type == 10 || type == 11 || type == 12;
}

std::string ActivityName(const ActivityChoiceList& choices, int activityId)
{
    for (const auto& [id, name] : choices)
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
    std::vector<UpperGridData> rows = std::move(m_spare);
    rows.clear();
    rows.reserve(event.Value().rows.size());
    // Asked once: the model hands out a copy of the whole list.
    const ActivityChoiceList activities = ActivityChoices().GetValue();
    for (const UpperGridData& incoming : event.Value().rows) {
        UpperGridData& row = rows.emplace_back();
        if (IsLogType(incoming.itemType)) {
            MakeRow(incoming.itemId, activities, row);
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
    }
    m_spare = Rows.Replace(std::move(rows));
    m_spare.clear();
    // A view that removes itself while being redrawn must not disturb the walk.
    const std::vector<GridRefresh*> views = m_views;
    struct Pass {
        std::uint64_t& current;
        ~Pass() { current = 0; }
    } pass{m_redrawPass};
    m_redrawPass = ++m_redrawPasses;
    for (GridRefresh* view : views)
        view->Refresh();
}

void GridController::MakeRow(int logId, const ActivityChoiceList& activities, UpperGridData& row)
{
    // The header alone: no log is made for a row, and a log shown before
    // comes from the manager's header cache without reading its file again.
    LogHeader header;
    if (!m_logs.GetHeader(logId, header))
        return;
    row = std::move(header.row);
    row.activity = ActivityName(activities, header.activityId);
    row.end = row.start + SwToolkit::RoundToDecimals(0, row.duration) / 86400.0;
    row.color = BuilderToolkit::TColorPicker::Instance().GetColor(row.itemId);
}

} // namespace Vaskel::Training
