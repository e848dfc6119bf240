#pragma once
// The requests that reach the training-data tree from other parts of the
// program (import or export, delete, look an item up) and the events its
// commands publish for the main form, the log views and the editors. Each is
// published as a TValueEvent of the record by value, synchronously on the
// main thread; "out" fields point into the publisher's variables.
#include "Common/SWToolkit/ValueEvent.h"
#include "Programs/Trevalo/Common/MainFormEvents.h"

#include <string>
#include <vector>

namespace Vaskel::ValueEvents {

// 0 import into the focused item, 1 export the selection as a package,
// 2 export the selected logs as text log files; other values do nothing.
struct ShowImportExport {
    int Command;
};
using ShowImportExportEvent = TValueEvent<ShowImportExport>;

// Deletes the tree's selection; Confirmed skips the question (not for the user).
struct DeleteItem {
    bool Confirmed;
};
using DeleteItemEvent = TValueEvent<DeleteItem>;

// The tree's item with the ID; *Found is false when no node has it.
struct GetSelectedItemsByIdFromTree {
    int ID;
    SelectedTreeItem* Item;   // out
    bool* Found;              // out
};
using GetSelectedItemsByIdFromTreeEvent = TValueEvent<GetSelectedItemsByIdFromTree>;

struct ShowTimeLine {
    bool Show;
};
using ShowTimeLineEvent = TValueEvent<ShowTimeLine>;

// A plan (ShowPlan) or training program (ShowProgram) was selected: its
// editor comes forward.
struct ShowPlan {
    int ItemId;
    bool Show;
};
using ShowPlanEvent = TValueEvent<ShowPlan>;
struct ShowProgram {
    int ItemId;
    bool Show;
};
using ShowProgramEvent = TValueEvent<ShowProgram>;

// "Edit" of the tree's menus: the shown person or plan is edited by its own
// view (the log's: EditLog).
struct EditCoachAthlete {};
using EditCoachAthleteEvent = TValueEvent<EditCoachAthlete>;
struct EditTrainingPlan {};
using EditTrainingPlanEvent = TValueEvent<EditTrainingPlan>;

// The main form's Team management command for the selected athlete.
struct ShowTeamManagement {};
using ShowTeamManagementEvent = TValueEvent<ShowTeamManagement>;

// The main form opens the hand-entered log dialog for the item's person.
struct ShowCreateLogForm {
    int ParentId;
};
using ShowCreateLogFormEvent = TValueEvent<ShowCreateLogForm>;

struct ShowCreateTeamForm {};
using ShowCreateTeamFormEvent = TValueEvent<ShowCreateTeamForm>;

// Place a plan (IsPlan) or a training program on the calendar. TargetKind:
// 0 the team and athlete may be chosen, 1 only the athlete, 2 neither.
struct SendToCalendar {
    bool IsPlan;
    int ItemId;
    std::string Name;
    int TargetKind;
};
using SendToCalendarEvent = TValueEvent<SendToCalendar>;

// Publishes a record through its event's process-wide publisher.
template <class Event, class Record>
void Publish(Record record)
{
    Event event(std::move(record));
    Event::Instance();
    Event::Publisher().Notify(event);
}

} // namespace Vaskel::ValueEvents
