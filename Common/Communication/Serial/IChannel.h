#pragma once
// A byte channel that the memory and ANT protocols write to and read from.

namespace Vaskel::Communication {

class IChannel {
public:
    virtual ~IChannel() = default;
    // Sends `length` bytes.
    virtual bool write(const unsigned char* data, unsigned length) = 0;
    // Receives up to `length` bytes within `timeoutMs` and returns how many
    // arrived; a time-out of 0 takes only what is already there.
    virtual int read(unsigned char* dest, unsigned length, unsigned timeoutMs) = 0;
    // A control operation; the serial port re-applies its settings.
    virtual bool reconfigure(const unsigned char* data, unsigned length) = 0;
};

} // namespace Vaskel::Communication
