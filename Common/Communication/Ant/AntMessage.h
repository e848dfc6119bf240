#pragma once
// The serial message format of an ANT USB stick: sync byte 0xA4, data
// length L, message id, L data bytes, and the XOR of all bytes before it
// (sync included). Building a message and taking messages out of a byte
// stream, nothing more: free of the device library's types, so that every
// component that talks to a stick can share it. Header-only.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vaskel::Communication {

constexpr std::uint8_t AntSync = 0xA4;

// The XOR of `length` bytes.
inline std::uint8_t AntChecksum(const std::uint8_t* bytes, std::size_t length)
{
    std::uint8_t check = 0;
    for (std::size_t i = 0; i < length; ++i)
        check ^= bytes[i];
    return check;
}

// A whole message with its checksum.
inline std::vector<std::uint8_t> AntMessage(std::uint8_t id, const std::vector<std::uint8_t>& data)
{
    std::vector<std::uint8_t> message{AntSync, static_cast<std::uint8_t>(data.size()), id};
    message.insert(message.end(), data.begin(), data.end());
    message.push_back(AntChecksum(message.data(), message.size()));
    return message;
}

// Collects one message at a time from a byte stream. Bytes before a sync
// byte are dropped; a message whose checksum does not match is dropped and
// the parser waits for the next sync byte. Not thread-safe.
class AntMessageParser {
public:
    enum State { WaitSync, Length, MessageId, DataAndChecksum };

    // True when `b` completed a message with a matching checksum; the
    // message (sync to checksum) is then in message().
    bool feed(std::uint8_t b)
    {
        switch (m_state) {
        case WaitSync:
            if (b == AntSync) {
                m_message.assign(1, b);
                m_state = Length;
            }
            return false;
        case Length:
            m_message.push_back(b);
            m_expected = std::size_t{b} + 4;
            m_state = MessageId;
            return false;
        case MessageId:
            m_message.push_back(b);
            m_state = DataAndChecksum;
            return false;
        case DataAndChecksum:
            m_message.push_back(b);
            if (m_message.size() < m_expected)
                return false;
            m_state = WaitSync;
            return AntChecksum(m_message.data(), m_message.size() - 1) == b;
        }
        return false;
    }

    void reset()
    {
        m_state = WaitSync;
        m_message.clear();
        m_expected = 0;
    }

    State state() const { return m_state; }
    const std::vector<std::uint8_t>& message() const { return m_message; }
    std::uint8_t id() const { return m_message[2]; }
    // The data bytes of the completed message.
    const std::uint8_t* data() const { return m_message.data() + 3; }
    std::size_t dataLength() const { return m_message[1]; }

private:
    State m_state = WaitSync;
    std::size_t m_expected = 0;   // length + 4
    std::vector<std::uint8_t> m_message;
};

} // namespace Vaskel::Communication
