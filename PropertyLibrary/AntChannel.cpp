/*
 * Carries frames between the program and a watch over an ANT device on a serial port. AntChannel
 * forwards to AntChannelImp, where open configures the device and write packs a frame into an
 * acknowledged or burst message. Incoming bytes go from the port's reader thread, as a readJob, to
 * the worker, which parses messages, rebuilds frames and queues them for read. Open must succeed
 * before write accepts a frame, and write stays refused until a completed transfer clears m_lost.
 * The manager's running flag cuts short the setup and the parsing.
 */
#include "PropertyLibrary/AntChannel.h"

#include "Common/Communication/Ant/AntProtocol.h"
#include "PropertyLibrary/LinkStatus.h"

#include "Common/Communication/Serial/CommPort.h"
#include "Common/Communication/Serial/ReceiveQueue.h"
#include "Common/OS/TickCount.h"
#include "Common/SWToolkit/ErrorLog.h"
#include "Common/SWToolkit/Functor.h"
#include "Common/SWToolkit/MemberObserverProxy.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

// A failed step logged under the text of its condition.
#define VERIFY_FAILED(text) ::Vaskel::VerifyFailed(text, __FILE__, __LINE__)

namespace Vaskel::Fenwyr {

using Communication::CommPort;
using Protocol = Communication::TAntProtocol<unsigned char>;

namespace {

constexpr unsigned char CHANNEL_0 = 0;
constexpr unsigned char PARAMETER_TX_NOT_RX = 0x10;
constexpr unsigned PauseTicks = 4;
constexpr std::size_t MaxFrame = 256;   // header byte included

enum EventCode : unsigned char {
    EVENT_TX = 3,
    EVENT_TRANSFER_RX_FAILED = 4,
    EVENT_TRANSFER_TX_COMPLETED = 5,
    EVENT_TRANSFER_TX_FAILED = 6,
};

// Whole length of a frame from its two length bytes, high byte first, plus 4 bytes the length
// field leaves out. For example 0x01 0x02 gives 258 + 4 = 262; the smallest result is 4.
unsigned FrameSize(const unsigned char* lengthBytes)
{
    return (unsigned{lengthBytes[0]} << 8 | lengthBytes[1]) + 4;
}

} // namespace

class AntChannelImp {
public:
    AntChannelImp(AntChannel::Worker& worker, const std::atomic<bool>* running, AntLinkTiming timing)
        : m_portObserver(this, &AntChannelImp::onPortEvents), m_worker(worker), m_running(running),
          m_timing(timing), m_protocol(m_port, timing.replyTimeoutMs)
    {
        m_protocol.setPreSendHook([this] { return waitForCts(); });
        m_burst.reserve(1000);
        VERIFY(m_port.configurate(CommPort::Baud115200, CommPort::Data8, CommPort::ParNone,
                                  CommPort::Stop1));
        VERIFY(m_port.setHandshaking(CommPort::HandShakeCts, false, 0x11, 0x13));
        m_port.subscribe(&m_portObserver);
        m_subscribed = true;
    }

    // Detaches before the port closes, so no port event reaches this object while it is being
    // taken down.
    ~AntChannelImp()
    {
        detach();
        close();
    }

    // Keeps a port already open under this number, otherwise closes and opens it anew. Failures of
    // those steps are just logged; the check after them decides, so a port that did not come up
    // returns false before any setup. A device that fails its setup has its port closed again.
    bool open(int portNum)
    {
        m_connected = false;
        if (!(m_port.isOpen() && m_port.openOn() == portNum)) {
            if (m_port.isOpen() && !m_port.close())
                VERIFY_FAILED("m_port.close()");
            if (!m_port.open(portNum))
                VERIFY_FAILED("m_port.open(portNum)");
        }
        if (!(m_port.isOpen() && m_port.openOn() == portNum)) {
            VERIFY_FAILED("m_port.openOn() == portNum");
            return false;
        }
        TraceText("Start ANT configuration\n");
        const bool result = checkConnection();
        TraceText(result ? "ANT configuration OK\n" : "ANT configuration FAILED\n");
        m_connected = result;
        // A configured device says nothing about the watch, so write stays refused until
        // EVENT_TRANSFER_TX_COMPLETED shows that something arrived.
        m_lost = true;
        if (!result && !m_port.close())
            VERIFY_FAILED("m_port.close()");
        return result;
    }

    bool close()
    {
        if (m_connected && !m_protocol.closeChannel(CHANNEL_0))
            VERIFY_FAILED("m_protocol.closeChannel(CHANNEL_0)");
        m_connected = false;
        return !m_port.isOpen() || m_port.close();
    }

    void detach()
    {
        if (m_connected && !m_protocol.closeChannel(CHANNEL_0))
            VERIFY_FAILED("m_protocol.closeChannel(CHANNEL_0)");
        // The exchange makes the unsubscribing happen once, though the destructor calls detach
        // again.
        if (m_subscribed.exchange(false))
            m_port.unsubscribe(&m_portObserver);
    }

    bool isConnected()
    {
        if (!m_connected)
            return false;
        if (m_port.isOpen()) {
            m_port.getCts();
            const unsigned char ch = 0;
            if (!m_port.write(&ch, 0))
                VERIFY_FAILED("m_port.write(&ch, 0)");
        }
        // Read after the two port calls above, so a port that closed during them is noticed here.
        // Once false, m_connected turns true again only through open.
        m_connected = m_port.isOpen();
        return m_connected;
    }

    // The scan passes over a port that is not available: a refusal is
    // written to the log once, until the port answers or refuses otherwise.
    bool isAvailable(int portNum)
    {
        if (m_port.isOpen() && m_port.openOn() == portNum)
            return true;
        CommPort probe;
        if (probe.isAvailable(portNum)) {
            if (m_refusedPort == portNum)
                m_refusedPort = 0;
            return true;
        }
        // Saved at once, since getLastError and the logging may change errno.
        const int cause = errno;   // of the probe's open or lock
        const int error = probe.getLastError();
        if (m_refusedPort != portNum || m_refusedError != error || m_refusedCause != cause) {
            m_refusedPort = portNum;
            m_refusedError = error;
            m_refusedCause = cause;
            DebugTrace() << "COM" << portNum << " not available: error " << error << " (" << std::strerror(cause)
                         << ")\n";
        }
        return false;
    }

    Communication::PortInfo portInfo()
    {
        if (!m_port.isOpen())
            return Communication::PortInfo();
        Communication::PortInfo info(m_port.openOn());
        if (info.m_portNumber == 0)
            info.m_portNumber = m_port.openOn();
        return info;
    }

    // The first payload byte is a header from nextHeader, so up to 7 frame bytes fit one
    // acknowledged message and longer frames go as a burst. Refuses a null frame, a closed link, a
    // lost watch, and a frame that exceeds MaxFrame with its header.
    bool write(const unsigned char* frame, unsigned m)
    {
        if (!frame || !isConnected() || m_lost)
            return false;
        m_lastActivity = Os::GetTickCount();
        if (m >= 8) {
            if (m + 1 > MaxFrame)
                return false;
            // Rounds m plus the header byte up to whole packets of 8: m = 15 makes 23 / 8 = 2
            // packets, filled exactly, and m = 16 makes 3. The unused tail stays zero.
            const unsigned numPackets = (m + 8) / 8;
            std::vector<unsigned char> temp(numPackets * 8, 0);
            temp[0] = nextHeader();
            std::copy(frame, frame + m, temp.begin() + 1);
            if (!m_protocol.sendBurstTransfer(CHANNEL_0, temp.data(), numPackets)) {
                VERIFY_FAILED("m_protocol.sendBurstTransfer(CHANNEL_0, temp, numPackets)");
                return false;
            }
            return true;
        }
        unsigned char temp[8] = {};
        temp[0] = nextHeader();
        std::copy(frame, frame + m, temp + 1);
        if (!m_protocol.sendAcknowledgedData(CHANNEL_0, temp)) {
            VERIFY_FAILED("m_protocol.sendAcknowledgedData(CHANNEL_0, temp)");
            return false;
        }
        return true;
    }

    int read(unsigned char* dest, unsigned n, unsigned timeoutMs)
    {
        if (!dest)
            return 0;
        // Held through the wait as well, so the bytes of one call stay together; a second reader
        // may therefore wait longer than its own timeoutMs.
        std::lock_guard<std::mutex> guard(m_readLock);
        return static_cast<int>(m_received.readFront(dest, n, timeoutMs));
    }

    bool pauseChannel()
    {
        TraceText("CHANNEL_0 closed\n");
        bool result = false;
        if (m_connected) {
            result = m_protocol.closeChannel(CHANNEL_0);
            if (!result)
                VERIFY_FAILED("m_protocol.closeChannel(CHANNEL_0)");
        }
        // Set even when the close failed or nothing was connected. While it is above zero,
        // broadcasts and keep-alives are held back; tick takes it from 4 to 0 and reopens the
        // channel on its fourth call.
        m_pauseCountdown = PauseTicks;
        return result;
    }

    void tick()
    {
        if (!m_connected || m_pauseCountdown == 0)
            return;
        if (--m_pauseCountdown > 0)
            return;
        TraceText("CHANNEL_0 reopened\n");
        if (!m_protocol.openChannel(CHANNEL_0))
            VERIFY_FAILED("m_protocol.openChannel(CHANNEL_0)");
        if (!sendBCData())
            VERIFY_FAILED("sendBCData()");
    }

    // Taking the lock and letting go of it before notifying closes the gap between a waiter's look
    // at the flag and its sleep. The running flag has to be cleared before this call, or the
    // waiter sleeps on.
    void wake()
    {
        { std::lock_guard<std::mutex> guard(m_waitLock); }
        m_wake.notify_all();
    }

private:
    bool running() const { return m_running && m_running->load(); }

    // Waits `ms` unless the manager stops; false when it stopped.
    bool waitRunning(unsigned ms)
    {
        std::unique_lock<std::mutex> guard(m_waitLock);
        m_wake.wait_for(guard, std::chrono::milliseconds(ms), [this] { return !running(); });
        return running();
    }

    // Steps the high digit so that neighbouring frames differ, wrapping every 15: counter 1 gives
    // 0x21, 14 gives 0xF1 and 15 gives 0x11. The result is never 0, which is what the keep-alive's
    // zeros start with.
    unsigned char nextHeader()
    {
        const unsigned n = ++m_sendCounter;
        return static_cast<unsigned char>((n % 15) * 16 + 0x11);
    }

    // Run as the protocol's pre-send hook. After 0.3 ms it polls the line every 0.1 ms or so for
    // up to 100 rounds, at least 10 ms if the line stays off; the last look is the answer.
    bool waitForCts()
    {
        std::this_thread::sleep_for(std::chrono::microseconds(300));
        for (int round = 0; !m_port.getCts() && round < 100; ++round)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        return m_port.getCts();
    }

    bool sendBCData()
    {
        if (m_pauseCountdown > 0)
            return false;
        const unsigned char zeros[8] = {};
        return m_protocol.sendBroadcastData(CHANNEL_0, zeros);
    }

    // Asks until one answer comes, the attempts run out or the manager stops; the version itself
    // is discarded. The usual reply timeout is put back before the result is judged, so a failed
    // probe does not leave its own timeout behind.
    bool probeVersion()
    {
        unsigned char version[9];
        m_protocol.setReplyTimeout(m_timing.probeTimeoutMs);
        bool success = false;
        for (unsigned i = 0; i < m_timing.probeAttempts && !success && running(); ++i)
            success = m_protocol.readVersion(version);
        m_protocol.setReplyTimeout(m_timing.replyTimeoutMs);
        if (!VERIFY(success))
            return false;
        return true;
    }

    // Drops what an earlier connection left, then takes the device through its setup in order and
    // gives up at the first failure. With m_connected cleared, onPortEvents queues no readJob, so
    // the replies are left for m_protocol to read.
    bool checkConnection()
    {
        m_parser.reset();
        m_lost = true;
        m_sendCounter = 0;
        m_failures = 0;
        m_connected = false;
        m_burst.clear();
        m_burstExpected = 0;
        m_lastBurstHeader = 0;
        m_pauseCountdown = 0;
        m_received.flush();

        if (!probeVersion())
            return VERIFY_FAILED("checkConnection()");
        if (!m_protocol.reset())
            return VERIFY_FAILED("m_protocol.reset()");
        // Gives the device time to come back from the reset before it is probed again; a stop of
        // the manager ends the wait and the setup.
        if (!waitRunning(m_timing.resetWaitMs))
            return false;
        if (!probeVersion())
            return VERIFY_FAILED("checkConnection()");
        unsigned char versionInfo[9];
        unsigned char capabilitesInfo[4];
        if (!m_protocol.readVersion(versionInfo))
            return VERIFY_FAILED("m_protocol.readVersion(versionInfo)");
        if (!m_protocol.readCapabilities(capabilitesInfo))
            return VERIFY_FAILED("m_protocol.readCapabilities(capabilitesInfo)");
        if (!m_protocol.assignChannel(CHANNEL_0, PARAMETER_TX_NOT_RX, 1))
            return VERIFY_FAILED("m_protocol.assignChannel(CHANNEL_0, PARAMETER_TX_NOT_RX, 1)");
        if (!m_protocol.setChannelId(CHANNEL_0, 1, 10, 2))
            return VERIFY_FAILED("m_protocol.setChannelId(CHANNEL_0, 1, 10, 2)");
        if (!m_protocol.setChannelPeriod(CHANNEL_0, 6554))
            return VERIFY_FAILED("m_protocol.setChannelPeriod(CHANNEL_0, 6554)");
        if (!m_protocol.setRFFrequency(CHANNEL_0, 65))
            return VERIFY_FAILED("m_protocol.setRFFrequency(CHANNEL_0, 65)");
        if (!m_protocol.openChannel(CHANNEL_0))
            return VERIFY_FAILED("m_protocol.openChannel(CHANNEL_0)");
        if (!sendBCData())
            return VERIFY_FAILED("sendBCData()");
        return true;
    }

    // On the port's reader thread: the parsing runs on the worker.
    void onPortEvents(CommPort::EventSet events)
    {
        if (!(events & CommPort::rxChar) || !running() || !m_connected || m_worker.isStopped())
            return;
        SEND_FUNCTOR(m_worker, SwToolkit::Functor(*this, &AntChannelImp::readJob));
    }

    // Empties the port without waiting, so a job queued for bytes an earlier one already took
    // simply finds nothing.
    void readJob()
    {
        unsigned char buffer[100];
        while (running()) {
            const int count = m_port.read(buffer, sizeof buffer, 0);
            if (count <= 0)
                break;
            for (int i = 0; i < count; ++i)
                ParseByte(buffer[i]);
        }
    }

    void ParseByte(unsigned char b)
    {
        if (m_parser.feed(b))
            HandleMessage(m_parser.id(), m_parser.data(), m_parser.dataLength());
    }

    void HandleMessage(unsigned char id, const unsigned char* data, std::size_t length)
    {
        if (length == 0)
            return;
        switch (id) {
        case Protocol::CHANNEL_EVENT:
            if (length >= 3 && data[0] == CHANNEL_0 && data[1] == 1)
                handleEvent(data[2]);
            break;
        case Protocol::ACKNOWLEDGED_DATA:
            if (length >= 9 && data[0] == CHANNEL_0) {
                m_lastActivity = Os::GetTickCount();
                // Channel and header come first, so the frame starts at data[2] and its length
                // field at data[3]. One message holds 7 frame bytes; a size of 8 or more cannot be
                // whole here and is dropped.
                const unsigned size = FrameSize(data + 3);
                if (size < 8)
                    m_received.push(data + 2, size);
            }
            break;
        case Protocol::BURST_DATA:
            if (length >= 2 && (data[0] & 0x1F) == CHANNEL_0)
                handleBurst(data, length);
            break;
        default:
            break;
        }
    }

    void handleEvent(unsigned char code)
    {
        switch (code) {
        case EVENT_TX:
            // After keepAliveIdleMs without traffic, zeros go out as acknowledged data. Their
            // outcome is what finds the watch while m_lost makes write refuse, and what notices
            // its loss while nothing else is sent.
            if (Os::GetTickCount() - m_lastActivity > m_timing.keepAliveIdleMs &&
                m_pauseCountdown == 0) {
                const unsigned char zeros[8] = {};
                m_protocol.sendAcknowledgedData(CHANNEL_0, zeros);
                m_lastActivity = Os::GetTickCount();
            }
            break;
        case EVENT_TRANSFER_RX_FAILED:
            TraceText("EVENT_TRANSFER_RX_FAILED\n");
            // The header is forgotten along with the bytes, so a resend of this frame passes the
            // repeat test in handleBurst.
            m_burst.clear();
            m_burstExpected = 0;
            m_lastBurstHeader = 0;
            break;
        case EVENT_TRANSFER_TX_COMPLETED:
            m_lastActivity = Os::GetTickCount();
            if (m_lost.exchange(false)) {
                TraceText("K2/5 device found\n");
                LinkStatus::Publish(LinkStatus::WATCH_FOUND);
            }
            m_failures = 0;
            break;
        case EVENT_TRANSFER_TX_FAILED:
            // A completed transfer zeroes the count, so it takes six failures in a row to lose the
            // watch; while it is lost, failures are not counted.
            if (!m_lost && ++m_failures > 5) {
                m_lost = true;
                TraceText("K2/5 device lost\n");
                LinkStatus::Publish(LinkStatus::WATCH_LOST);
            }
            break;
        default:
            break;
        }
    }

    // Joins burst packets into one frame. In data[0] the top bit marks the last packet, the next
    // two hold the sequence and the low five the channel: 0xA0 is the last packet, sequence 1,
    // channel 0. A 20 byte frame arrives as 7, 8 and 5 bytes, the first packet giving one byte to
    // the header; padding behind the 5 is not taken.
    void handleBurst(const unsigned char* data, std::size_t length)
    {
        m_lastActivity = Os::GetTickCount();
        const unsigned sequence = (data[0] >> 5) & 0x03;
        const bool last = (data[0] & 0x80) != 0;
        if (sequence == 0) {
            m_burst.clear();
            if (data[1] == m_lastBurstHeader) {
                m_burstExpected = 0;   // the watch sent the same frame again
            } else if (length >= 5) {
                m_lastBurstHeader = data[1];
                m_burstExpected = FrameSize(data + 3);
                const std::size_t take = std::min<std::size_t>({m_burstExpected, 7, length - 2});
                m_burst.insert(m_burst.end(), data + 2, data + 2 + take);
                m_burstExpected -= take;
            }
        } else if (m_burstExpected > 0) {
            const std::size_t take = std::min<std::size_t>({length - 1, m_burstExpected, 8});
            m_burst.insert(m_burst.end(), data + 1, data + 1 + take);
            m_burstExpected -= take;
        }
        if (!last)
            return;
        // The burst ended with bytes still owing: it is dropped whole, and its header forgotten so
        // that a resend counts as new.
        if (m_burstExpected > 0) {
            m_burst.clear();
            m_burstExpected = 0;
            m_lastBurstHeader = 0;
        } else if (!m_burst.empty()) {
            m_received.push(m_burst.data(), m_burst.size());
            m_burst.clear();
        }
    }

    // Declared before m_port, so it is destroyed after the port that calls it.
    SwToolkit::TMemberObserverProxy<AntChannelImp, CommPort::EventSet> m_portObserver;
    AntChannel::Worker& m_worker;            // not owned
    const std::atomic<bool>* m_running;      // the manager's; not owned
    const AntLinkTiming m_timing;
    CommPort m_port;
    Protocol m_protocol;
    Communication::ReceiveQueue m_received;  // frame bytes from the watch
    Communication::AntMessageParser m_parser;       // worker only
    std::vector<unsigned char> m_burst;             // worker only
    std::size_t m_burstExpected = 0;                // worker only
    unsigned char m_lastBurstHeader = 0;            // worker only
    std::atomic<bool> m_lost{true};
    std::atomic<unsigned> m_sendCounter{0};
    std::atomic<unsigned> m_failures{0};
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_subscribed{false};
    std::mutex m_readLock;                   // serialises read
    std::mutex m_waitLock;
    std::condition_variable m_wake;
    std::atomic<std::uint32_t> m_lastActivity{0};
    std::atomic<unsigned> m_pauseCountdown{0};
    int m_refusedPort = 0;                   // the last refusal written; scan only
    int m_refusedError = 0;
    int m_refusedCause = 0;
};

// The worker and the flag are not copied, so both must outlive the channel.
AntChannel::AntChannel(Worker& worker, const std::atomic<bool>* running, AntLinkTiming timing)
    : m_imp(std::make_unique<AntChannelImp>(worker, running, timing))
{
}

// Defaulted here, where AntChannelImp is complete, as unique_ptr needs in order to delete it.
AntChannel::~AntChannel() = default;

bool AntChannel::write(const unsigned char* frame, unsigned length) { return m_imp->write(frame, length); }
int AntChannel::read(unsigned char* dest, unsigned length, unsigned timeoutMs)
{
    return m_imp->read(dest, length, timeoutMs);
}
bool AntChannel::open(int portNumber) { return m_imp->open(portNumber); }
bool AntChannel::close() { return m_imp->close(); }
bool AntChannel::isConnected() { return m_imp->isConnected(); }
bool AntChannel::isAvailable(int portNumber) { return m_imp->isAvailable(portNumber); }
bool AntChannel::pauseChannel() { return m_imp->pauseChannel(); }
void AntChannel::tick() { m_imp->tick(); }
Communication::PortInfo AntChannel::portInfo() { return m_imp->portInfo(); }
void AntChannel::detach() { m_imp->detach(); }
void AntChannel::wake() { m_imp->wake(); }

} // namespace Vaskel::Fenwyr

#undef VERIFY_FAILED
