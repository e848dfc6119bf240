#include "Programs/Trevalo/LogDetails/Model/GridController.h"

#include "Common/OS/HugePages.h"
#include "Common/SWToolkit/ColorPicker.h"
#include "Common/SWToolkit/K2smath.h"
#include "Data/LogHeader.h"
#include "Data/LogManager.h"
#include "Programs/Trevalo/LogDetails/Model/ActivityChoices.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

namespace Vaskel::Training {

namespace {

bool IsLogType(int type)
{
    return type == 3 || type == 5 || type == 6 || type == 10 || type == 11 || type == 12;
}

void AssignActivityName(const ActivityChoiceList& choices, int activityId, std::string& name)
{
    for (const auto& [id, choice] : choices) {
        if (id == activityId) {
            AssignText(name, choice);
            return;
        }
    }
    AssignText(name, {});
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
    const std::vector<UpperGridData>& incoming = event.Value().rows;
    std::vector<int> logIds;
    for (const UpperGridData& item : incoming)
        if (IsLogType(item.itemType))
            logIds.push_back(item.itemId);
    // Their files looked at together rather than one at a time below.
    m_logs.CheckHeaders(logIds);
    // Asked once: the model hands out a copy of the whole list.
    const ActivityChoiceList activities = ActivityChoices().GetValue();
    Rows.Write(incoming.size(), [&](std::vector<UpperGridData>& rows) {
        for (std::size_t i = 0; i < incoming.size(); ++i) {
            UpperGridData& row = rows[i];
            const UpperGridData& item = incoming[i];
            if (IsLogType(item.itemType) && MakeRow(item.itemId, activities, row))
                continue;
            row = UpperGridData{};   // texts written over for a log go with their room
            if (IsLogType(item.itemType))
                continue;   // no header to be had: an empty row, as for a log without a file
            row.itemType = item.itemType;
            row.itemId = item.itemId;
            AssignText(row.name, item.name);
            if (item.itemType == 7 || item.itemType == 9) {
                row.duration = item.duration;
                row.distance = item.distance;
                row.effect = item.effect;
            }
            if (item.itemType != 7)
                row.start = item.start;
        }
    });
    // A view that removes itself while being redrawn must not disturb the walk.
    const std::vector<GridRefresh*> views = m_views;
    struct Pass {
        std::uint64_t& current;
        ~Pass()
        {
            const GridRedrawDoneEvent done(GridRedrawDone{current});
            current = 0;
            GridRedrawDoneEvent::Instance();
            GridRedrawDoneEvent::Publisher().Notify(done);
        }
    } pass{m_redrawPass};
    m_redrawPass = ++m_redrawPasses;
    for (GridRefresh* view : views)
        view->Refresh();
}

void GridController::RowList::Resize(std::size_t count)
{
    // A list far larger than the selection gives its room back.
    if (m_rows.capacity() > 2 * count + 64)
        std::vector<UpperGridData>().swap(m_rows);
    if (m_rows.capacity() < count) {
        std::vector<UpperGridData> larger;
        larger.reserve(count);
        // A large selection's rows fill megabytes of fresh memory.
        Os::PreferHugePages(larger.data(), count * sizeof(UpperGridData));
        larger.insert(larger.end(), std::make_move_iterator(m_rows.begin()), std::make_move_iterator(m_rows.end()));
        m_rows = std::move(larger);
    }
    m_rows.resize(count);
}

bool GridController::MakeRow(int logId, const ActivityChoiceList& activities, UpperGridData& row)
{
    // The header alone: no log is made for a row, and a log shown before
    // comes from the manager's header cache without reading its file again.
    int activityId = 0;
    if (!m_logs.GetHeader(logId, row, activityId))
        return false;
    AssignActivityName(activities, activityId, row.activity);
    row.end = row.start + SwToolkit::RoundToDecimals(0, row.duration) / 86400.0;
    row.color = BuilderToolkit::TColorPicker::Instance().GetColor(row.itemId);
    return true;
}

} // namespace Vaskel::Training
