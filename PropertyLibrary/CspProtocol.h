#pragma once
// The request/reply memory protocol every watch and belt speaks: one command
// frame out, one reply frame back (command byte, 16-bit length high byte
// first, payload, XOR check byte), with memory reads and writes of any
// length split into chunks and into 16-bit and 32-bit address ranges.
//
// The protocol reports only true or false; it does not tell a time-out from
// a bad check byte. Used by one thread at a time; holds no lock. The channel
// is not owned and must outlive the protocol.
#include "Common/Communication/Serial/IChannel.h"

#include <cstdint>
#include <functional>

namespace Vaskel::Fenwyr {

class CspProtocol : public Communication::IChannel {
public:
    static constexpr unsigned FrameSize = 512;
    static constexpr unsigned MaxPayload = FrameSize - 4;   // 508

    enum Code : unsigned char {
        CSP_RESTART = 1,
        CSP_READ_MEMORY = 5,
        CSP_WRITE_MEMORY = 6,
        CSP_GET_CSP_VERSION = 14,
        GET_DEVICEVERSION = 15,
        CSP_GET_DEVICE_STATE = 16,
        CSP_SET_TIME = 17,
        CSP_GET_TIME = 18,
        CSP_READ_MEMORY_32 = 21,
        CSP_WRITE_MEMORY_32 = 22,
        CSP_RESET_HISTORY = 32,
        CSP_DELETE_LOG = 33,
        CSP_READ_SETTINGS = 34,
        CSP_WRITE_SETTINGS = 35,
        CSP_RAW = 243,
    };

    using Progress = std::function<void(int percent)>;

    explicit CspProtocol(Communication::IChannel& link);

    // One raw frame (code 243): sent without purge and without waiting for a reply.
    bool write(const unsigned char* data, unsigned length) override;
    // One raw frame received; returns its payload length, 0 on any failure.
    int read(unsigned char* dest, unsigned length, unsigned timeoutMs) override;
    bool reconfigure(const unsigned char* data, unsigned length) override;

    virtual bool writeTo(std::uint32_t address, const unsigned char* data, std::uint32_t length);
    virtual bool readFrom(unsigned char* dest, std::uint32_t address, std::uint32_t length);

    // One command with up to `attempts` tries. The payload is at frame[3];
    // the reply payload must be exactly replySkip + outputLength bytes.
    bool command(unsigned char* frame, unsigned char code, unsigned payloadLength,
                 unsigned replySkip, unsigned char* output, unsigned outputLength);
    bool commandOnce(unsigned char* frame, unsigned char code, unsigned payloadLength,
                     unsigned replySkip, unsigned char* output, unsigned outputLength);

    std::uint32_t readChunk = 196;
    std::uint32_t writeChunk = 196;
    bool bigEndianAddress = true;
    std::uint32_t checkStart = 0;
    std::uint32_t attempts = 4;
    std::uint32_t replyTimeout = 1000;          // ms, each read from the link
    std::uint32_t* retryCounter = nullptr;      // counts failed attempts; not owned
    Progress readProgress;
    Progress writeProgress;

private:
    void purge();
    unsigned char checkByte(const unsigned char* frame, unsigned last) const;
    unsigned putAddress(unsigned char* payload, std::uint32_t address, bool wide) const;
    bool transfer(bool reading, std::uint32_t address, unsigned char* data, std::uint32_t length);
    bool transferOne(bool reading, bool wide, std::uint32_t address, unsigned char* data,
                     std::uint32_t length);

    Communication::IChannel& m_link;
};

} // namespace Vaskel::Fenwyr
