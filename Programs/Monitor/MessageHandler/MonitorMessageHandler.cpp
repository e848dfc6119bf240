/*
 * Carries the monitor's messages to the diary's window and takes in its answers. A target must be
 * set first; announcements are then posted without waiting, while a path or athlete record is
 * built into a CopyDataRecord and sent from a worker thread as the calling thread keeps
 * dispatching. An athlete's id joins the pending set before its send, and WndProc removes it when
 * the answer comes, so an answer raises an event only while its id is pending.
 */
#include "Programs/Monitor/MessageHandler/MonitorMessageHandler.h"

#include "MonitorLink/Files/MonitorProtocol.h"
#include "MonitorLink/Files/MonitorRecords.h"
#include "Programs/Monitor/MonitorEvents.h"

#include "Common/SWToolkit/ErrorLog.h"

#include <cstring>
#include <future>

namespace Vaskel::Monitor {

MonitorMessageHandler::MonitorMessageHandler()
    : m_runningTeam(Os::RegisterWindowMessage(MonitorIsRunningTeam)),
      m_runningTraining(Os::RegisterWindowMessage(MonitorIsRunningTraining)),
      m_athleteAdded(Os::RegisterWindowMessage(MonitorAthleteAdded)),
      m_createManagerAthlete(Os::RegisterWindowMessage(CreateManagerAthlete)),
      m_window(std::make_unique<Os::TMessageWindow>(
          MonitorHandlerClass, MonitorHandlerClass,
          [this](const Os::WindowMessage& message) { return WndProc(message); }))
{
}

MonitorMessageHandler::~MonitorMessageHandler() = default;

bool MonitorMessageHandler::SetTargetWindow(Os::HWND window)
{
    // A refused window also clears the earlier target, so later calls send nothing rather than
    // reach the old window.
    m_target = window != 0 && Os::WindowHasClass(window, ManagerReceiverClass) ? window : 0;
    if (m_target == 0 && window != 0)
        DebugTrace() << "Not the diary's window: " << window << "\n";
    return m_target != 0;
}

bool MonitorMessageHandler::AnnounceRunning(bool isTeam, bool running)
{
    if (m_target == 0)
        return false;
    return Os::PostMessage(m_target, isTeam ? m_runningTeam : m_runningTraining, 0,
                           running ? MonitorStarted : MonitorClosed);
}

bool MonitorMessageHandler::Send(const ManagerMessage& message)
{
    const std::optional<Os::LRESULT> answer = SendForAnswer(message);
    // A zero answer and no answer both become false here; SendForAnswer keeps them apart.
    return answer.has_value() && *answer != 0;
}

std::optional<Os::LRESULT> MonitorMessageHandler::SendForAnswer(const ManagerMessage& message)
{
    if (m_target == 0)
        return std::nullopt;
    Os::CopyDataRecord record;
    record.number = static_cast<std::uint64_t>(message.Type);
    switch (message.Type) {
    case 2:
    case 3: {
        const std::size_t length = strnlen(reinterpret_cast<const char*>(message.Data), sizeof message.Data);
        // Data filled with 500 nonzero bytes has no terminator: strnlen stops at 500, which is
        // over the limit of 499.
        if (length > LogTransferPathMax)
            return std::nullopt;
        // The zeroed buffer gives the record its fixed size and terminator, and keeps bytes behind
        // the path's end in Data from going out.
        record.bytes.assign(LogTransferPathSize, 0);
        std::memcpy(record.bytes.data(), message.Data, length);
        DebugTrace() << "Send Logs to manager: " << reinterpret_cast<const char*>(record.bytes.data()) << "\n";
        break;
    }
    case 7:
    case 8: {
        TraceText("Send athlete to manager \n");
        record.bytes.assign(message.Data, message.Data + AthleteRecordSize);
        AthleteCopyRecord athlete;
        std::memcpy(&athlete, message.Data, sizeof athlete);
        // Must precede the send: the hidden window is dispatched while the send waits, and WndProc
        // would drop an answer whose id is not yet in the set.
        m_pendingAthletes.insert(athlete.MonitorAthleteId);
        break;
    }
    default:
        return std::nullopt;
    }
    return SendAndPump(record);
}

std::optional<Os::LRESULT> MonitorMessageHandler::SendAndPump(const Os::CopyDataRecord& record)
{
    const Os::HWND target = m_target;
    const Os::HWND sender = m_window->Handle();
    const auto timeout = m_timeout;
    // The record is captured by reference, which holds because this function cannot leave before
    // the worker ends: even if the pump throws, the future's destructor waits. The other values
    // are copies, so a pump that changes the target does not affect this send.
    auto answer = std::async(std::launch::async, [target, sender, &record, timeout] {
        return Os::SendCopyData(target, sender, record, timeout);
    });
    // The diary handles the record (a whole import) inside the send; the
    // monitor's own work goes on meanwhile.
    while (answer.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        if (m_pump)
            m_pump();
        m_window->Dispatch();
    }
    return answer.get();
}

Os::LRESULT MonitorMessageHandler::WndProc(const Os::WindowMessage& message)
{
    if (message.message != m_athleteAdded)
        return 0;
    const auto athleteId = static_cast<std::int32_t>(message.wParam);
    // Erasing both tests and retires the id: with 7 pending, a first answer removes one entry and
    // goes on, a second removes none and stops. It happens before Notify, so an observer may send
    // the same athlete again.
    if (m_pendingAthletes.erase(athleteId) == 0) {
        DebugTrace() << "Athlete answer for an athlete not sent: " << athleteId << "\n";
        return 0;
    }
    SetAthleteToManagerEvent event(SetAthleteToManagerData{athleteId, static_cast<int>(message.lParam)});
    SetAthleteToManagerEvent::Publisher().Notify(event);
    return 0;
}

} // namespace Vaskel::Monitor
