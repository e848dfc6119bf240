/*
 * Plays a radio receiver on a serial link: it parses the host's messages, answers them, and relays
 * data transfers to a MemoryResponder. Bytes enter at onBytes(), whole messages go to handle(),
 * and acknowledged or burst data passes through transfer() to the watch, whose answers reply()
 * packs into messages again. A second thread runs eventLoop(), which sends belt broadcasts while
 * scanning and a channel event otherwise, as long as the channel is open. m_lock guards the shared
 * state and must be released before sending, because sendUnlessSilent() takes it again; m_sendLock
 * keeps messages of the two threads from mixing.
 */
#include "testing/SimulatedDevices/SimulatedAntStick.h"

#include "Common/Communication/Ant/AntMessage.h"

#include <algorithm>
#include <chrono>

namespace Vaskel::Testing {
namespace {

// Carries both answers and events: the second data byte is the id of the command answered, or 1
// for an event, and the third is the result or event code.
constexpr std::uint8_t ChannelEvent = 0x40;
constexpr std::uint8_t Acknowledged = 0x4F;
constexpr std::uint8_t Burst = 0x50;

} // namespace

SimulatedAntStick::SimulatedAntStick(int portNumber, std::string description, unsigned eventPeriodMs)
    : SimulatedDevice(portNumber, std::move(description)), m_eventPeriod(eventPeriodMs)
{
    modemLines()->cts = true;   // always ready to take data
    start();
    m_eventThread = std::thread([this] { eventLoop(); });
}

SimulatedAntStick::~SimulatedAntStick()
{
    {
        // Set under the lock so that the event thread cannot test the flag, miss the notification
        // and then sleep for one more period.
        std::lock_guard<std::mutex> guard(m_lock);
        m_stopEvents = true;
    }
    m_eventWake.notify_all();
    // The device stops first: with nobody reading the terminal any more, the
    // event thread may be waiting in a send that only the stop ends.
    stop();
    m_eventThread.join();
}

// The pointer is kept and used by transfer() after m_lock is released, so the responder must
// outlive any transfer under way. With null, transfers fail.
void SimulatedAntStick::setWatch(MemoryResponder* watch)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_watch = watch;
}

// Silence affects only what goes out through sendUnlessSilent(). Messages from the host are still
// recorded and still change the state, and a direct sendMessage() gets through.
void SimulatedAntStick::setSilent(bool silent)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_silent = silent;
}

// The count also falls for transfers that fail anyway, for want of a watch or an open channel. The
// watch does not see the frame of a failed transfer.
void SimulatedAntStick::failTransfers(int transfers)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_failTransfers = transfers;
}

// Makes the next burst reply carry the transport header of the burst before it. Replies under 8
// bytes do not go as bursts and leave the request standing.
void SimulatedAntStick::repeatNextBurst()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_repeatBurst = true;
}

void SimulatedAntStick::addTeamBelt(SimulatedBelt belt)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_teamBelts.push_back(std::move(belt));
}

void SimulatedAntStick::ignoreVersionRequests(int requests)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_ignoreVersions = requests;
}

// A late answer is held until the host's next message of any kind and goes out before that
// message's own answer. Requests to be ignored are used up first: with one ignored and one late,
// the third request gets two version messages.
void SimulatedAntStick::answerVersionRequestsLate(int requests)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_lateVersions = requests;
}

bool SimulatedAntStick::scanning() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_scanning;
}

bool SimulatedAntStick::channelOpen() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_channelOpen;
}

std::vector<SimulatedAntStick::Bytes> SimulatedAntStick::messages() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_messages;
}

// Entry i belongs to entry i of messages(): both lists are filled and cleared together.
std::vector<std::chrono::steady_clock::time_point> SimulatedAntStick::arrivals() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_arrivals;
}

void SimulatedAntStick::clearMessages()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_messages.clear();
    m_arrivals.clear();
}

std::vector<SimulatedAntStick::Bytes> SimulatedAntStick::messagesWithId(std::uint8_t id) const
{
    std::vector<Bytes> found;
    // messages() returns a copy, so moving out of it leaves the record intact. Byte 2 is the id,
    // after the sync and length bytes.
    for (Bytes& message : messages()) {
        if (message[2] == id)
            found.push_back(std::move(message));
    }
    return found;
}

bool SimulatedAntStick::waitForMessage(const std::function<bool(const Bytes&)>& match,
                                       unsigned timeoutMs) const
{
    std::unique_lock<std::mutex> guard(m_lock);
    // Kept across wake-ups so that each message is matched once. Messages recorded before the call
    // count as well. The match function runs under m_lock and must not call methods that take it.
    std::size_t seen = 0;
    return m_changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] {
        for (; seen < m_messages.size(); ++seen) {
            if (match(m_messages[seen]))
                return true;
        }
        return false;
    });
}

void SimulatedAntStick::sendMessage(std::uint8_t id, const Bytes& data)
{
    const Bytes message = Communication::AntMessage(id, data);
    std::lock_guard<std::mutex> guard(m_sendLock);
    send(message);
}

void SimulatedAntStick::sendUnlessSilent(std::uint8_t id, const Bytes& data)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_silent)
            return;
    }
    sendMessage(id, data);
}

void SimulatedAntStick::channelEvent(std::uint8_t code)
{
    sendUnlessSilent(ChannelEvent, {0, 1, code});
}

void SimulatedAntStick::eventLoop()
{
    std::unique_lock<std::mutex> guard(m_lock);
    while (!m_stopEvents) {
        // The wait gives up the lock, so everything is tested again afterwards. An early wake-up
        // merely brings the next event forward.
        m_eventWake.wait_for(guard, std::chrono::milliseconds(m_eventPeriod));
        if (m_stopEvents || !m_channelOpen || m_silent || cablePulled())
            continue;
        if (m_scanning) {
            guard.unlock();
            sendBeltBroadcasts();
            guard.lock();
            continue;
        }
        guard.unlock();
        channelEvent(3);   // a broadcast went out
        guard.lock();
    }
}

void SimulatedAntStick::sendBeltBroadcasts()
{
    std::vector<Bytes> payloads;
    std::function<void(std::uint16_t)> sent;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // The callback is copied and the payloads are gathered under the lock, then used without
        // it, so the callback may itself call the stick. It runs on the event thread.
        sent = m_broadcastSent;
        // One reading of the clock: the belts' traces keep their beats on
        // the receiver's own time line, however late this thread runs.
        const auto wallNow = std::chrono::steady_clock::now();
        const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(wallNow - m_scanStart);
        for (SimulatedBelt& belt : m_teamBelts)
            payloads.push_back(belt.broadcast(static_cast<std::uint32_t>(now.count()), wallNow));
    }
    for (const Bytes& payload : payloads) {
        sendUnlessSilent(0x4E, payload);
        // The number is high byte first: 0x12 0x34 is 0x1234. It is reported even if the stick was
        // silenced after the payloads were gathered.
        if (sent)
            sent(std::uint16_t(payload[1] << 8 | payload[2]));
    }
}

void SimulatedAntStick::setBroadcastSent(std::function<void(std::uint16_t number)> sent)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_broadcastSent = std::move(sent);
}

void SimulatedAntStick::onBytes(const std::uint8_t* data, std::size_t length)
{
    std::vector<Bytes> complete;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_pending.insert(m_pending.end(), data, data + length);
        while (!m_pending.empty()) {
            if (m_pending[0] != Communication::AntSync) {
                m_pending.erase(m_pending.begin());
                continue;
            }
            // The length byte counts the data only; sync, length, id and checksum add 4. A length
            // of 9 thus needs 13 bytes, and a shorter rest waits for the next call.
            if (m_pending.size() < 2 || m_pending.size() < std::size_t{m_pending[1]} + 4)
                break;
            const std::size_t size = std::size_t{m_pending[1]} + 4;
            Bytes message(m_pending.begin(), m_pending.begin() + static_cast<long>(size));
            m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<long>(size));
            // A message with a wrong checksum is dropped whole: neither recorded nor answered.
            if (Communication::AntChecksum(message.data(), size - 1) != message.back())
                continue;
            m_messages.push_back(message);
            m_arrivals.push_back(std::chrono::steady_clock::now());
            complete.push_back(std::move(message));
        }
    }
    // Waiters wake before the messages are handled, so a recorded message may not have been
    // answered yet.
    m_changed.notify_all();
    for (const Bytes& message : complete)
        handle(message);
}

void SimulatedAntStick::handle(const Bytes& message)
{
    const std::uint8_t id = message[2];
    const Bytes data(message.begin() + 3, message.end() - 1);
    Bytes late;
    {
        // Taken out before the switch, so that a version request in this very message can store a
        // new late answer without its being sent at once.
        std::lock_guard<std::mutex> guard(m_lock);
        late.swap(m_lateVersion);
    }
    if (!late.empty())
        sendUnlessSilent(0x3E, late);
    switch (id) {
    case 0x4A:   // reset
        {
            std::lock_guard<std::mutex> guard(m_lock);
            // The scan clock is left running, so belts do not start over after a reset.
            m_channelOpen = false;
            m_scanning = false;
        }
        sendUnlessSilent(0x6F, {0x20});   // start-up message, which the host drops
        break;
    case 0x4D:   // request
        if (data.size() >= 2 && data[1] == 0x3D) {
            const Bytes version{'A', 'P', '2', '-', '1', '.', '0', '5', 0};
            {
                std::lock_guard<std::mutex> guard(m_lock);
                if (m_ignoreVersions > 0) {
                    --m_ignoreVersions;
                    break;
                }
                if (m_lateVersions > 0) {
                    --m_lateVersions;
                    m_lateVersion = version;
                    break;
                }
            }
            sendUnlessSilent(0x3E, version);
        } else if (data.size() >= 2 && data[1] == 0x54)
            sendUnlessSilent(0x54, {8, 3, 0, 0xBA});
        break;
    case 0x4B:
    case 0x4C:
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_channelOpen = id == 0x4B;
        }
        sendUnlessSilent(ChannelEvent, {data[0], id, 0});
        break;
    case 0x55:   // receive channel in scan mode
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_channelOpen = m_scanning = true;
            // One clock for the receiver's life: the belts keep counting
            // their beats on it when a host opens the scan again.
            if (!m_clockStarted) {
                m_scanStart = std::chrono::steady_clock::now();
                m_clockStarted = true;
            }
        }
        sendUnlessSilent(ChannelEvent, {data[0], id, 0});
        break;
    // These commands are acknowledged with result 0 and change nothing here.
    case 0x42:
    case 0x43:
    case 0x44:
    case 0x45:
    case 0x51:
        sendUnlessSilent(ChannelEvent, {data[0], id, 0});
        break;
    case Acknowledged:
        if (data.size() == 9)
            transfer(Bytes(data.begin() + 1, data.end()));
        break;
    case Burst:
        if (data.size() == 9) {
            // Bits 5 and 6 hold the sequence, with 0 only for the first packet, and bit 7 marks
            // the last. Three packets start with 0x00, 0x20 and 0xC0; a single one has 0x80 and is
            // both first and last.
            const bool first = ((data[0] >> 5) & 3) == 0;
            const bool last = (data[0] & 0x80) != 0;
            Bytes whole;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                if (first)
                    m_burst.clear();
                m_burst.insert(m_burst.end(), data.begin() + 1, data.end());
                if (last)
                    whole.swap(m_burst);
            }
            if (last)
                transfer(whole);
        }
        break;
    default:
        break;
    }
}

void SimulatedAntStick::transfer(const Bytes& headerAndFrame)
{
    MemoryResponder* watch = nullptr;
    bool fail = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        watch = m_watch;
        fail = !watch || !m_channelOpen || m_failTransfers > 0;
        if (m_failTransfers > 0)
            --m_failTransfers;
    }
    if (fail) {
        channelEvent(6);
        return;
    }
    // The completed transfer is reported before the watch's reply is sent, and also for a
    // keep-alive, which gets nothing more.
    channelEvent(5);
    // A transport header has 1 in its low nibble; the host's keep-alive has none.
    if ((headerAndFrame[0] & 0x0F) != 1 || headerAndFrame.size() < 4)
        return;
    // Packets are padded to 8 bytes, and the padding must not reach the watch, which would buffer
    // it as the start of another frame. A 9-byte frame with its header arrives as 16 bytes; only 9
    // are passed on. The minimum covers a frame that claims more than arrived.
    const std::size_t size = (std::size_t{headerAndFrame[2]} << 8 | headerAndFrame[3]) + 4;
    const std::size_t length = std::min(size, headerAndFrame.size() - 1);
    for (const Bytes& frame : watch->take(headerAndFrame.data() + 1, length))
        reply(frame);
}

void SimulatedAntStick::reply(const Bytes& frame)
{
    std::uint8_t header = 0;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const bool repeat = m_repeatBurst && frame.size() >= 8;
        if (repeat) {
            m_repeatBurst = false;
            header = m_lastBurstHeader;
        } else {
            // The low nibble stays 1 and the high one runs from 1 to 15: counter 1 gives 0x21, 14
            // gives 0xF1 and 15 gives 0x11.
            header = static_cast<std::uint8_t>((++m_replyCounter % 15) * 16 + 0x11);
        }
        if (frame.size() >= 8)
            m_lastBurstHeader = header;
    }
    // Up to 7 bytes fit beside the header in one acknowledged message, filled up with zeros.
    if (frame.size() < 8) {
        Bytes data{0, header};
        data.insert(data.end(), frame.begin(), frame.end());
        data.resize(9, 0);
        sendUnlessSilent(Acknowledged, data);
        return;
    }
    Bytes stream{header};
    stream.insert(stream.end(), frame.begin(), frame.end());
    // Rounds up: a 9-byte frame makes a stream of 10 bytes, sent as two packets of 8.
    const std::size_t packets = (stream.size() + 7) / 8;
    stream.resize(packets * 8, 0);
    for (std::size_t k = 0; k < packets; ++k) {
        // After the first packet the sequence cycles through 1, 2, 3 and never returns to 0, which
        // would start a new burst.
        const unsigned sequence = k == 0 ? 0 : static_cast<unsigned>((k - 1) % 3 + 1);
        std::uint8_t first = static_cast<std::uint8_t>(sequence << 5);
        if (k + 1 == packets)
            first |= 0x80;
        Bytes data(9);
        data[0] = first;
        std::copy_n(stream.begin() + static_cast<long>(8 * k), 8, data.begin() + 1);
        // Each packet is sent on its own, so a channel event from the other thread can fall
        // between two of them.
        sendUnlessSilent(Burst, data);
    }
}

} // namespace Vaskel::Testing
