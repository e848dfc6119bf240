#pragma once
// SessionManagerImp: the state of the recording session. It counts the
// recorded seconds and the seconds since the last lap on every tick while
// recording and not paused, marks laps, gives every shown athlete a
// collector (one ".vml" log each, in the sessions folder), saves one log per
// tick in a cycle from the 240th recorded second on, and ends (ClearSession)
// or discards a stopped session. It changes state only in reaction to
// events and ticks; windows read its models.
//
// Its surroundings (athlete lookup, sessions folder, belts, clock) are
// handed in, so it also runs without the program. User-interface thread
// only; not copyable.
#include "Programs/Monitor/SessionManager/SessionEvents.h"
#include "Programs/Monitor/SessionManager/AthleteDataCollector.h"
#include "Programs/Monitor/SessionManager/RecordedTime.h"
#include "Programs/Monitor/SessionManager/SaveRound.h"
#include "Programs/Monitor/MessageHandler/MonitorMessageHandler.h"
#include "MonitorLink/Files/AthleteLog.h"

#include "Common/SWToolkit/TextModel.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vaskel::Monitor {

class SessionManagerImp final : public ModelToolkit::IValueModel<unsigned int>::Observer {
    template <class E>
    using Proxy = SwToolkit::TValueEventObserverProxy<SessionManagerImp, E>;

public:
    using LogList = std::vector<std::shared_ptr<AthleteLog>>;

    // The diary at the other end of a hand-over.
    struct Diary {
        std::function<bool()> Linked;          // a diary window to answer is known
        std::function<bool()> IsTeamEdition;   // "IsCorvane" of the manager file
        std::function<int()> CoachId;
        // The diary's answer; nothing when it was not sent or not answered.
        std::function<std::optional<long long>(const ManagerMessage&)> Send;

        // The program's: the application manager and the message handler.
        static Diary Program();
    };
    struct Surroundings {
        std::function<bool(int athleteId, AthleteData& athlete)> FindAthlete;
        std::function<std::string()> SessionFolder;
        std::function<SwToolkit::time_type()> LocalNow;   // to the second
        BeltSource Belts;
        ModelToolkit::IValueModel<unsigned int>* Tick;    // not owned; outlives the manager
        Diary Manager = Diary::Program();
        SaveRound::StepHook SaveStep = {};   // tests cut a save short here
    };
    // The program's: the application manager, the belt manager, HrMonTick.
    static Surroundings Program();

    explicit SessionManagerImp(Surroundings surroundings = Program());
    ~SessionManagerImp();
    SessionManagerImp(const SessionManagerImp&) = delete;
    SessionManagerImp& operator=(const SessionManagerImp&) = delete;

    ModelToolkit::IValueModel<int>& SessionTimeModel() { return m_sessionTime; }
    ModelToolkit::IValueModel<int>& LapTimeModel() { return m_lapTime; }
    ModelToolkit::IValueModel<LogList>& SessionLogsModel() { return m_sessionLogs; }
    ModelToolkit::IValueModel<std::vector<MonitorLapData>>& LapsModel() { return m_laps; }
    ModelToolkit::IValueModel<bool>& RecordingModel() { return m_recording; }
    ModelToolkit::ITextModel& SessionNameModel() { return m_sessionName; }
    ModelToolkit::IValueModel<LogList>& SelectedLogsModel() { return m_selectedLogs; }
    ModelToolkit::IValueModel<std::vector<int>>& ChartAthletesModel() { return m_chartAthletes; }
    // The athlete's samples or name; an inert model after a check line
    // when the athlete has no collector.
    ModelToolkit::IValueModel<std::vector<int>>& AthleteHrSamplesOf(int athleteId);
    ModelToolkit::ITextModel& AthleteNameOf(int athleteId);
    // The athlete's collector, null when none.
    AthleteDataCollector* CollectorOf(int athleteId);

    // The recordings of the current session (one log file each).
    int RecordingCount() const { return int(m_athleteLogMap.size()); }

    // Ends a stopped session: times, laps, chart list and collectors.
    void ClearSession();
    // Fills the session logs from a session file of the older layout, which
    // keeps every athlete's samples in the one file. The logs live in memory.
    void ReadOldSessionFile(const std::string& path);
    std::string MakeAthleteLogPath(const std::string& name, int athleteId);

    void Notify(const ModelToolkit::IValueModel<unsigned int>::Event&) override { OnTick(); }

private:
    void OnSetLap(const SetLapEvent& event);
    void OnStartSession(const StartSessionEvent& event);
    void OnStopSession(const StopSessionEvent& event);
    void OnSessionPaused(const SessionPausedEvent& event);
    void OnAthleteVisible(const AthleteVisibleEvent& event);
    void OnDiscard(const DiscardSessionEvent& event);
    void OnAthleteRemoved(const AthleteRemovedEvent&) {}
    void OnClose(const SaveSessionOnCloseEvent& event);
    void OnSelectLog(const SelectLogToPrintEvent& event);
    void OnDeleteAthlete(const DeleteAthleteEvent& event);
    void OnSaveSessionFile(const SaveSessionFileEvent& event);
    void OnOpenSessionFile(const OpenSessionFileEvent& event);
    void OnKeepSession(const KeepSessionEvent& event);
    void OnHandOverSessionFile(const HandOverSessionFileEvent& event);
    SaveSessionResult SaveSession(const std::string& name);
    SaveSessionResult HandOverSessionFile(const std::string& path);
    struct Transfer {
        std::string Name;
        SwToolkit::time_type Start{};
        double Duration = 0;
        std::vector<LogTransferData> Logs;
    };
    std::string TransferPath() const;
    bool StageTransfer(SaveRound& round, const Transfer& transfer);
    // Hands the listed logs of a session of `sessionLogs` logs to the diary
    // and tells the coach its answer.
    SaveSessionResult SendHandOver(const std::vector<LogTransferData>& logs, int sessionLogs);
    // The athlete's name as the log holds it; its file's name when it holds none.
    static std::string AthleteNameOfLog(const std::string& logPath);
    void ForgetAthleteOf(const std::string& logPath);
    void OnTick();

    AthleteData DefaultAthlete() const;
    void AddCollector(const AthleteData& athlete);
    MonitorLapData MakeLap(const char* text, std::uint32_t color);
    void StampSessionStart();
    void ResetTimes();
    void SaveBackupStep();

    Surroundings m_surroundings;
    Proxy<SetLapEvent> m_setLapProxy{this, &SessionManagerImp::OnSetLap};
    Proxy<StartSessionEvent> m_startProxy{this, &SessionManagerImp::OnStartSession};
    Proxy<StopSessionEvent> m_stopProxy{this, &SessionManagerImp::OnStopSession};
    Proxy<SessionPausedEvent> m_pausedProxy{this, &SessionManagerImp::OnSessionPaused};
    Proxy<AthleteVisibleEvent> m_visibleProxy{this, &SessionManagerImp::OnAthleteVisible};
    Proxy<DiscardSessionEvent> m_discardProxy{this, &SessionManagerImp::OnDiscard};
    Proxy<AthleteRemovedEvent> m_removedProxy{this, &SessionManagerImp::OnAthleteRemoved};
    Proxy<SaveSessionOnCloseEvent> m_closeProxy{this, &SessionManagerImp::OnClose};
    Proxy<SelectLogToPrintEvent> m_selectProxy{this, &SessionManagerImp::OnSelectLog};
    Proxy<DeleteAthleteEvent> m_deleteProxy{this, &SessionManagerImp::OnDeleteAthlete};
    Proxy<SaveSessionFileEvent> m_saveProxy{this, &SessionManagerImp::OnSaveSessionFile};
    Proxy<OpenSessionFileEvent> m_openProxy{this, &SessionManagerImp::OnOpenSessionFile};
    Proxy<KeepSessionEvent> m_keepProxy{this, &SessionManagerImp::OnKeepSession};
    Proxy<HandOverSessionFileEvent> m_handOverProxy{this, &SessionManagerImp::OnHandOverSessionFile};

    ModelToolkit::TValueModel<int> m_sessionTime{0};
    // The time the session recorded, by the belts' clock: where the beat
    // series of an athlete shown late or again goes on.
    RecordedTime m_recordedTime{m_surroundings.Belts.Clock};
    ModelToolkit::TValueModel<int> m_lapTime{0};
    int m_lapCount = 0;
    std::vector<int> m_monitoredAthletes;
    std::map<int, std::shared_ptr<AthleteDataCollector>> m_athleteLogMap;
    SwToolkit::time_type m_sessionStartTime{};
    ModelToolkit::TValueModel<LogList> m_sessionLogs;
    std::string m_sessionFolder;
    ModelToolkit::TValueModel<std::vector<MonitorLapData>> m_laps;
    ModelToolkit::TNullValueModel<std::vector<int>> m_noHrSamples;
    ModelToolkit::TValueModel<bool> m_recording{false};
    bool m_paused = false;
    int m_backupSaveCounter = 0;
    std::map<int, std::shared_ptr<AthleteDataCollector>>::iterator m_backupSaveIterator;
    ModelToolkit::TTextModel m_sessionName;
    ModelToolkit::TValueModel<LogList> m_selectedLogs;
    ModelToolkit::TValueModel<std::vector<int>> m_chartAthletes;
    ModelToolkit::TTextModel m_noName;
    // The session file the current session was saved to while the diary
    // has not taken it whole; empty before a save.
    std::string m_savedAs;
};

} // namespace Vaskel::Monitor
