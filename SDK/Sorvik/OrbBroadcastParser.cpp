/*
 * A state machine driven one byte at a time: it keeps a running XOR from the sync byte to the last
 * payload byte, and the byte that completes a matching frame publishes it before ParseByte
 * returns.
 */
#include "SDK/Sorvik/OrbBroadcastParser.h"

#include "SDK/Sorvik/OrbData.h"

namespace Vaskel::Sorvik {

void OrbBroadcastParser::ParseByte(std::uint8_t b)
{
    switch (m_rxState) {
    case 0:
        if (b == Sync) {
            m_rxChecksum = Sync;
            m_rxState = 1;
        }
        break;
    case 1:
        m_rxLength = b;
        m_rxChecksum ^= b;
        m_rxState = 2;
        break;
    case 2:
        if (b == BroadcastData) {
            m_rxChecksum ^= b;
            m_rxCount = 0;
            m_rxState = 3;
        } else {
            m_rxState = 0;
        }
        break;
    default:
        // The length comes from one byte, so at most 255 bytes go into the 256-byte buffer; the
        // byte after them is the checksum.
        if (m_rxCount < m_rxLength) {
            m_rxChecksum ^= b;
            m_rxPayload[m_rxCount++] = b;
            break;
        }
        m_rxState = 0;
        if (b == m_rxChecksum && m_rxLength >= BroadcastLength)
            Publish();
        break;
    }
}

void OrbBroadcastParser::Publish() const
{
    // Payload byte 1 is the high byte of the device number; byte 0, the
    // channel, is not kept.
    OrbData data;
    // Payload bytes 1 to 4 of 12 34 04 02 (hex) give id 0x02041234: a belt, number 0x1234.
    data.id = std::uint32_t(m_rxPayload[2]) | std::uint32_t(m_rxPayload[1]) << 8 |
              std::uint32_t(m_rxPayload[3]) << 16 | std::uint32_t(m_rxPayload[4]) << 24;
    for (int i = 0; i < 8; ++i)
        data.data[i] = m_rxPayload[5 + i];
    OrbDataEvent event(data);
}

} // namespace Vaskel::Sorvik
