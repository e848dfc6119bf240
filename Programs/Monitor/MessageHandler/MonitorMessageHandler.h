#pragma once
// MonitorMessageHandler: the team monitor's end of the link to the diary.
// It owns a hidden window (class MonitorHandlerClass) that hears the diary's
// answer about an athlete it created, announces to the diary's receiver
// window that the monitor runs or has closed, and sends the two copied-data
// records: the path of the log transfer file and an athlete record.
//
// Only a live window of the diary's receiver class (of this user, as every
// window the layer finds) is taken as the target. Records name the hidden
// window as their sender. A send waits for the diary's answer (at most two
// minutes) on a worker thread while the calling thread keeps running the
// pump it was given, so the monitor's clock goes on ticking.
//
// A process-wide singleton; used on the user-interface thread.
#include "Common/OS/WindowMessages.h"
#include "Common/SWToolkit/Singleton.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace Vaskel::Monitor {

struct ManagerMessage {
    std::int32_t CoachId = 0;       // carried for the caller, not sent
    std::int8_t Type = 0;           // 2, 3: transfer file path; 7, 8: athlete record
    unsigned char Data[500] = {};   // a zero-terminated path, or the 168-byte record
};

class MonitorMessageHandler : public SwToolkit::TSingleton<MonitorMessageHandler>, private SwToolkit::NoCopy {
public:
    using Pump = std::function<void()>;

    // False, and no target, when the window is not a live receiver window
    // of the diary.
    bool SetTargetWindow(Os::HWND window);
    bool HasTarget() const { return m_target != 0; }

    // Posts the edition's running message (lParam 1 running, 0 closed);
    // false without a target or when the post failed.
    bool AnnounceRunning(bool isTeam, bool running);

    // Sends the message's record; true when the diary answered nonzero.
    // Nothing is sent without a target, for another type, or for a path of
    // more than 499 bytes (a cut path would name another file).
    bool Send(const ManagerMessage& message);
    // The same send, with the diary's answer; nothing when nothing was sent
    // or the diary did not answer in time.
    std::optional<Os::LRESULT> SendForAnswer(const ManagerMessage& message);

    // What the calling thread runs while a send waits (the program's event
    // loop, a test's dispatcher); the hidden window is dispatched as well.
    void SetWaitPump(Pump pump) { m_pump = std::move(pump); }
    void SetSendTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    Os::TMessageWindow& Window() { return *m_window; }

    // The hidden window's handler: the diary's answer about an athlete sent
    // and not yet answered becomes SetAthleteToManagerData.
    Os::LRESULT WndProc(const Os::WindowMessage& message);

private:
    friend class SwToolkit::TSingleton<MonitorMessageHandler>;
    MonitorMessageHandler();
    ~MonitorMessageHandler();

    std::optional<Os::LRESULT> SendAndPump(const Os::CopyDataRecord& record);

    Os::HWND m_target = 0;
    const unsigned m_runningTeam;
    const unsigned m_runningTraining;
    const unsigned m_athleteAdded;
    const unsigned m_createManagerAthlete;   // registered only
    std::set<std::int32_t> m_pendingAthletes;   // sent, not answered yet
    Pump m_pump;
    std::chrono::milliseconds m_timeout{std::chrono::minutes(2)};
    std::unique_ptr<Os::TMessageWindow> m_window;
};

} // namespace Vaskel::Monitor
