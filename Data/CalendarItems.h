#pragma once
// The calendar's entries and pick lists as the data module builds them, and
// the calendar's shared models through which it hands them over. The
// calendar frames observe the models and redraw from them.
//
// Calendar times are seconds since 1970-01-01 UTC in 64 bits, so dates after
// 2038 keep their place. Main thread only.
#include "Common/OS/Singleton.h"
#include "Common/SWToolkit/TDateTime.h"
#include "Common/SWToolkit/ValueEvent.h"
#include "Common/SWToolkit/ValueModel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vaskel::Calendar {

using CalendarTime = std::int64_t;

// What an entry hands out about itself: texts and integers by index.
class ICalendarItemReceiver {
public:
    virtual ~ICalendarItemReceiver() = default;
    virtual void SetText(int index, const char* text) = 0;
    virtual void SetInteger(int index, int value) = 0;
};

// One calendar entry. The calendar's delete command reads Type and ID.
class CalendarItemAbs {
public:
    CalendarItemAbs(CalendarTime startTime, CalendarTime endTime, int type, int id, int athleteId)
        : StartTime(startTime), EndTime(endTime), Type(type), ID(id), AthleteID(athleteId) {}
    virtual ~CalendarItemAbs() = default;
    virtual void Describe(ICalendarItemReceiver& receiver) const = 0;

    CalendarTime StartTime;
    CalendarTime EndTime;
    int Type;
    int ID;
    int AthleteID;
};

// A recorded log or a scheduled plan (type 9). Describes text 0 = name,
// text 1 = athlete name, integer 0 = kind code, integer 1 = shown type.
class TCalendarItem : public CalendarItemAbs {
public:
    TCalendarItem(std::string name, std::string athleteName, CalendarTime startTime, CalendarTime endTime, int type,
                  int id, int shownType, int kindCode, int athleteId)
        : CalendarItemAbs(startTime, endTime, type, id, athleteId), Name(std::move(name)),
          AthleteName(std::move(athleteName)), KindCode(kindCode), ShownType(shownType) {}

    void Describe(ICalendarItemReceiver& receiver) const override
    {
        receiver.SetText(0, Name.c_str());
        receiver.SetText(1, AthleteName.c_str());
        receiver.SetInteger(0, KindCode);
        receiver.SetInteger(1, ShownType);
    }

    std::string Name;
    std::string AthleteName;
    int KindCode;
    int ShownType;
};

struct ActivityItem {
    ActivityItem(std::string name, int id) : Name(std::move(name)), ID(id) {}
    std::string Name;
    int ID;
};

struct TeamAthlete {
    TeamAthlete(std::string name, int id, int parentId, int type)
        : Name(std::move(name)), ID(id), ParentID(parentId), Type(type) {}
    std::string Name;
    int ID;
    int ParentID;
    int Type;
};

struct TeamItem {
    TeamItem(std::string name, int id, int type, std::vector<std::shared_ptr<TeamAthlete>> athletes)
        : ID(id), Type(type), Name(std::move(name)), Athletes(std::move(athletes)) {}
    int ID;
    int Type;
    std::string Name;
    std::vector<std::shared_ptr<TeamAthlete>> Athletes;
};

using CalendarItems = std::vector<std::shared_ptr<CalendarItemAbs>>;
using TeamItems = std::vector<std::shared_ptr<TeamItem>>;
using ActivityItems = std::vector<std::shared_ptr<ActivityItem>>;

// What a calendar popup is about: Kind 0 or 4 the general menu, 1 the day
// menu for Date, 2 or 3 the item menu for Items. FromActions: the actions
// button asked rather than a right click.
struct PopupData {
    PopupData(unsigned char kind = 0, CalendarItems items = {}, CalendarTime date = 0, bool fromActions = false)
        : Items(std::move(items)), Kind(kind), Date(date), FromActions(fromActions) {}
    CalendarItems Items;
    unsigned char Kind;
    CalendarTime Date;
    bool FromActions;
};

// The calendar's shared models (TSingleton<CommonModels>::Instance()). Each
// SetValue notifies the observers, also when the list did not change.
class CommonModels : public SwToolkit::TSingleton<CommonModels> {
public:
    ModelToolkit::TValueModel<CalendarItems> CalendarItemModel;
    ModelToolkit::TValueModel<TeamItems> TeamModel;
    ModelToolkit::TValueModel<ActivityItems> ActivityModel;
    // Written by the calendar controller: whether an athlete or an activity
    // filter is set, and the activity ids the activity dialog starts from.
    ModelToolkit::TValueModel<bool> AthleteFilterModel;
    ModelToolkit::TValueModel<bool> ActivityFilterModel;
    ModelToolkit::TValueModel<std::vector<int>> SelectedActivityIdsModel;
    // Written by the selection holder; the training calendar opens the menu.
    ModelToolkit::TValueModel<PopupData> PopupModel;
    // Written by the view strategies: the captions of the one-to-four
    // periods choices ("One Week" ... "Four Weeks") and the periods shown
    // less one (0 to 3); the main menu follows both.
    ModelToolkit::TValueModel<std::string> ViewCountCaptions[4];
    ModelToolkit::TValueModel<int> ViewCountModel;

private:
    friend class SwToolkit::TSingleton<CommonModels>;
    CommonModels() = default;
};

// The calendar time of a local date and time (days since 1899-12-30, the
// time of day as the fraction); milliseconds are dropped. Each time takes
// the daylight-saving state it has itself, so that the day of a change
// keeps its local times on both sides of the change. A local time that the
// change skips moves forward by the length of the gap.
CalendarTime DateTimeToTimeT(SwToolkit::TDateTime value);

// The local date and time of a calendar time, in whole seconds. The way back
// of DateTimeToTimeT: each time is shown with the daylight-saving state in
// force at that moment.
SwToolkit::TDateTime TimeTToDateTime(CalendarTime time);

} // namespace Vaskel::Calendar

namespace Vaskel::ValueEvents {

// Something the calendar shows changed: the data module rebuilds the
// calendar items with the filter it used last. Carries nothing.
struct LoadCalendarContent {};
using LoadCalendarContentEvent = SwToolkit::TValueEvent<LoadCalendarContent>;

} // namespace Vaskel::ValueEvents
