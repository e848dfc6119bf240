#pragma once
// The memory of a simulated watch or belt and its side of the memory
// protocol: memory reads and writes with 16-bit and 32-bit addresses, its
// version, protocol version and recording state, and any further command a
// test or a model adds. Switches inject faults into the next replies: a bad
// check byte, a reply shorter than its length says, silence.
//
// It knows no wire: a simulated device hands it the bytes the host sent and
// sends the replies on its own link (a cable, a radio link).
//
// Every frame the host sent is kept, so tests can check them byte by byte.
// Thread-safe: the device thread answers while the test sets and inspects.
#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace Vaskel::Testing {

class MemoryResponder {
public:
    using Bytes = std::vector<std::uint8_t>;
    // Answers a command's payload with the reply payload, or nothing (silence).
    using Handler = std::function<std::optional<Bytes>(const Bytes& payload)>;

    explicit MemoryResponder(Bytes memory = Bytes(0x20000, 0));
    virtual ~MemoryResponder() = default;
    MemoryResponder(const MemoryResponder&) = delete;
    MemoryResponder& operator=(const MemoryResponder&) = delete;

    // Frame rules of the model: address byte order and the first checked byte.
    void setBigEndianAddress(bool big);
    void setCheckStart(unsigned first);

    void setVersion(std::array<std::uint8_t, 4> modelMajorMinorBuild);
    void setCspVersion(std::uint8_t version);
    void setDeviceState(std::uint8_t recording);
    void setHandler(std::uint8_t code, Handler handler);

    Bytes memory() const;
    void writeMemory(std::uint32_t address, const Bytes& bytes);

    // Faults of the next n replies.
    void corruptCheckByte(int replies);
    void shortenReply(int replies);
    void stayQuiet(int replies);

    // Frames received, in order (each whole, check byte included).
    std::vector<Bytes> frames() const;
    void clearFrames();
    // Waits until at least `count` frames came; false after `timeoutMs`.
    bool waitForFrames(std::size_t count, unsigned timeoutMs) const;

    // A frame as the protocol builds it, for comparisons.
    static Bytes Frame(std::uint8_t code, const Bytes& payload, unsigned checkStart = 0);

    // Takes bytes the host sent; returns the replies to the frames they completed.
    std::vector<Bytes> take(const std::uint8_t* data, std::size_t length);

private:
    std::optional<Bytes> answer(std::uint8_t code, const Bytes& payload);
    std::uint32_t address(const Bytes& payload, bool wide) const;

    mutable std::mutex m_stateLock;
    mutable std::condition_variable m_frameArrived;
    Bytes m_memory;
    Bytes m_pending;                      // bytes of a frame not complete yet
    std::vector<Bytes> m_frames;
    std::map<std::uint8_t, Handler> m_handlers;
    std::array<std::uint8_t, 4> m_version{8, 2, 1, 7};
    std::uint8_t m_cspVersion = 3;
    std::uint8_t m_deviceState = 0;
    bool m_bigEndian = true;
    unsigned m_checkStart = 0;
    int m_badChecks = 0;
    int m_shortReplies = 0;
    int m_silences = 0;
};

} // namespace Vaskel::Testing
