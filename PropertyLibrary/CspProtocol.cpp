/*
 * Exchanges framed commands with a device over a byte channel and builds memory reads and writes
 * on them. A frame is a code, a two-byte length with the high byte first, the payload and an XOR
 * check byte. Memory requests are cut into chunks, given a 16-bit or 32-bit address form, and sent
 * as commands that are repeated until a valid reply arrives or the attempts run out. Separate raw
 * write and read calls use the same frame without retries.
 */
#include "PropertyLibrary/CspProtocol.h"

#include <algorithm>
#include <cstring>

namespace Vaskel::Fenwyr {

CspProtocol::CspProtocol(Communication::IChannel& link) : m_link(link) {}

void CspProtocol::purge()
{
    // Drops bytes left from an earlier exchange, so that a late reply is not taken for the answer
    // to the next command. A read that returns less than a full frame ends the loop.
    unsigned char junk[FrameSize];
    while (m_link.read(junk, FrameSize, 0) == static_cast<int>(FrameSize)) {
    }
}

unsigned char CspProtocol::checkByte(const unsigned char* frame, unsigned last) const
{
    unsigned char check = 0;
    // Bytes before checkStart stay out of the sum. For 0x22, 0x00, 0x0E a start of 0 gives 0x2C, a
    // start of 1 gives 0x0E.
    for (unsigned i = checkStart; i <= last; ++i)
        check ^= frame[i];
    return check;
}

// The caller places the payload at frame + 3 and leaves room for the check byte. The payload
// itself is not altered, so the same frame can be sent again.
bool CspProtocol::commandOnce(unsigned char* frame, unsigned char code, unsigned payloadLength,
                              unsigned replySkip, unsigned char* output, unsigned outputLength)
{
    if (payloadLength > MaxPayload)
        return false;
    purge();
    frame[0] = code;
    frame[1] = static_cast<unsigned char>(payloadLength >> 8);
    frame[2] = static_cast<unsigned char>(payloadLength);
    frame[3 + payloadLength] = checkByte(frame, 2 + payloadLength);
    if (!m_link.write(frame, payloadLength + 4))
        return false;

    unsigned char reply[FrameSize];
    // The first three bytes come alone because they tell how much follows; the reply must repeat
    // the command's code.
    if (m_link.read(reply, 3, replyTimeout) != 3 || reply[0] != code)
        return false;
    const unsigned length = (unsigned{reply[1]} << 8) | reply[2];
    // The length was received from the device, so it is bounded before it sizes a read into the
    // reply buffer.
    if (length + 4 >= FrameSize)
        return false;
    if (m_link.read(reply + 3, length + 1, replyTimeout) != static_cast<int>(length + 1))
        return false;
    // The size must match exactly: reading 16 bytes with a 16-bit address skips 3 bytes and
    // expects 19.
    if (length != replySkip + outputLength)
        return false;
    if (checkByte(reply, 2 + length) != reply[3 + length])
        return false;
    // Copied only after the checks have passed, so a failed attempt leaves the output untouched.
    if (output && outputLength)
        std::memcpy(output, reply + 3 + replySkip, outputLength);
    return true;
}

bool CspProtocol::command(unsigned char* frame, unsigned char code, unsigned payloadLength,
                          unsigned replySkip, unsigned char* output, unsigned outputLength)
{
    // An attempt also fails when only the reply was lost, so the device may receive the same
    // command more than once.
    for (std::uint32_t attempt = 0; attempt < attempts; ++attempt) {
        if (commandOnce(frame, code, payloadLength, replySkip, output, outputLength))
            return true;
        if (retryCounter)
            ++*retryCounter;
    }
    return false;
}

unsigned CspProtocol::putAddress(unsigned char* payload, std::uint32_t address, bool wide) const
{
    if (!wide) {
        const unsigned char high = static_cast<unsigned char>(address >> 8);
        const unsigned char low = static_cast<unsigned char>(address);
        payload[0] = bigEndianAddress ? high : low;
        payload[1] = bigEndianAddress ? low : high;
        return 2;
    }
    // Address 0x00012345 goes out as 00 01 23 45 here, and as 01 00 45 23 in the other order.
    if (bigEndianAddress) {
        for (int i = 0; i < 4; ++i)
            payload[i] = static_cast<unsigned char>(address >> (24 - 8 * i));
    } else {
        // The upper half first, each half least significant byte first.
        payload[0] = static_cast<unsigned char>(address >> 16);
        payload[1] = static_cast<unsigned char>(address >> 24);
        payload[2] = static_cast<unsigned char>(address);
        payload[3] = static_cast<unsigned char>(address >> 8);
    }
    return 4;
}

bool CspProtocol::transferOne(bool reading, bool wide, std::uint32_t address, unsigned char* data,
                              std::uint32_t length)
{
    unsigned char frame[FrameSize];
    const unsigned addressBytes = putAddress(frame + 3, address, wide);
    frame[3 + addressBytes] = static_cast<unsigned char>(length % 256);
    const unsigned head = addressBytes + 1;
    // Replies are expected to start with as many bytes as the address and count take, 3 or 5; a
    // read skips them, and a write's reply holds nothing more.
    if (reading) {
        return command(frame, wide ? CSP_READ_MEMORY_32 : CSP_READ_MEMORY, head, head, data,
                       length);
    }
    if (head + length > MaxPayload)
        return false;
    std::memcpy(frame + 3 + head, data, length);
    return command(frame, wide ? CSP_WRITE_MEMORY_32 : CSP_WRITE_MEMORY, head + length, head,
                   nullptr, 0);
}

bool CspProtocol::transfer(bool reading, std::uint32_t address, unsigned char* data,
                           std::uint32_t length)
{
    // Computed in 64 bits so that the sum cannot wrap; length must be at least 1, which the chunk
    // loops ensure.
    const std::uint64_t last = std::uint64_t{address} + length - 1;
    if (last <= 0xFFFF)
        return transferOne(reading, false, address, data, length);
    if (address >= 0x10000)
        return transferOne(reading, true, address, data, length);
    // The chunk straddles 0x10000: both halves are always sent.
    const std::uint32_t low = 0x10000 - address;
    // With 32 bytes at 0xFFF0, 16 go to 0xFFF0 with a short address and 16 to 0x10000 with a wide
    // one.
    const bool first = transferOne(reading, false, address, data, low);
    const bool second = transferOne(reading, true, 0x10000, data + low, length - low);
    return first && second;
}

bool CspProtocol::readFrom(unsigned char* dest, std::uint32_t address, std::uint32_t length)
{
    if (!dest)
        return false;
    std::uint32_t remaining = length;
    while (remaining > 0) {
        // A chunk size of 0 is raised to 1, since the loop would otherwise never advance.
        const std::uint32_t chunk = std::min(std::max<std::uint32_t>(readChunk, 1), remaining);
        if (!transfer(true, address, dest, chunk))
            return false;
        if (chunk == remaining)
            return true;
        remaining -= chunk;
        // Percent done, rounded to nearest: 200 of 300 bytes gives 40300 / 600 = 67. The last
        // chunk returns before this and reports nothing.
        if (readProgress)
            readProgress(static_cast<int>((201ull * length - 200ull * remaining) / (2ull * length)));
        address += chunk;
        dest += chunk;
    }
    return true;
}

bool CspProtocol::writeTo(std::uint32_t address, const unsigned char* data, std::uint32_t length)
{
    if (!data)
        return false;
    std::uint32_t remaining = length;
    while (remaining > 0) {
        const std::uint32_t chunk = std::min(std::max<std::uint32_t>(writeChunk, 1), remaining);
        // The cast only suits the shared signature: when writing, the data is copied from and not
        // changed. Chunks sent before a failure are not undone.
        if (!transfer(false, address, const_cast<unsigned char*>(data), chunk))
            return false;
        if (chunk == remaining)
            return true;
        remaining -= chunk;
        if (writeProgress)
            writeProgress(static_cast<int>((201ull * length - 200ull * remaining) / (2ull * length)));
        address += chunk;
        data += chunk;
    }
    return true;
}

bool CspProtocol::write(const unsigned char* data, unsigned length)
{
    if (!data || length > MaxPayload)
        return false;
    unsigned char frame[FrameSize];
    frame[0] = CSP_RAW;
    frame[1] = static_cast<unsigned char>(length >> 8);
    frame[2] = static_cast<unsigned char>(length);
    std::memcpy(frame + 3, data, length);
    frame[3 + length] = checkByte(frame, 2 + length);
    return m_link.write(frame, length + 4);
}

int CspProtocol::read(unsigned char* dest, unsigned length, unsigned timeoutMs)
{
    if (!dest || length == 0 || length > MaxPayload)
        return 0;
    unsigned char frame[FrameSize];
    // The caller must know the payload size beforehand, as exactly length + 4 bytes are awaited; a
    // shorter arrival gives 0.
    if (m_link.read(frame, length + 4, timeoutMs) != static_cast<int>(length + 4))
        return 0;
    if (frame[0] != CSP_RAW || checkByte(frame, 2 + length) != frame[3 + length])
        return 0;
    std::memcpy(dest, frame + 3, length);
    return static_cast<int>(length);
}

bool CspProtocol::reconfigure(const unsigned char*, unsigned)
{
    return true;
}

} // namespace Vaskel::Fenwyr
