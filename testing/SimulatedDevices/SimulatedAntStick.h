#pragma once
// An ANT USB stick on a real pseudo-terminal, with at most one watch behind
// it on channel 0. The stick answers the host's configuration (version,
// capabilities, channel set-up, open, close) and, while channel 0 is open,
// reports a broadcast going out every event period. Frames the host sends as
// acknowledged or burst data reach the watch (a MemoryResponder) behind
// their transport header byte; the stick reports each transfer completed (or
// failed, with no watch in range) and returns the watch's replies the same
// way, as acknowledged data up to 7 bytes and as bursts above.
//
// As a team receiver (team belts added), the stick also takes the scan-mode
// set-up and, once its receive channel scans, sends each belt's broadcast
// every event period (250 ms: about four a second).
//
// Fault switches: a silent stick, unanswered or late version answers, failed transfers, a repeated reply burst,
// and those of SimulatedDevice (a pulled cable). Every message the host sent
// is kept, so tests can check them byte by byte. Thread-safe.
#include "testing/SimulatedDevices/MemoryResponder.h"
#include "testing/SimulatedDevices/SimulatedBelt.h"
#include "testing/SimulatedDevices/SimulatedDevice.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Vaskel::Testing {

class SimulatedAntStick : public SimulatedDevice {
public:
    using Bytes = std::vector<std::uint8_t>;

    explicit SimulatedAntStick(int portNumber, std::string description = "Vaskel Orb USB Stick",
                               unsigned eventPeriodMs = 20);
    ~SimulatedAntStick() override;

    // The watch in range (not owned), or none.
    void setWatch(MemoryResponder* watch);
    // Answers nothing from now on.
    void setSilent(bool silent);
    // The next n transfers from the host fail, watch or not.
    void failTransfers(int transfers);
    // The next reply burst carries the header byte of the previous one.
    void repeatNextBurst();
    // Sends one message the host did not ask for.
    void sendMessage(std::uint8_t id, const Bytes& data);
    bool channelOpen() const;

    // A belt in range of the scanning receive channel.
    void addTeamBelt(SimulatedBelt belt);
    // Called on the stick's thread right after each belt broadcast is
    // written, with the belt's device number (for latency measurements).
    void setBroadcastSent(std::function<void(std::uint16_t number)> sent);
    // The next n version requests go unanswered.
    void ignoreVersionRequests(int requests);
    // The next n version requests are answered only when the host's next
    // message comes, just before that message's own answer: later than any
    // time-out the host waits for them.
    void answerVersionRequestsLate(int requests);
    bool scanning() const;

    // Whole messages from the host, in order.
    std::vector<Bytes> messages() const;
    // When each of them came, in the same order (for a failed test's message).
    std::vector<std::chrono::steady_clock::time_point> arrivals() const;
    void clearMessages();
    // Waits until a message satisfies `match`; false after `timeoutMs`.
    bool waitForMessage(const std::function<bool(const Bytes&)>& match, unsigned timeoutMs) const;
    // The messages with that id.
    std::vector<Bytes> messagesWithId(std::uint8_t id) const;

protected:
    void onBytes(const std::uint8_t* data, std::size_t length) override;

private:
    void handle(const Bytes& message);
    void transfer(const Bytes& headerAndFrame);
    void reply(const Bytes& frame);
    void sendUnlessSilent(std::uint8_t id, const Bytes& data);
    void channelEvent(std::uint8_t code);
    void eventLoop();
    void sendBeltBroadcasts();

    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    std::mutex m_sendLock;                   // whole messages on the wire
    Bytes m_pending;                         // bytes of a message not complete yet
    std::vector<Bytes> m_messages;
    std::vector<std::chrono::steady_clock::time_point> m_arrivals;   // one per message
    MemoryResponder* m_watch = nullptr;
    bool m_silent = false;
    bool m_channelOpen = false;
    int m_failTransfers = 0;
    bool m_repeatBurst = false;
    unsigned m_replyCounter = 0;
    std::uint8_t m_lastBurstHeader = 0;
    Bytes m_burst;                           // burst from the host being collected
    unsigned m_eventPeriod;
    std::condition_variable m_eventWake;
    bool m_stopEvents = false;
    std::thread m_eventThread;
    std::vector<SimulatedBelt> m_teamBelts;  // event thread once scanning
    std::function<void(std::uint16_t)> m_broadcastSent;
    bool m_scanning = false;
    int m_ignoreVersions = 0;
    int m_lateVersions = 0;
    Bytes m_lateVersion;                     // a version answer held for the next message; empty: none
    std::chrono::steady_clock::time_point m_scanStart;
    bool m_clockStarted = false;
};

} // namespace Vaskel::Testing
