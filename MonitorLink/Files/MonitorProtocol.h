#pragma once
// The words the diary and the team monitor speak through window messages:
// the registered message names (the names, not their numbers, are the
// contract), the kinds of copied-data records, and which of them each
// edition of the diary understands. The diary's edition reaches the monitor
// as "IsCorvane" of the manager athletes file.
#include <cstddef>
#include <cstdint>

namespace Vaskel::Monitor {

// Window classes: the diary's hidden receiver and the monitor's handler. A
// message to the "broadcast" goes to every window of the handler's class.
inline constexpr const char* ManagerReceiverClass = "TTrainingWinMessageReceiver";
inline constexpr const char* MonitorHandlerClass = "MonitorMessageHandler";

// Registered message names.
inline constexpr const char* MonitorIsRunningTeam = "MonitorIsRunning1235";
inline constexpr const char* MonitorIsRunningTraining = "MonitorIsRunningTraining222";
inline constexpr const char* ManagerReady = "ManagerReady987";
inline constexpr const char* MonitorAthleteAdded = "MonitorAthleteAdded125123";
inline constexpr const char* ClosingManager = "ClosingManager666";
inline constexpr const char* SendCoachesToMonitor = "SendCoachesToMonitor880";
inline constexpr const char* GetManagerUserData = "Get_Manager_User_Data_222225";
inline constexpr const char* GetManagerLoggedCoach = "GetManagerLoggedCoach1234";
inline constexpr const char* GetManagerLoggedUser = "GetManagerLoggedUser80876";
inline constexpr const char* CreateManagerAthlete = "CreateManagerAthlete29";

// What each program registers, in its order.
inline constexpr const char* ManagerMessageNames[] = {
    SendCoachesToMonitor, GetManagerUserData, GetManagerLoggedCoach, GetManagerLoggedUser, ManagerReady,
    ClosingManager,       MonitorIsRunningTeam, MonitorIsRunningTraining, MonitorAthleteAdded};
inline constexpr const char* MonitorMessageNames[] = {CreateManagerAthlete, MonitorIsRunningTeam,
                                                      MonitorIsRunningTraining, MonitorAthleteAdded};

// The running message's lParam.
inline constexpr std::int64_t MonitorStarted = 1;
inline constexpr std::int64_t MonitorClosed = 0;

// Copied-data records.
inline constexpr std::size_t LogTransferPathSize = 500;   // path, zero byte, meaningless rest
inline constexpr std::size_t LogTransferPathMax = 499;
inline constexpr std::size_t AthleteRecordSize = 168;
inline constexpr std::uint64_t CoachesFileKind = 0;       // the coaches file's path, 512 bytes
inline constexpr std::size_t CoachesFilePathSize = 512;

struct MonitorEdition {
    const char* runningMessage;
    std::uint64_t logTransferKind;   // LogTransferPath
    std::uint64_t athleteKind;       // AthleteCopyRecord
};

inline constexpr MonitorEdition TeamEdition{MonitorIsRunningTeam, 3, 7};          // Corvane
inline constexpr MonitorEdition TrainingEdition{MonitorIsRunningTraining, 2, 8};  // Trevalo

inline constexpr const MonitorEdition& EditionOf(bool isTeam)
{
    return isTeam ? TeamEdition : TrainingEdition;
}

} // namespace Vaskel::Monitor
