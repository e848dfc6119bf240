#pragma once
// The events through which the team monitor's managers and windows meet:
// each record travels in a TValueEvent through the process-wide publisher
// of its type, and <Name>Event names that event type. A pointer in a record
// is valid only while the notification runs. Answer slots (IsBeltFoundData,
// RenameFileData) are written by an observer during the
// notification and read by the publisher afterwards.
//
// All are published on the user-interface thread, except the receiver's
// OrbConnectionData and OrbConfigData (its functor thread).
#include "Programs/Monitor/MonitorRecords.h"
#include "SDK/Sorvik/OrbConnectionData.h"

#include "Common/SWToolkit/ValueEvent.h"

#include <cstdint>
#include <string>

namespace Vaskel::Monitor {

class DataWindow;
struct TreeListData;

template <class X>
using Event = SwToolkit::TValueEvent<X>;

// Publishes the record to the observers of its event, synchronously.
template <class X>
void PublishEvent(const X& record)
{
    Event<X> event(record);
    Event<X>::Publisher().Notify(event);
}

// ---- session and session files
struct StartSessionData {};
using StartSessionEvent = Event<StartSessionData>;
struct SessionPausedData { bool Paused; };
using SessionPausedEvent = Event<SessionPausedData>;
struct StopSessionData {};
using StopSessionEvent = Event<StopSessionData>;
struct SetLapData {
    const char* Text;      // at most 511 characters
    std::int32_t Color;    // 0x00BBGGRR
};
using SetLapEvent = Event<SetLapData>;
struct OnCloseData {};
using SaveSessionOnCloseEvent = Event<OnCloseData>;
struct ShowSaveSessionData {};
using ShowSaveSessionWindowEvent = Event<ShowSaveSessionData>;
struct OpenSessionFileData { const char* Path; };
using OpenSessionFileEvent = Event<OpenSessionFileData>;
// How a save ended, answered into SaveSessionFileData::Result: the window
// closes only on Saved; on NotHandedOver the session and its files stay and
// the same save may be published again to retry the hand-over, or the
// session kept (KeepSessionData) for a hand-over from its file later.
// NotLinked: saved, but no diary to hand the logs to.
enum class SaveSessionResult { Saved, NameRefused, NotWritten, NotHandedOver, NotLinked };
struct SaveSessionFileData {
    const char* Name;                       // as typed, no folder or extension
    SaveSessionResult* Result = nullptr;    // answer, when given
};
using SaveSessionFileEvent = Event<SaveSessionFileData>;
struct DiscardData { int* Deleted = nullptr; };   // answer: recordings deleted
using DiscardSessionEvent = Event<DiscardData>;
// Ends a saved session that the diary did not take whole; its files stay.
struct KeepSessionData {};
using KeepSessionEvent = Event<KeepSessionData>;
// Hands the logs of a saved session file to the diary again.
struct HandOverSessionData {
    const std::string* Path;                // the session file
    SaveSessionResult* Result = nullptr;    // answer, when given
};
using HandOverSessionFileEvent = Event<HandOverSessionData>;
struct DeleteSessionData { const std::string* Path; };
using DeleteSessionFileEvent = Event<DeleteSessionData>;
struct RenameFileData {
    std::string NewPath;
    std::string OldPath;
    int* Result;           // answer: 0 on success
};
using RenameSessionFileEvent = Event<RenameFileData>;
struct ListSessionFilesData {};
using ListSessionFilesEvent = Event<ListSessionFilesData>;
struct SelectLogData {
    int AthleteId;
    bool Selected;
};
using SelectLogToPrintEvent = Event<SelectLogData>;
struct AthleteLapsData {
    int AthleteId;
    bool LapsVisible;
};
using AthleteLapsVisibleEvent = Event<AthleteLapsData>;
struct OpenChartData {};
using OpenSessionChartEvent = Event<OpenChartData>;
struct ProgressBarData { bool Show; };
using ProgressBarEvent = Event<ProgressBarData>;

// ---- athletes
struct AthleteChangedData { int AthleteId; };   // 0: no athlete
using AthleteChangedEvent = Event<AthleteChangedData>;
struct ShowAthleteEdit { int BeltId; };          // 0: none
using ShowAthleteEditEvent = Event<ShowAthleteEdit>;
struct CreateMonitorAthleteData {};
using CreateMonitorAthleteEvent = Event<CreateMonitorAthleteData>;
struct SaveAthleteChangesData {};
using SaveAthleteChangesEvent = Event<SaveAthleteChangesData>;
struct SaveAthleteData { const AthleteData* Athlete; };
using SaveAthleteToFileEvent = Event<SaveAthleteData>;
struct AddNewAthleteData { AthleteData Athlete; };
using AddNewAthleteEvent = Event<AddNewAthleteData>;
struct UpdateAthleteData { const AthleteData* Athlete; };
using UpdateAthleteEvent = Event<UpdateAthleteData>;
struct DeleteAthleteData { int AthleteId; };
using DeleteAthleteEvent = Event<DeleteAthleteData>;
// The diary no longer has the athlete (the monitor's id): the monitor drops
// it from its lists as it does an athlete of its own that is deleted.
struct AthleteLeftDiaryData { int AthleteId; };
using AthleteLeftDiaryEvent = Event<AthleteLeftDiaryData>;
struct AthleteVisibleData {
    int AthleteId;
    bool Visible;
};
using AthleteVisibleEvent = Event<AthleteVisibleData>;
struct SetMonitoringOnlyData {
    int AthleteId;
    bool MonitoringOnly;
};
using SetMonitoringOnlyStatusEvent = Event<SetMonitoringOnlyData>;
struct SendAthleteToManagerData {};
using SendAthleteToManagerEvent = Event<SendAthleteToManagerData>;
struct SetAthleteToManagerData {
    int AthleteId;
    int ManagerItemId;   // the athlete's new id in the diary
};
using SetAthleteToManagerEvent = Event<SetAthleteToManagerData>;
struct resetAthleteHrModelData { bool Flag; };   // always true, not read
using ResetAthleteHrModelEvent = Event<resetAthleteHrModelData>;
struct LoadManagerData { const char* Path; };
using LoadManagerDataEvent = Event<LoadManagerData>;
struct UpdateOverData {};
using UpdateOverValueEvent = Event<UpdateOverData>;

// ---- belts
struct IsBeltFoundData {
    int BeltId;
    bool* Found;   // answer
};
using IsBeltFoundEvent = Event<IsBeltFoundData>;
struct IsBeltPairedData { int BeltId; };
using IsBeltPairedEvent = Event<IsBeltPairedData>;
struct BeltNotLinkedData { int BeltId; };
using BeltNotLinkedEvent = Event<BeltNotLinkedData>;
struct BeltLinkedData { int BeltId; };
using BeltLinkedEvent = Event<BeltLinkedData>;
struct BeltNotActiveData { int BeltId; };
using BeltNotActiveEvent = Event<BeltNotActiveData>;
struct UpdateAthleteBeltData {
    int AthleteId;
    int BeltId;
};
using UpdateAthleteBeltEvent = Event<UpdateAthleteBeltData>;
struct UpdateAthleteBeltModelData {
    int AthleteId;
    int BeltId;
};
using UpdateAthleteBeltModelEvent = Event<UpdateAthleteBeltModelData>;
struct ShowBeltToAthleteData { int BeltId; };
using ShowBeltToAthleteEvent = Event<ShowBeltToAthleteData>;
struct ShowAssignWindow { int BeltId; };
using ShowAssignBeltsWindowEvent = Event<ShowAssignWindow>;
struct PairBeltData {};
using PairBeltToAthleteEvent = Event<PairBeltData>;
struct CloseAssignBeltWindowData { int BeltId; };
using CloseAssignBeltWindowEvent = Event<CloseAssignBeltWindowData>;
struct SetBeltWindowSizeData { int Height; };
using SetBeltWindowSizeEvent = Event<SetBeltWindowSizeData>;

// ---- grid and monitoring windows
struct CreateNewWindowData { DataWindow* Window; };
using CreateNewDataWindowEvent = Event<CreateNewWindowData>;
struct removeData { DataWindow* Window; };
using RemoveWinFromGridEvent = Event<removeData>;
struct ClearGridData {};
using ClearGridEvent = Event<ClearGridData>;
struct SizeData {
    int Rows;
    int Columns;
};
using SetMinGridSizeEvent = Event<SizeData>;
struct ResizeData {
    int Height;
    int Width;
};
using GridResizeEvent = Event<ResizeData>;
struct FrameData {
    DataWindow* Window;
    int X;
    int Y;
};
using frameMovedEvent = Event<FrameData>;
struct SetFontSizeData { int Width; };   // the cell width less 4
using SetMonitoringFontSizeEvent = Event<SetFontSizeData>;
struct RemoveAllMonitoredData {};
using RemoveAllMonitoredAthletesEvent = Event<RemoveAllMonitoredData>;
struct ShowRealTimeData { int AthleteId; };   // 0 or less: all athletes
using ShowRealTimeChartEvent = Event<ShowRealTimeData>;
struct TLData {
    TreeListData* Row;   // list kind 0: paired athletes, -1: belts
    bool Remove;
};
using TreeListDataEvent = Event<TLData*>;
struct ShowErrorMsgData { std::string Message; };
using ShowErrorMessageEvent = Event<ShowErrorMsgData>;

// ---- receiver (published on the receiver's functor thread)
using Sorvik::OrbConfigData;
using Sorvik::OrbConnectionData;
using OrbConnectionEvent = Event<OrbConnectionData>;
using OrbConfigEvent = Event<OrbConfigData>;

} // namespace Vaskel::Monitor

namespace Vaskel::BuilderToolkit {

// Commit groups of the dialogs; the record is the user interface's
// CommitData (Common/Ui/CommitData.h).
inline constexpr int AthleteEditCommitGroup = 28;
inline constexpr int HrSettingsCommitGroup = 57;
inline constexpr int MarksEditorCommitGroup = 85;
inline constexpr int AthleteSenderCommitGroup = 94;

} // namespace Vaskel::BuilderToolkit
