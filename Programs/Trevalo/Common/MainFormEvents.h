#pragma once
// The event records through which other parts of the program reach the main
// form (show the login again, switch the left column between tree and
// calendar, hide the window, put a progress text in the status bar) and
// through which the main form asks the data tree about its selection and
// tells everyone which view the left column shows. Each is published as a
// TValueEvent of the record by value; "out" fields point into the
// publisher's variables.
#include "Common/SWToolkit/ValueEvent.h"

#include <vector>

namespace Vaskel::ValueEvents {

using SwToolkit::TValueEvent;

// The left column shows the calendar (true) or the data tree (false).
// calendarMode: 0 day, 1 week, 2 month, 3 year, -1 when the sender is not a
// calendar view; fromMainForm: the main form or the navigator sent it.
struct ChangeMainMenuVisibility {
    bool calendarShown;
    int calendarMode;
    bool fromMainForm;
};
using ChangeMainMenuVisibilityEvent = TValueEvent<ChangeMainMenuVisibility>;

// One selected node of the data tree.
struct SelectedTreeItem {
    int ID;
    int ParentId;
    int Type;   // Item type code
};
// The data tree appends its selected items, in selection order.
struct GetSelectedItemsFromTree {
    std::vector<SelectedTreeItem>* Items;   // out
};
using GetSelectedItemsFromTreeEvent = TValueEvent<GetSelectedItemsFromTree>;

// The navigator's selected item changed.
struct OnItemChange {
    int Type;
    int OwnerId;   // the athlete or user the item belongs to, -1 when none
    int ID;
};
using OnItemChangeEvent = TValueEvent<OnItemChange>;

// 1 shows the data tree, any other value the calendar.
struct SwitchTreeCalendar {
    int Value;
};
using SwitchTreeCalendarEvent = TValueEvent<SwitchTreeCalendar>;

// Log in again (the logged-in user was deleted).
struct ShowLogin {};
using ShowLoginEvent = TValueEvent<ShowLogin>;

struct HideMainForm {
    bool Hide;   // false shows the main form
};
using HideMainFormEvent = TValueEvent<HideMainForm>;

// The navigator's edit command: the log details edit the shown log.
struct EditLog {};
using EditLogEvent = TValueEvent<EditLog>;

struct SplitNotPossisble {};
using SplitNotPossisbleEvent = TValueEvent<SplitNotPossisble>;

struct ShowProgressMessage {
    int Kind;      // 1: looking for a device
    int Percent;   // 0: none
    bool Visible;
};
using ShowProgressMessageEvent = TValueEvent<ShowProgressMessage>;

} // namespace Vaskel::ValueEvents
