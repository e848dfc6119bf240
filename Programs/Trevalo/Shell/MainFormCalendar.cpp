/*
 * Connects the main window to a calendar frame that is made only on demand. The constructor wires
 * the menu, and choosing a view leads through Frame(), which creates the frame, hands it the data
 * module and runs the waiting callbacks. Requests arrive as events: some go on to the data module,
 * while a selection is sorted into logs and plans and announced to the rest of the window. Since
 * m_frame stays null until the frame is made, handlers must cope with null.
 */
#include "Programs/Trevalo/Shell/MainFormCalendar.h"

#include "Data/TrData.h"
#include "Programs/Trevalo/Calendar/CalendarMenuAdapters.h"
#include "Programs/Trevalo/Calendar/TfraTrainingCalendar.h"
#include "Programs/Trevalo/Common/MainFormEvents.h"
#include "Programs/Trevalo/Common/ZkCommonModels.h"
#include "Programs/Trevalo/LogDetails/Model/ApplicationLogic.h"
#include "Programs/Trevalo/LogDetails/Model/ItemController.h"
#include "Programs/Trevalo/LogDetails/Model/LogViewEvents.h"
#include "Programs/Trevalo/Shell/MainMenu.h"

#include <QGridLayout>
#include <QMenu>

#include <utility>

namespace Vaskel::Shell {
namespace {

// A type outside this list and other than PlanType gives no row in OnSendSelectedData, yet it
// still counts as an event there.
bool IsLog(int type)
{
    return type == 3 || type == 5 || type == 6 || type == 10 || type == 11;
}

constexpr int PlanType = 9;

template <class Event, class Record>
void Announce(Record record)
{
    Event event(std::move(record));
    Event::Publisher().Notify(event);
}

} // namespace

TMainFormCalendar::TMainFormCalendar(TMainMenu& menu, QWidget* panel, const QList<QIcon>& images,
                                     std::function<TTrData&()> data, std::function<void()> showTree)
    : m_menu(menu), m_panel(panel), m_images(images), m_data(std::move(data)), m_showTree(std::move(showTree))
{
    ConnectMenu();
}

TMainFormCalendar::~TMainFormCalendar()
{
    m_viewCount.reset();
    m_captions.clear();
    // The panel is the frame's Qt parent and would delete it too; deleting it here first takes it
    // off the panel's child list.
    delete m_frame;
}

Calendar::TfraTrainingCalendar* TMainFormCalendar::Frame()
{
    if (m_frame != nullptr)
        return m_frame;
    auto* frame = new Calendar::TfraTrainingCalendar(m_panel, m_images);
    // Over the same cell as the data tree, which it lies behind or before.
    if (auto* grid = qobject_cast<QGridLayout*>(m_panel->layout()))
        grid->addWidget(frame, 0, 0);
    else
        m_panel->layout()->addWidget(frame);
    // Behind the data tree until the calendar view is chosen.
    frame->lower();
    frame->m_dataModule = m_dataModule;
    // A panel already on the screen does not show a child added to it.
    if (m_panel->isVisible())
        frame->show();
    // Set before the callbacks run, so one that calls Frame() or WhenFrameMade() gets this frame
    // instead of making a second.
    m_frame = frame;
    for (const auto& made : std::exchange(m_whenMade, {}))
        made(*m_frame);
    return m_frame;
}

void TMainFormCalendar::WhenFrameMade(std::function<void(Calendar::TfraTrainingCalendar&)> made)
{
    if (m_frame != nullptr)
        made(*m_frame);
    else
        m_whenMade.push_back(std::move(made));
}

void TMainFormCalendar::SetDataModule(TTrData* data)
{
    m_dataModule = data;
    if (m_frame != nullptr)
        m_frame->m_dataModule = data;
}

void TMainFormCalendar::ShowCalendar()
{
    Frame()->Reload(true);
}

void TMainFormCalendar::PutBehind()
{
    // Without a frame the tree has no calendar in front of it, so none is made just to be lowered.
    if (m_frame != nullptr)
        m_frame->lower();
}

void TMainFormCalendar::ConnectMenu()
{
    auto& models = Calendar::CommonModels::Instance();
    QAction* const views[4] {m_menu.mnuDayView, m_menu.mnuWeekView, m_menu.mnuMonthView, m_menu.mnuYearView};
    for (int mode = 0; mode < 4; ++mode) {
        // The lambda copies the array of actions, as the local one is gone when an entry is
        // clicked. The index doubles as the view mode: mnuWeekView at index 1 sets mode 1.
        QObject::connect(views[mode], &QAction::triggered, m_panel, [this, views, mode] {
            Frame()->SetViewMode(mode);
            for (QAction* item : views)
                item->setChecked(item == views[mode]);
            m_frame->Reload(false);
        });
        m_menu.SetAvailable(views[mode], true);
    }
    QAction* const counts[4] {m_menu.mnuOneDay, m_menu.muTwoDays, m_menu.mnuThreeDays, m_menu.mnuFourDays};
    for (int count = 0; count < 4; ++count) {
        QObject::connect(counts[count], &QAction::triggered, m_panel, [this, counts, count] {
            // Only while the calendar is what the left column shows.
            if (m_frame == nullptr || !m_frame->isVisible())
                return;
            // Index 0 to 3 becomes a count of 1 to 4, so mnuThreeDays at index 2 asks for 3.
            m_frame->SetViewCount(count + 1);
            for (QAction* item : counts)
                item->setChecked(item == counts[count]);
        });
        m_menu.SetAvailable(counts[count], true);
        m_captions.push_back(std::make_unique<Calendar::CalendarMenuAdapter>(counts[count], &models.ViewCountCaptions[count]));
    }
    m_viewCount = std::make_unique<Calendar::MenuViewCountAdapter>(m_menu.mnuShow, &models.ViewCountModel);
    m_menu.SetAvailable(m_menu.VwCalendarView, true);
}

void TMainFormCalendar::OnSwitchToTree(const ::SwitchCalendarToTreeEvent&)
{
    m_showTree();
}

void TMainFormCalendar::OnSearchType(const Calendar::GetCalendarSearchItems& event)
{
    if (event.Value() == Calendar::search_teams)
        m_data().GetTeamItems();
    else if (event.Value() == Calendar::search_activities)
        m_data().GetActivityItems();
}

void TMainFormCalendar::OnCalendarContentsData(const Calendar::GetCalendarContentsEvent& event)
{
    const std::vector<int> athletes = event.Value().Athletes;
    const std::vector<int> activities = event.Value().Activities;
    m_data().QueryCalendarItems(athletes, activities);
}

void TMainFormCalendar::OnSendSelectedData(const Calendar::SendSelectedItemsEvent& event)
{
    const Calendar::SendSelectedData& selection = event.Value();
    std::vector<UpperGridData> rows;
    std::vector<int> logs;
    std::vector<int> plans;
    int lastType = -1;
    for (const auto& item : selection.Items) {
        // A null entry is left out of the lists but stays in selection.Items.size(), so one log
        // beside a null entry counts as two events below.
        if (!item)
            continue;
        if (IsLog(item->Type)) {
            UpperGridData row;
            row.itemType = item->Type;
            row.itemId = item->ID;
            rows.push_back(row);
            logs.push_back(item->ID);
        } else if (item->Type == PlanType) {
            plans.push_back(item->ID);
        }
        // Matters only when the selection holds exactly one event, where it is that item's type;
        // the initial -1 matches no type.
        lastType = item->Type;
    }
    const ValueEvents::SelectionTimeRange range {Calendar::TimeTToDateTime(selection.From),
                                                 Calendar::TimeTToDateTime(selection.To), false};
    Announce<ValueEvents::SelectionTimeRangeEvent>(range);
    // The summary grid groups by the calendar's period: days and weeks by
    // day, months by week, years by month.
    static constexpr int grouping[4] {0, 0, 1, 2};
    // The frame reports its first range while it is being made, before it is ours.
    if (m_frame != nullptr)
        ZkTools::CommonModels::Instance().GridMode().SetValue(grouping[std::clamp(m_frame->ViewMode(), 0, 3)]);
    // True for plans alone as well as for an empty selection, because only logs are counted.
    Training::ApplicationLogic::Instance().ShowEmptyFrame.SetValue(logs.empty());
    if (!plans.empty()) {
        std::vector<UpperGridData> planRows;
        // Plan rows come from the data module and go behind the log rows: with a plan selected
        // before a log, the log's row is still first.
        m_data().GetPlans(plans, planRows, false);
        rows.insert(rows.end(), planRows.begin(), planRows.end());
    }
    Training::ItemController().SelectLogs(logs);
    Announce<Training::SelectedItemsEvent>(Training::SelectedItems {rows});

    const std::size_t events = selection.Items.size();
    if (selection.ByItems) {
        // A single log is shown by its id; a log with a plan makes two events and is announced as
        // a multiselection. An empty selection or a lone plan announces neither.
        if (IsLog(lastType) && logs.size() == 1 && events == 1)
            Announce<ValueEvents::ShowLogEvent>(ValueEvents::ShowLog {logs.front()});
        else if (logs.size() >= 2 || events >= 2)
            Announce<ValueEvents::MultiselectedItemsEvent>(ValueEvents::MultiselectedItems {0, {}});
        // A single planned session is shown by the plan frames.
        if (!(lastType == PlanType && plans.size() == 1 && events == 1) && (plans.size() >= 2 || events >= 2))
            Announce<ValueEvents::MultiselectedItemsEvent>(ValueEvents::MultiselectedItems {0, {}});
        return;
    }
    // A selected period is announced as a multiselection even when it holds one log or nothing.
    Announce<ValueEvents::MultiselectedItemsEvent>(ValueEvents::MultiselectedItems {0, {}});
    // The range went out above with false; a period with plans and no log sends it again with
    // true. Two plans and a log keep the first.
    if (!plans.empty() && logs.empty())
        Announce<ValueEvents::SelectionTimeRangeEvent>(ValueEvents::SelectionTimeRange {range.from, range.to, true});
}

} // namespace Vaskel::Shell
