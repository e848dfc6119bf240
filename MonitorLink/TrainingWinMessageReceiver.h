#pragma once
// TTrainingWinMessageReceiver: the diary's end of the link to the team
// monitor: a hidden window of the window-message layer (class
// "TTrainingWinMessageReceiver") that hears the monitor's running message,
// stores the athletes the monitor sends and imports the sessions it hands
// over; plus the writing of the manager coaches file when the data module
// publishes the coach list, and the lap heart rates of analysed logs.
//
// The edition chooses the window procedure (TeamWndProc or TrainingWndProc)
// and with it the running message and the record kinds it takes; the other
// edition's are ignored. Only records of the exact size are taken; a taken
// record is answered non-zero, a refused one 0.
//
// The main form makes one receiver after the edition is known and deletes it
// first; it pumps the window from its event loop (Window().Descriptor()).
// User-interface thread only; not copyable.
#include "MonitorLink/MonitorLogImport.h"

#include "Analysis/Worker/AnalysisEvents.h"
#include "Data/CoachAthleteData.h"
#include "Data/MonitorExchange.h"
#include "MonitorLink/Files/MonitorProtocol.h"
#include "MonitorLink/Files/MonitorRecords.h"

#include "Common/OS/WindowMessages.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Common/SWToolkit/ValueModel.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Vaskel::Monitor {

class TTrainingWinMessageReceiver {
public:
    struct Setup {
        bool TeamEdition = false;
        ModelToolkit::IValueModel<bool>* MonitorRunning = nullptr;   // not owned; outlives the receiver
        std::filesystem::path DiaryFolder;                           // where the monitor is looked for
        std::function<void(TCoachAthleteData&)> CalcPersonalParameters;
        std::function<void(TCoachAthleteData&)> CalcEpocLevels;
        MonitorLogImport::Services Import;                           // what a hand-over uses
    };

    explicit TTrainingWinMessageReceiver(Setup setup);
    ~TTrainingWinMessageReceiver();
    TTrainingWinMessageReceiver(const TTrainingWinMessageReceiver&) = delete;
    TTrainingWinMessageReceiver& operator=(const TTrainingWinMessageReceiver&) = delete;

    Os::HWND GetHandle() const { return m_window->Handle(); }
    Os::TMessageWindow& Window() { return *m_window; }

    void SetMonitorRunning(bool running);

    Os::LRESULT TeamWndProc(const Os::WindowMessage& message);
    Os::LRESULT TrainingWndProc(const Os::WindowMessage& message);

    // The data module's coach list: the manager coaches file (0600) in the
    // diary's folder, in place of an older one. Its path is sent nowhere.
    void SendCoachesFile(const ValueEvents::SendMonitorCoachFileDataEvent& event);
    void UpdateLapHeartRates(const ValueEvents::LogIsAnalyzedEvent& event);

    // Imports the sessions' logs listed in the transfer file and tells the
    // monitor what became of each in the answer file beside it
    // (MonitorLogImport::WriteAnswer); the number of listed logs now in the
    // diary.
    int ImportTransferFile(const std::string& path, int kind);

    // What the diary stores for an athlete record, or nothing when the
    // record does not hold a valid athlete (name, year of birth, weight
    // 40-250 kg, height 100-300 cm, zone limits 30-240).
    static std::optional<TCoachAthleteData> ProfileOf(const AthleteCopyRecord& record, bool teamEdition,
                                                       int currentYear);

private:
    Os::LRESULT WndProc(const Os::WindowMessage& message, const MonitorEdition& edition);
    Os::LRESULT AddAthlete(const Os::WindowMessage& message);

    Setup m_setup;
    const unsigned m_runningTeam;
    const unsigned m_runningTraining;
    const unsigned m_managerReady;
    const unsigned m_athleteAdded;
    SwToolkit::TValueEventObserverProxy<TTrainingWinMessageReceiver, ValueEvents::SendMonitorCoachFileDataEvent>
        m_coaches{this, &TTrainingWinMessageReceiver::SendCoachesFile};
    SwToolkit::TValueEventObserverProxy<TTrainingWinMessageReceiver, ValueEvents::LogIsAnalyzedEvent> m_analyzed{
        this, &TTrainingWinMessageReceiver::UpdateLapHeartRates};
    std::unique_ptr<Os::TMessageWindow> m_window;
};

} // namespace Vaskel::Monitor
