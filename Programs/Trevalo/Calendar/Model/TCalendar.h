#pragma once
// TCalendar: the controller behind the calendar. Keeps the filtered items,
// the selected ones, the athlete, team and activity filters and the selected
// time range; it is itself the value model of the items the views show.
// Everything reaches it as calendar events; it answers with events and by
// writing the filter models of CommonModels.
//
// Made and deleted by the calendar frame; the item list model is not owned
// and outlives it. Main thread only. Not copyable.
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Common/SWToolkit/ValueModel.h"
#include "Programs/Trevalo/Calendar/Model/CalendarEvents.h"

#include <memory>
#include <unordered_set>
#include <vector>

namespace Vaskel::Calendar {

class TCalendar : public ModelToolkit::IValueModel<CalendarContents>::Observer,
                  public ModelToolkit::TValueModel<CalendarContents> {
public:
    using ContentsModel = ModelToolkit::IValueModel<CalendarContents>;

    explicit TCalendar(ContentsModel* contentsModel);
    ~TCalendar() override;
    TCalendar(const TCalendar&) = delete;
    TCalendar& operator=(const TCalendar&) = delete;

    // Asks for the items of the current filters, then re-selects the
    // remembered range.
    void LoadContents();
    void ClearAthleteSelection();
    void ClearActivitySelection();

    // The items the views show, ordered by start time; read without a copy.
    const CalendarContents& Items() const { return m_items; }
    // The selected items, in selection order; each is also in the items.
    const CalendarContents& Selected() const { return m_selected; }

    void Notify(const ContentsModel::Event& event) override;

private:
    using SelectedSet = std::unordered_set<const CalendarItemAbs*>;

    void OnSetDay(const OnSetDayEvent& event);
    void OnItemSelected(const ItemSelectedEvent& event);
    void OnDateSelected(const DateSelectedEvent& event);
    void OnDateShiftSelect(const DateShiftSelectEvent& event);
    void OnGetTeams(const GetTeamsEvent& event);
    void OnSelectedAthletes(const SelectedAthletesEvent& event);
    void OnGetActivities(const GetActivitiesEvent& event);
    void OnSetSelectedActivities(const SetSelectedActivitiesEvent& event);
    void OnGetPrevSelectedActivities(const GetPrevSelectedActivitiesEvent& event);
    void OnGetSelectedAthletesAndTeams(const GetSelectedAthletesAndTeamsEvent& event);
    void OnResetAthleteSelection(const ResetAthleteSelectionEvent& event);
    void OnResetActivitySelection(const ResetActivitySelectionEvent& event);
    void OnGetSelectedCalendarItems(const GetSelectedCalendarItemsEvent& event);

    int IndexOf(int id, int type) const;
    void SendSelection(bool byItems, CalendarTime from, CalendarTime to);
    void Select(const std::shared_ptr<CalendarItemAbs>& item);
    void Deselect(const CalendarItemAbs* item);
    void ClearSelected();

    template <class E>
    using Proxy = SwToolkit::TValueEventObserverProxy<TCalendar, E>;

    Proxy<GetTeamsEvent> m_getTeams {this, &TCalendar::OnGetTeams};
    Proxy<SelectedAthletesEvent> m_selectedAthletes {this, &TCalendar::OnSelectedAthletes};
    Proxy<GetActivitiesEvent> m_getActivities {this, &TCalendar::OnGetActivities};
    Proxy<SetSelectedActivitiesEvent> m_setSelectedActivities {this, &TCalendar::OnSetSelectedActivities};
    Proxy<GetPrevSelectedActivitiesEvent> m_getPrevActivities {this, &TCalendar::OnGetPrevSelectedActivities};
    Proxy<GetSelectedAthletesAndTeamsEvent> m_getAthletesAndTeams {this,
                                                                   &TCalendar::OnGetSelectedAthletesAndTeams};
    Proxy<ResetAthleteSelectionEvent> m_resetAthletes {this, &TCalendar::OnResetAthleteSelection};
    Proxy<ResetActivitySelectionEvent> m_resetActivities {this, &TCalendar::OnResetActivitySelection};
    Proxy<GetSelectedCalendarItemsEvent> m_getSelectedItems {this, &TCalendar::OnGetSelectedCalendarItems};

    ContentsModel* m_contentsModel;
    CalendarContents m_items;
    CalendarContents m_selected;
    SelectedSet m_selectedSet;   // the members of m_selected, for lookups
    std::vector<int> m_athletes;
    std::vector<int> m_activities;
    std::vector<int> m_teams;
    CalendarTime m_rangeFrom = -1;
    CalendarTime m_rangeTo = -1;

    Proxy<OnSetDayEvent> m_onSetDay;
    Proxy<ItemSelectedEvent> m_itemSelected;
    Proxy<DateSelectedEvent> m_dateSelected;
    Proxy<DateShiftSelectEvent> m_dateShiftSelect;
};

} // namespace Vaskel::Calendar
