#pragma once
// What the data module exchanges with the team monitor's link: the athletes
// or coaches it gathers for the monitor's exchange files, and the Item row of
// a log the monitor recorded. The records' memory images are written into
// the exchange files by the monitor link, so their layout must not change.
#include "MonitorLink/Files/MonitorRecords.h"

#include "Common/SWToolkit/TDateTime.h"
#include "Common/SWToolkit/ValueEvent.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vaskel::Monitor {

// Copies the text into a name field, cut to 511 bytes, always terminated.
void CopyName(char (&field)[512], const std::string& text);

} // namespace Vaskel::Monitor

namespace Vaskel::ValueEvents {

using SwToolkit::TValueEvent;

struct MonitorAthleteFileData {
    std::vector<Monitor::MonitorAthleteData> Athletes;
    std::string Folder;   // the program's folder, with a trailing separator
    int CoachId;
    std::string CoachName;
};
using SendMonitorAthleteFileDataEvent = TValueEvent<MonitorAthleteFileData>;

struct MonitorCoachFileData {
    std::vector<Monitor::ManagerCoachData> Coaches;
    std::string Folder;
};
using SendMonitorCoachFileDataEvent = TValueEvent<MonitorCoachFileData>;

// Mode 0 coaches; 1 athletes of ID; 2 athletes of the current user (else
// coaches); 3 users (for ID); 4 users (for the current user, else coaches).
struct CreateMonitorFileData {
    std::uint8_t Mode;
    int ID;
};
using CreateMonitorFileDataEvent = TValueEvent<CreateMonitorFileData>;

// Makes the Item row of a recorded log for its owner, under an ID given as
// every new log's is (its file name free, named by no standing note);
// *NewId receives the ID, or -1 when the owner is not a user of the database.
struct InsertMonitorLogData {
    int* NewId;
    int OwnerId;
    int Type;
    int ParentId;
    std::string Name;
    SwToolkit::TDateTime Date;
};
using InsertMonitorLogEvent = TValueEvent<InsertMonitorLogData>;

} // namespace Vaskel::ValueEvents
