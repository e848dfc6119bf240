#pragma once
// TAntProtocol: the commands an ANT USB stick takes on its serial line, as
// far as a master channel towards one watch and a receive channel that scans
// for every belt in range need them. Each command writes
// one message (AntMessage.h) after dropping what waits in the input; a
// command with a reply then reads whole messages within the reply time-out
// until one of the reply's length with a good checksum comes (its id is not
// looked at). A message of another length before it is passed over: the
// late reply to an earlier command that timed out, the start-up message
// after a reset or an event would otherwise be read as this reply, and
// every later command would read the reply of the one before.
//
// Free of the device library's types: T is the byte type of the wire.
// The channel is not owned and must outlive the protocol. Used by one thread
// at a time; holds no lock. Failures are false, never exceptions.
#include "Common/Communication/Ant/AntMessage.h"

#include "Common/Communication/Serial/IChannel.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace Vaskel::Communication {

template <class T>
class TAntProtocol : public IChannel {
public:
    enum MessageId : T {
        CHANNEL_EVENT = 0x40,
        ASSIGN_CHANNEL = 0x42,
        CHANNEL_PERIOD = 0x43,
        SEARCH_TIMEOUT = 0x44,
        RF_FREQUENCY = 0x45,
        RESET_SYSTEM = 0x4A,
        OPEN_CHANNEL = 0x4B,
        CLOSE_CHANNEL = 0x4C,
        REQUEST = 0x4D,
        BROADCAST_DATA = 0x4E,
        ACKNOWLEDGED_DATA = 0x4F,
        BURST_DATA = 0x50,
        CHANNEL_ID = 0x51,
        OPEN_RX_SCAN_MODE = 0x55,
    };
    static constexpr T VERSION = 0x3D;
    static constexpr T CAPABILITIES = 0x54;
    static constexpr unsigned PacketSize = 8;      // data bytes of a data message
    static constexpr unsigned FlushBlock = 13;     // a whole data message on the wire

    // Run before each burst packet; its result is not looked at.
    using Hook = std::function<bool()>;

    explicit TAntProtocol(IChannel& channel, unsigned replyTimeoutMs = 2000)
        : m_channel(channel), m_replyTimeout(replyTimeoutMs)
    {
    }

    bool write(const unsigned char* data, unsigned length) override { return m_channel.write(data, length); }
    int read(unsigned char* dest, unsigned length, unsigned timeoutMs) override
    {
        return m_channel.read(dest, length, timeoutMs);
    }
    bool reconfigure(const unsigned char* data, unsigned length) override
    {
        return m_channel.reconfigure(data, length);
    }

    void setReplyTimeout(unsigned ms) { m_replyTimeout = ms; }
    unsigned replyTimeout() const { return m_replyTimeout; }
    void setPreSendHook(Hook hook) { m_preSend = std::move(hook); }

    bool reset() { return send(RESET_SYSTEM, {0x00}); }
    // 9 data bytes of the stick's version text.
    bool readVersion(T* versionInfo) { return SendCommand(REQUEST, {0x00, VERSION}, 9, versionInfo); }
    bool readCapabilities(T* capabilities)
    {
        return SendCommand(REQUEST, {0x00, CAPABILITIES}, 4, capabilities);
    }
    bool assignChannel(T channel, T channelType, T network)
    {
        return SendCommand(ASSIGN_CHANNEL, {channel, channelType, network}, 3);
    }
    bool setChannelId(T channel, std::uint16_t deviceNumber, T deviceType, T transmissionType)
    {
        return SendCommand(CHANNEL_ID,
                           {channel, T(deviceNumber & 0xFF), T(deviceNumber >> 8), deviceType,
                            transmissionType},
                           3);
    }
    bool setChannelPeriod(T channel, std::uint16_t period)
    {
        return SendCommand(CHANNEL_PERIOD, {channel, T(period & 0xFF), T(period >> 8)}, 3);
    }
    // In steps of 2.5 s.
    bool setSearchTimeout(T channel, T timeout)
    {
        return SendCommand(SEARCH_TIMEOUT, {channel, timeout}, 3);
    }
    bool setRFFrequency(T channel, T frequency)
    {
        return SendCommand(RF_FREQUENCY, {channel, frequency}, 3);
    }
    bool openChannel(T channel) { return SendCommand(OPEN_CHANNEL, {channel}, 3); }
    bool closeChannel(T channel) { return SendCommand(CLOSE_CHANNEL, {channel}, 3); }
    // Opens the receive channel so that it hears every device in range, not
    // only the one it is paired with.
    bool openRxScanModeChannel(T channel) { return SendCommand(OPEN_RX_SCAN_MODE, {channel}, 3); }

    bool sendBroadcastData(T channel, const T* data) { return sendData(BROADCAST_DATA, channel, data); }
    bool sendAcknowledgedData(T channel, const T* data)
    {
        return sendData(ACKNOWLEDGED_DATA, channel, data);
    }

    // `packets` packets of 8 bytes each from `data`. Bits 5-6 of a packet's
    // first byte count 0 for the first packet, then 1, 2, 3, 1, 2, 3 ...;
    // bit 7 marks the last packet.
    bool sendBurstTransfer(T channel, const T* data, unsigned packets)
    {
        bool result = true;
        for (unsigned k = 0; k < packets; ++k) {
            if (m_preSend)
                m_preSend();
            const unsigned sequence = k == 0 ? 0 : (k - 1) % 3 + 1;
            T first = T((channel & 0x1F) | (sequence << 5));
            if (k + 1 == packets)
                first = T(first | 0x80);
            std::vector<T> body{first};
            body.insert(body.end(), data + k * PacketSize, data + (k + 1) * PacketSize);
            result = send(BURST_DATA, body) && result;
        }
        return result;
    }

    // Drops what is waiting in the input, a data message's length at a time.
    void FlushInput()
    {
        std::array<unsigned char, FlushBlock> junk;
        while (m_channel.read(junk.data(), FlushBlock, 0) == static_cast<int>(FlushBlock)) {
        }
    }

    // Sends the message; with a reply length r, waits for the first whole
    // message with r data bytes and a good checksum and copies its data to
    // `reply` when given.
    bool SendCommand(T id, const std::vector<T>& data, unsigned replyLength, T* reply = nullptr)
    {
        if (!send(id, data))
            return false;
        if (replyLength == 0)
            return true;
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(m_replyTimeout);
        std::vector<unsigned char> answer;
        while (readMessage(answer, deadline)) {
            if (answer.size() != replyLength + 4 || answer.back() != AntChecksum(answer.data(), answer.size() - 1))
                continue;
            if (reply) {
                for (unsigned i = 0; i < replyLength; ++i)
                    reply[i] = T(answer[3 + i]);
            }
            return true;
        }
        return false;
    }

private:
    using Clock = std::chrono::steady_clock;

    // The next whole message (sync, length, id, data, checksum) that comes
    // before the deadline; bytes before its sync byte are dropped.
    bool readMessage(std::vector<unsigned char>& message, Clock::time_point deadline)
    {
        unsigned char byte = 0;
        do {
            if (!readBefore(&byte, 1, deadline))
                return false;
        } while (byte != AntSync);
        unsigned char length = 0;
        if (!readBefore(&length, 1, deadline))
            return false;
        message.assign(std::size_t{length} + 4, 0);
        message[0] = AntSync;
        message[1] = length;
        return readBefore(message.data() + 2, unsigned{length} + 2, deadline);
    }

    bool readBefore(unsigned char* dest, unsigned length, Clock::time_point deadline)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        return m_channel.read(dest, length, left > 0 ? static_cast<unsigned>(left) : 0) ==
               static_cast<int>(length);
    }

    bool sendData(T id, T channel, const T* data)
    {
        std::vector<T> body{channel};
        body.insert(body.end(), data, data + PacketSize);
        return send(id, body);
    }

    bool send(T id, const std::vector<T>& data)
    {
        const std::vector<std::uint8_t> message =
            AntMessage(std::uint8_t(id), std::vector<std::uint8_t>(data.begin(), data.end()));
        FlushInput();
        return m_channel.write(message.data(), static_cast<unsigned>(message.size()));
    }

    IChannel& m_channel;
    unsigned m_replyTimeout;   // ms
    Hook m_preSend;            // may be empty
};

} // namespace Vaskel::Communication
