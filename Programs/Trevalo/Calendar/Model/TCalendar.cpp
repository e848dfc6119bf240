/*
 * Holds the calendar's items and works out which of them are selected as events arrive. A new item
 * list comes in through Notify, is put in time order and is passed on as this object's own value.
 * Item, date and shift selections change m_selected and m_selectedSet together, then publish the
 * outcome through SendSelection. Filter events store id lists and set flags that tell whether a
 * filter is active; the athlete and activity ids go out with the next LoadContents.
 */
#include "Programs/Trevalo/Calendar/Model/TCalendar.h"

#include <algorithm>

namespace Vaskel::Calendar {

// The contents model must be alive until the destructor has run, since that unsubscribes from it.
TCalendar::TCalendar(ContentsModel* contentsModel)
    : m_contentsModel(contentsModel),
      m_onSetDay(this, &TCalendar::OnSetDay),
      m_itemSelected(this, &TCalendar::OnItemSelected),
      m_dateSelected(this, &TCalendar::OnDateSelected),
      m_dateShiftSelect(this, &TCalendar::OnDateShiftSelect)
{
    m_contentsModel->Subscribe(this);
}

TCalendar::~TCalendar()
{
    m_contentsModel->Unsubscribe(this);
}

// The order matters: the date selection searches m_items, so it must run after the new items have
// come in through Notify. Add is false, so selected items of the former list are dropped first.
void TCalendar::LoadContents()
{
    PublishEvent<GetCalendarContentsEvent>(CalendarContentsData {m_athletes, m_activities});
    // The main form has replaced the items before the publish returned, so
    // the remembered range is selected again among the new ones.
    PublishEvent<DateSelectedEvent>(DateSelectedData {m_rangeFrom, m_rangeTo, false, false});
}

void TCalendar::ClearAthleteSelection()
{
    m_athletes.clear();
    CommonModels::Instance().AthleteFilterModel.SetValue(false);
}

void TCalendar::ClearActivitySelection()
{
    m_activities.clear();
    CommonModels::Instance().ActivityFilterModel.SetValue(false);
}

// The selection is not touched here. Until it is rebuilt, m_selected may still hold items of the
// former list, which its shared pointers keep alive.
void TCalendar::Notify(const ContentsModel::Event&)
{
    m_items = m_contentsModel->GetValue();
    // The data module lists logs first and plans after them; the cells find
    // their items by binary search, so the list is kept in time order.
    const auto earlier = [](const auto& a, const auto& b) { return a->StartTime < b->StartTime; };
    // The stable sort leaves items with the same start time in the order they were delivered.
    if (!std::is_sorted(m_items.begin(), m_items.end(), earlier))
        std::stable_sort(m_items.begin(), m_items.end(), earlier);
    SetValue(m_items);
}

void TCalendar::OnSetDay(const OnSetDayEvent&)
{
    SetValue(m_items);
}

// With Add false the former selection goes first, so a null or unlisted item then leaves nothing
// selected, and that empty selection is still sent.
void TCalendar::OnItemSelected(const ItemSelectedEvent& event)
{
    const ItemSelectedData& data = event.Value();
    if (!data.Add)
        ClearSelected();
    // The event's item may be a different object from the listed one, so it is matched by id and
    // type, and the listed object is what gets selected. The set compares addresses and would miss
    // a copy.
    const int index = data.Item == nullptr ? -1 : IndexOf(data.Item->ID, data.Item->Type);
    if (index >= 0) {
        const auto& item = m_items[static_cast<std::size_t>(index)];
        const bool present = m_selectedSet.contains(item.get());
        if (!present && data.Selected)
            Select(item);
        else if (present && !data.Selected)
            Deselect(item.get());
    }
    SendSelection(true, 0, 0);
}

void TCalendar::OnDateSelected(const DateSelectedEvent& event)
{
    const DateSelectedData& data = event.Value();
    if (!data.Add) {
        ClearSelected();
        m_rangeFrom = -1;
        m_rangeTo = -1;
    }
    // A negative bound means that none is set yet, so the first selection supplies both ends.
    if (m_rangeFrom < 0 || data.From < m_rangeFrom)
        m_rangeFrom = data.From;
    if (m_rangeTo < 0 || data.To > m_rangeTo)
        m_rangeTo = data.To;

    // Items to remove leave the set at once but are collected here, so that m_selected is filtered
    // in one pass instead of once per item.
    SelectedSet leaving;
    for (const auto& item : m_items) {
        if (item->StartTime < data.From || item->StartTime > data.To)
            continue;
        if (data.Remove) {
            if (m_selectedSet.erase(item.get()) != 0)
                leaving.insert(item.get());
        } else if (!m_selectedSet.contains(item.get())) {
            Select(item);
        }
    }
    if (!leaving.empty())
        std::erase_if(m_selected, [&leaving](const auto& item) { return leaving.contains(item.get()); });
    // Sends the widened range, not just the span of this event.
    SendSelection(false, m_rangeFrom, m_rangeTo);
}

// Replaces the remembered range instead of widening it, so a later LoadContents selects exactly
// this span again.
void TCalendar::OnDateShiftSelect(const DateShiftSelectEvent& event)
{
    const DateShiftSelectData& data = event.Value();
    ClearSelected();
    m_rangeFrom = data.From;
    m_rangeTo = data.To;
    for (const auto& item : m_items)
        if (item->StartTime >= data.From && item->StartTime <= data.To && !m_selectedSet.contains(item.get()))
            Select(item);
    SendSelection(false, data.From, data.To);
}

void TCalendar::OnGetTeams(const GetTeamsEvent&)
{
    PublishEvent<GetCalendarSearchItems>(search_teams);
}

void TCalendar::OnGetActivities(const GetActivitiesEvent&)
{
    PublishEvent<GetCalendarSearchItems>(search_activities);
}

// Requests no items itself. The ids are stored before the flag is set, so an observer of the flag
// that asks for them gets the new ones. The teams are not part of the contents request; they are
// kept for OnGetSelectedAthletesAndTeams.
void TCalendar::OnSelectedAthletes(const SelectedAthletesEvent& event)
{
    m_athletes = event.Value().Athletes;
    m_teams = event.Value().Teams;
    CommonModels::Instance().AthleteFilterModel.SetValue(!m_athletes.empty());
}

void TCalendar::OnSetSelectedActivities(const SetSelectedActivitiesEvent& event)
{
    m_activities = event.Value().Activities;
    CommonModels::Instance().ActivityFilterModel.SetValue(!m_activities.empty());
}

void TCalendar::OnGetPrevSelectedActivities(const GetPrevSelectedActivitiesEvent&)
{
    CommonModels::Instance().SelectedActivityIdsModel.SetValue(m_activities);
}

// The caller supplies the destination lists and may leave either pointer null to skip that list.
void TCalendar::OnGetSelectedAthletesAndTeams(const GetSelectedAthletesAndTeamsEvent& event)
{
    const TeamsAndAthletesData& data = event.Value();
    if (data.Athletes != nullptr)
        *data.Athletes = m_athletes;
    if (data.Teams != nullptr)
        *data.Teams = m_teams;
}

// Empties no filter: it only brings the flag back in line with the stored ids, true for three
// athletes and false for none.
void TCalendar::OnResetAthleteSelection(const ResetAthleteSelectionEvent&)
{
    CommonModels::Instance().AthleteFilterModel.SetValue(!m_athletes.empty());
}

void TCalendar::OnResetActivitySelection(const ResetActivitySelectionEvent&)
{
    CommonModels::Instance().ActivityFilterModel.SetValue(!m_activities.empty());
}

void TCalendar::OnGetSelectedCalendarItems(const GetSelectedCalendarItemsEvent& event)
{
    if (event.Value().Items != nullptr)
        *event.Value().Items = m_selected;
}

// Returns the first match, or -1 when the item is not listed.
int TCalendar::IndexOf(int id, int type) const
{
    const auto found = std::find_if(m_items.begin(), m_items.end(),
                                    [id, type](const auto& item) { return item->ID == id && item->Type == type; });
    return found == m_items.end() ? -1 : static_cast<int>(found - m_items.begin());
}

// OnItemSelected passes zeros for from and to, so the times carry a range only when byItems is
// false.
void TCalendar::SendSelection(bool byItems, CalendarTime from, CalendarTime to)
{
    PublishEvent<SendSelectedItemsEvent>(SendSelectedData {m_selected, byItems, from, to});
}

// Callers check the set first, because the vector would take a duplicate. The set's bare pointers
// stay valid because m_selected shares ownership of the same items.
void TCalendar::Select(const std::shared_ptr<CalendarItemAbs>& item)
{
    m_selected.push_back(item);
    m_selectedSet.insert(item.get());
}

void TCalendar::Deselect(const CalendarItemAbs* item)
{
    m_selectedSet.erase(item);
    std::erase_if(m_selected, [item](const auto& selected) { return selected.get() == item; });
}

void TCalendar::ClearSelected()
{
    m_selected.clear();
    m_selectedSet.clear();
}

} // namespace Vaskel::Calendar
