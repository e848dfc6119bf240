#pragma once
// The records of the calendar's process-wide events and the names they are
// published under. The calendar's parts never call one another for a
// selection or a filter: they publish these, and the controller answers.
// A record holding pointers is a request: observers write the answer
// through them before the publish returns; with no observer the requester's
// values stay. Times are calendar times (seconds, 64 bits), both ends of a
// range included. Main thread only.
#include "Common/SWToolkit/ValueEvent.h"
#include "Data/CalendarItems.h"

#include <memory>
#include <vector>

namespace Vaskel::Calendar {

using CalendarContents = CalendarItems;
using SearchByTeamContents = TeamItems;
using SearchByActivityContents = ActivityItems;

// One calendar item by its id and type, as a day cell attaches it to a node.
struct TreeItem {
    int ID = 0;
    int Type = 0;
};

// The filter for loading the items; an empty vector filters nothing.
struct CalendarContentsData {
    std::vector<int> Athletes;
    std::vector<int> Activities;
};
// The current selection. ByItems: changed by an item (From, To are 0);
// otherwise by a date range, -1 and -1 when there is none.
struct SendSelectedData {
    CalendarContents Items;
    bool ByItems = false;
    CalendarTime From = 0;
    CalendarTime To = 0;
};
enum search_type { search_teams = 0, search_activities = 1 };
struct DateShiftSelectData {
    CalendarTime From = 0;
    CalendarTime To = 0;
};
struct DateSelectedData {
    CalendarTime From = 0;
    CalendarTime To = 0;
    bool Add = false;
    bool Remove = false;
};
struct ItemSelectedData {
    const TreeItem* Item = nullptr;
    bool Add = false;
    bool Selected = false;
};
struct GetSelectedItemsData {
    CalendarContents* Items = nullptr;
};
struct TeamsAndAthletesData {
    std::vector<int>* Athletes = nullptr;
    std::vector<int>* Teams = nullptr;
};
struct SetSelectedData {
    std::vector<int> Athletes;
    std::vector<int> Teams;
};
struct SetActivitiesData {
    std::vector<int> Activities;
};
struct GetTeamsData {};
struct GetActivitiesData {};
struct PrevActivitiesData {};
struct ResetAthleteSelectionData {};
struct ResetActivitySelectionData {};
struct DblClickData {};
enum multi_mode { multi_none = 0, multi_range = 1, multi_toggle = 2 };

using GetCalendarContentsEvent = SwToolkit::TValueEvent<CalendarContentsData>;
using SendSelectedItemsEvent = SwToolkit::TValueEvent<SendSelectedData>;
using GetCalendarSearchItems = SwToolkit::TValueEvent<search_type>;
using DateShiftSelectEvent = SwToolkit::TValueEvent<DateShiftSelectData>;
using DateSelectedEvent = SwToolkit::TValueEvent<DateSelectedData>;
using ItemSelectedEvent = SwToolkit::TValueEvent<ItemSelectedData>;
using GetSelectedCalendarItemsEvent = SwToolkit::TValueEvent<GetSelectedItemsData>;
using GetSelectedAthletesAndTeamsEvent = SwToolkit::TValueEvent<TeamsAndAthletesData>;
using SelectedAthletesEvent = SwToolkit::TValueEvent<SetSelectedData>;
using SetSelectedActivitiesEvent = SwToolkit::TValueEvent<SetActivitiesData>;
using GetTeamsEvent = SwToolkit::TValueEvent<GetTeamsData>;
using GetActivitiesEvent = SwToolkit::TValueEvent<GetActivitiesData>;
using GetPrevSelectedActivitiesEvent = SwToolkit::TValueEvent<PrevActivitiesData>;
using ResetAthleteSelectionEvent = SwToolkit::TValueEvent<ResetAthleteSelectionData>;
using ResetActivitySelectionEvent = SwToolkit::TValueEvent<ResetActivitySelectionData>;
using CalendarDblClickEvent = SwToolkit::TValueEvent<DblClickData>;
using SetMultiselectEvent = SwToolkit::TValueEvent<multi_mode>;

// Publishes one record on its event's process-wide publisher.
template <class Event, class Record>
void PublishEvent(Record&& record)
{
    Event event(std::forward<Record>(record));
    Event::Publisher().Notify(event);
}

} // namespace Vaskel::Calendar

// The period a view has just started to show; ViewMode 0 day, 1 week,
// 2 month, 3 year.
struct OnSetDayData {
    Vaskel::Calendar::CalendarTime From = 0;
    Vaskel::Calendar::CalendarTime To = 0;
    char ViewMode = 0;
};
struct ClearSelectionsTag {};
struct SetDateTag {};
struct ChangeViewCountTag {};
struct SwitchCalendarToTreeTag {};
using OnSetDayEvent = Vaskel::SwToolkit::TValueEvent<OnSetDayData>;
// A date-time (days) the calendar frame shows.
using SetDateEvent = Vaskel::SwToolkit::TValueEvent<double, SetDateTag>;
// The number of periods a view shows (1 to 4).
using ChangeViewCountEvent = Vaskel::SwToolkit::TValueEvent<int, ChangeViewCountTag>;
// The calendar frame's tree button: show the training-data tree instead.
using SwitchCalendarToTreeEvent = Vaskel::SwToolkit::TValueEvent<bool, SwitchCalendarToTreeTag>;
// The day cell that starts a new item selection.
using ClearSelectionsEvent = Vaskel::SwToolkit::TValueEvent<const void*, ClearSelectionsTag>;
