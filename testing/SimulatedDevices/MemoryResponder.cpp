/*
 * Cuts a host's byte stream into command frames and answers them from a byte vector that grows
 * when written past its end. take() drives it: it buffers bytes, logs each whole frame, verifies
 * the check byte, gets a reply payload from answer() and wraps it with Frame(), after which the
 * fault counters may drop or damage it. One mutex guards the state and is held through the whole
 * parsing loop, so a setting changed by a test applies between calls, not halfway through one.
 */
#include "testing/SimulatedDevices/MemoryResponder.h"

#include <algorithm>
#include <chrono>

namespace Vaskel::Testing {

MemoryResponder::MemoryResponder(Bytes memory) : m_memory(std::move(memory)) {}

void MemoryResponder::setBigEndianAddress(bool big)
{
    std::lock_guard<std::mutex> guard(m_stateLock);
    m_bigEndian = big;
}

// Governs both the check of incoming frames and the check byte of replies. With 1, the command
// code in byte 0 stays out of the XOR.
void MemoryResponder::setCheckStart(unsigned first)
{
    std::lock_guard<std::mutex> guard(m_stateLock);
    m_checkStart = first;
}

void MemoryResponder::setVersion(std::array<std::uint8_t, 4> modelMajorMinorBuild)
{
    std::lock_guard<std::mutex> guard(m_stateLock);
    m_version = modelMajorMinorBuild;
}

void MemoryResponder::setCspVersion(std::uint8_t version)
{
    std::lock_guard<std::mutex> guard(m_stateLock);
    m_cspVersion = version;
}

void MemoryResponder::setDeviceState(std::uint8_t recording)
{
    std::lock_guard<std::mutex> guard(m_stateLock);
    m_deviceState = recording;
}

// Replaces a handler set earlier for the code. It runs inside take() with the state lock held, so
// it must not call the methods here that take the lock: the mutex is not recursive.
void MemoryResponder::setHandler(std::uint8_t code, Handler handler)
{
    std::lock_guard<std::mutex> guard(m_stateLock);
    m_handlers[code] = std::move(handler);
}

MemoryResponder::Bytes MemoryResponder::memory() const
{
    std::lock_guard<std::mutex> guard(m_stateLock);
    return m_memory;
}

void MemoryResponder::writeMemory(std::uint32_t address, const Bytes& bytes)
{
    std::lock_guard<std::mutex> guard(m_stateLock);
    if (m_memory.size() < address + bytes.size())
        m_memory.resize(address + bytes.size(), 0);
    std::copy(bytes.begin(), bytes.end(), m_memory.begin() + address);
}

// Sets the number of replies still to spoil instead of adding to it, so 0 cancels the fault;
// shortenReply() and stayQuiet() work alike.
void MemoryResponder::corruptCheckByte(int replies)
{
    std::lock_guard<std::mutex> guard(m_stateLock);
    m_badChecks = replies;
}

void MemoryResponder::shortenReply(int replies)
{
    std::lock_guard<std::mutex> guard(m_stateLock);
    m_shortReplies = replies;
}

void MemoryResponder::stayQuiet(int replies)
{
    std::lock_guard<std::mutex> guard(m_stateLock);
    m_silences = replies;
}

std::vector<MemoryResponder::Bytes> MemoryResponder::frames() const
{
    std::lock_guard<std::mutex> guard(m_stateLock);
    return m_frames;
}

void MemoryResponder::clearFrames()
{
    std::lock_guard<std::mutex> guard(m_stateLock);
    m_frames.clear();
}

bool MemoryResponder::waitForFrames(std::size_t count, unsigned timeoutMs) const
{
    // Frames are logged before their check byte is verified, so damaged ones count too. A woken
    // waiter gets the lock only after the parsing loop ended, so it sees what those commands
    // wrote, though the replies may not be sent yet.
    std::unique_lock<std::mutex> guard(m_stateLock);
    return m_frameArrived.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                                   [&] { return m_frames.size() >= count; });
}

MemoryResponder::Bytes MemoryResponder::Frame(std::uint8_t code, const Bytes& payload,
                                            unsigned checkStart)
{
    Bytes frame(payload.size() + 3);
    frame[0] = code;
    frame[1] = static_cast<std::uint8_t>(payload.size() >> 8);
    frame[2] = static_cast<std::uint8_t>(payload.size());
    std::copy(payload.begin(), payload.end(), frame.begin() + 3);
    std::uint8_t check = 0;
    // Code 15 with an empty payload gives 0F 00 00 0F when checkStart is 0, and 0F 00 00 00 when
    // it is 1.
    for (std::size_t i = checkStart; i < frame.size(); ++i)
        check ^= frame[i];
    frame.push_back(check);
    return frame;
}

std::uint32_t MemoryResponder::address(const Bytes& p, bool wide) const
{
    if (!wide)
        return m_bigEndian ? (p[0] << 8 | p[1]) : (p[1] << 8 | p[0]);
    if (m_bigEndian)
        return std::uint32_t{p[0]} << 24 | p[1] << 16 | p[2] << 8 | p[3];
    // High 16-bit word first, each word low byte first: 01 00 34 12 is address 0x00011234.
    return std::uint32_t{p[1]} << 24 | p[0] << 16 | p[3] << 8 | p[2];
}

// Caller holds the state lock.
std::optional<MemoryResponder::Bytes> MemoryResponder::answer(std::uint8_t code, const Bytes& payload)
{
    // Handlers come first, so they can also replace a built-in command.
    if (const auto handler = m_handlers.find(code); handler != m_handlers.end())
        return handler->second(payload);
    const bool wide = code == 21 || code == 22;
    // The address bytes and one length byte, which start read and write payloads alike.
    const std::size_t head = wide ? 5 : 3;
    switch (code) {
    case 5:
    case 21: {
        if (payload.size() != head)
            return std::nullopt;
        const std::uint32_t from = address(payload, wide);
        const std::size_t length = payload[head - 1];
        Bytes reply(payload.begin(), payload.end());
        for (std::size_t i = 0; i < length; ++i)
            reply.push_back(from + i < m_memory.size() ? m_memory[from + i] : 0xFF);
        return reply;
    }
    case 6:
    case 22: {
        // The first test keeps the length byte in the second one within the payload.
        if (payload.size() < head || payload.size() != head + payload[head - 1])
            return std::nullopt;
        const std::uint32_t to = address(payload, wide);
        const std::size_t length = payload[head - 1];
        if (m_memory.size() < to + length)
            m_memory.resize(to + length, 0);
        std::copy(payload.begin() + head, payload.end(), m_memory.begin() + to);
        return Bytes(payload.begin(), payload.begin() + head);
    }
    case 14:
        return Bytes{m_cspVersion};
    case 15:
        return Bytes(m_version.begin(), m_version.end());
    case 16:
        return Bytes{m_deviceState};
    default:
        return std::nullopt;
    }
}

std::vector<MemoryResponder::Bytes> MemoryResponder::take(const std::uint8_t* data, std::size_t length)
{
    std::vector<Bytes> replies;
    {
        std::lock_guard<std::mutex> guard(m_stateLock);
        m_pending.insert(m_pending.end(), data, data + length);
        while (m_pending.size() >= 3) {
            const std::size_t payloadLength = std::size_t{m_pending[1]} << 8 | m_pending[2];
            // A length this large means the first byte is no command code. FF 05 00 03 reads as
            // length 0x0500, so FF is dropped and 05 00 03 is tried next.
            if (payloadLength > 508) {
                m_pending.erase(m_pending.begin());   // not a frame start: resynchronise
                continue;
            }
            if (m_pending.size() < payloadLength + 4)
                break;
            Bytes frame(m_pending.begin(), m_pending.begin() + payloadLength + 4);
            m_pending.erase(m_pending.begin(), m_pending.begin() + payloadLength + 4);
            m_frames.push_back(frame);
            m_frameArrived.notify_all();

            std::uint8_t check = 0;
            for (std::size_t i = m_checkStart; i < frame.size() - 1; ++i)
                check ^= frame[i];
            if (check != frame.back())
                continue;   // a damaged command goes unanswered
            const Bytes payload(frame.begin() + 3, frame.end() - 1);
            std::optional<Bytes> reply = answer(frame[0], payload);
            if (!reply)
                continue;
            // The command has already run here: a silenced write still changes the memory.
            // Silenced replies use up neither of the counters below.
            if (m_silences > 0) {
                --m_silences;
                continue;
            }
            Bytes out = Frame(frame[0], *reply, m_checkStart);
            if (m_badChecks > 0) {
                --m_badChecks;
                out.back() ^= 0x5A;
            }
            // Halving also cuts off the check byte: a 9-byte reply leaves as 4 bytes.
            if (m_shortReplies > 0) {
                --m_shortReplies;
                out.resize(out.size() / 2);
            }
            replies.push_back(std::move(out));
        }
    }
    return replies;
}

} // namespace Vaskel::Testing
