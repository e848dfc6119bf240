#pragma once
// A watch or belt on a cable: the memory protocol of MemoryResponder on a
// real pseudo-terminal, listed in the port table like a USB cable. The fault
// switches of both bases combine: a bad check byte, a short reply, silence,
// a cable pulled mid-reply.
#include "testing/SimulatedDevices/MemoryResponder.h"
#include "testing/SimulatedDevices/SimulatedDevice.h"

#include <string>

namespace Vaskel::Testing {

class SimulatedWatch : public SimulatedDevice, public MemoryResponder {
public:
    SimulatedWatch(int portNumber, std::string description, Bytes memory = Bytes(0x20000, 0));
    ~SimulatedWatch() override;

protected:
    // For a derived watch: its device thread starts only when the derived
    // constructor calls start(), so the thread never sees a half-built object.
    struct DeferStart {};
    SimulatedWatch(DeferStart, int portNumber, std::string description,
                   Bytes memory = Bytes(0x20000, 0));

    void onBytes(const std::uint8_t* data, std::size_t length) override;
};

} // namespace Vaskel::Testing
