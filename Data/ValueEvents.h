#pragma once
// The event records through which the program asks the data module about
// teams, activities, people's names and the community-service account, and
// through which the data module asks about and announces personal values.
// Each is published as a TValueEvent of the record (by value; the "out"
// fields are pointers or references into the publisher's variables).
#include "Common/SWToolkit/ValueEvent.h"

#include <string>
#include <vector>

namespace Vaskel::ValueEvents {

using SwToolkit::TValueEvent;

struct SaveTeam {
    std::string Name;
    bool* Success;   // out: a new team row was written
};
using SaveTeamEvent = TValueEvent<SaveTeam>;

struct TeamData {
    int ID;
    int ParentId;
    std::string Name;
};
struct GetTeams {
    std::vector<TeamData>* Teams;   // out: rows are appended
};
using GetTeamsEvent = TValueEvent<GetTeams>;

struct ActivityData {
    int ID;
    std::string Name;
};
struct GetActivities {
    bool* Answered;                         // out
    std::vector<ActivityData>* Activities;  // out: replaced as a whole
};
using GetActivitiesEvent = TValueEvent<GetActivities>;

struct CreateActivity {
    std::string Name;
    int CoachId;
};
using CreateActivityEvent = TValueEvent<CreateActivity>;

struct DeleteActivity {
    int ID;
};
using DeleteActivityEvent = TValueEvent<DeleteActivity>;

struct RenameActivityName {
    int ID;
    std::string Name;
};
using RenameActivityNameEvent = TValueEvent<RenameActivityName>;

// The activity of the log `LogId`, read from that log's row: -1 when the log
// or its activity is not stored (a deleted activity); Name is the log's name.
struct GetLogActivity {
    int* ActivityId;     // out
    std::string* Name;   // out
    int LogId = 0;
};
using GetLogActivityEvent = TValueEvent<GetLogActivity>;

struct GetUserNameA {
    int ID;
    std::string* Name;   // out: left as it is when the name is unknown
};
using GetUserNameEvent = TValueEvent<GetUserNameA>;

struct GetCoachDetails {
    int* ID;             // out
    std::string* Name;   // out
};
using GetCoachDetailsEvent = TValueEvent<GetCoachDetails>;

struct GetKvUserSettings {
    std::string* UserName;   // out
    std::string* Password;   // out
};
using GetKvUserSettingsEvent = TValueEvent<GetKvUserSettings>;

struct SetKvUserSettings {
    std::string UserName;
    std::string Password;
};
using SetKvUserSettingsEvent = TValueEvent<SetKvUserSettings>;

// The person settings dialog stored new units for the logged-in user (ID).
struct SaveUnits {
    int ID;
};
using SaveUnitsEvent = TValueEvent<SaveUnits>;

// The shown person changed (type 0 or 2 and its ID).
struct AthleteHolder {
    int Type;
    int ID;
};
using AthleteHolderEvent = TValueEvent<AthleteHolder>;

} // namespace Vaskel::ValueEvents
