#pragma once
// OrbBroadcastParser: takes the team receiver's byte stream apart and
// publishes an OrbDataEvent for every broadcast-data frame (id 0x4E) whose
// checksum matches. Everything else (channel responses, late replies,
// start-up output, line noise) is dropped without a trace. The state carries
// over between calls, so frames may arrive split over reads in any way.
//
// A broadcast frame of fewer than 13 payload bytes is dropped: it does not
// hold a device id and eight data bytes.
//
// One thread at a time (the listener's); allocates nothing.
#include <cstddef>
#include <cstdint>

namespace Vaskel::Sorvik {

class OrbBroadcastParser {
public:
    static constexpr std::uint8_t Sync = 0xA4;
    static constexpr std::uint8_t BroadcastData = 0x4E;
    static constexpr std::uint32_t BroadcastLength = 13;   // channel, id (4), data (8)

    void ParseByte(std::uint8_t b);
    void Parse(const std::uint8_t* bytes, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i)
            ParseByte(bytes[i]);
    }

private:
    void Publish() const;

    std::int32_t m_rxState = 0;   // 0 sync, 1 length, 2 message id, 3 payload and checksum
    std::uint32_t m_rxLength = 0;
    std::uint32_t m_rxCount = 0;
    std::uint8_t m_rxPayload[256] = {};
    std::uint8_t m_rxChecksum = 0;
};

} // namespace Vaskel::Sorvik
