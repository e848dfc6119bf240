#include "Programs/Trevalo/LogDetails/Model/GridController.h"

#include "Common/OS/HugePages.h"
#include "Common/SWToolkit/ColorPicker.h"
#include "Common/SWToolkit/K2smath.h"
#include "Data/LogHeader.h"
#include "Data/LogManager.h"
#include "Programs/Trevalo/LogDetails/Model/ActivityChoices.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>

namespace Vaskel::Training {

namespace {

bool IsLogType(int type)
{
    return type == 3 || type == 5 || type == 6 || type == 10 || type == 11 || type == 12;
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
    const SelectedRows& incoming = event.Value().rows;
    std::vector<int> logIds;
    logIds.reserve(incoming.size());
    for (std::size_t i = 0; i < incoming.size(); ++i)
        if (IsLogType(incoming.Type(i)))
            logIds.push_back(incoming.Id(i));
    // Their files looked at together rather than one at a time below.
    m_logs.CheckHeaders(logIds);
    // Asked once: the model hands out a copy of the whole list.
    TakeActivityNames(ActivityChoices().GetValue());
    Rows.Write(incoming.size(), [&](std::vector<UpperGridData>& rows) {
        for (std::size_t i = 0; i < incoming.size(); ++i) {
            UpperGridData& row = rows[i];
            const int type = incoming.Type(i);
            if (IsLogType(type) && MakeRow(incoming.Id(i), row))
                continue;
            row = UpperGridData{};   // nothing of a log's header stays
            if (IsLogType(type))
                continue;   // no header to be had: an empty row, as for a log without a file
            row.itemType = type;
            row.itemId = incoming.Id(i);
            const UpperGridData* item = incoming.Whole(i);
            if (item == nullptr)
                continue;   // its type and ID are all there is
            row.name = item->name;
            if (type == 7 || type == 9) {
                row.duration = item->duration;
                row.distance = item->distance;
                row.effect = item->effect;
            }
            if (type != 7)
                row.start = item->start;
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

void GridController::TakeActivityNames(const ActivityChoiceList& choices)
{
    std::vector<std::pair<int, SwToolkit::SharedText>> names;
    names.reserve(choices.size());
    for (std::size_t i = 0; i < choices.size(); ++i) {
        // Plain names, not a structured binding: lambdas capture these.
        const int id = choices[i].first;
        const auto& choice = choices[i].second;
        // A name as it was keeps its text (and rows shown before keep
        // theirs); the list seldom changes, so the same place is tried first.
        auto same = [&](const std::pair<int, SwToolkit::SharedText>& kept) {
            return kept.first == id && kept.second == choice;
        };
        auto kept = i < m_activityNames.size() && same(m_activityNames[i])
                        ? m_activityNames.begin() + static_cast<std::ptrdiff_t>(i)
                        : std::find_if(m_activityNames.begin(), m_activityNames.end(), same);
        names.emplace_back(id, kept != m_activityNames.end() ? kept->second : SwToolkit::SharedText(choice));
    }
    m_activityNames = std::move(names);
}

bool GridController::MakeRow(int logId, UpperGridData& row)
{
    // The header alone: no log is made for a row, and a log shown before
    // comes from the manager's header cache without reading its file again.
    int activityId = 0;
    if (!m_logs.GetHeader(logId, row, activityId))
        return false;
    // The first of the activity's ID, as the list gives it; none: no name.
    const auto activity = std::find_if(m_activityNames.begin(), m_activityNames.end(),
                                       [activityId](const auto& name) { return name.first == activityId; });
    if (activity != m_activityNames.end())
        row.activity = activity->second;
    else
        row.activity.clear();
    // A duration of whole seconds (nearly every log's) is its own rounding;
    // adding zero makes a negative zero positive, as the rounding does.
    const double duration = row.duration;
    const bool whole = std::isfinite(duration) && std::trunc(duration) == duration;
    row.end = row.start + (whole ? duration + 0.0 : SwToolkit::RoundToDecimals(0, duration)) / 86400.0;
    row.color = BuilderToolkit::TColorPicker::Instance().GetColor(row.itemId);
    return true;
}

} // namespace Vaskel::Training
