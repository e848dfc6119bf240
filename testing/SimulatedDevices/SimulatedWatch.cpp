#include "testing/SimulatedDevices/SimulatedWatch.h"

namespace Vaskel::Testing {

SimulatedWatch::SimulatedWatch(int portNumber, std::string description, Bytes memory)
    : SimulatedWatch(DeferStart{}, portNumber, std::move(description), std::move(memory))
{
    start();
}

SimulatedWatch::SimulatedWatch(DeferStart, int portNumber, std::string description, Bytes memory)
    : SimulatedDevice(portNumber, std::move(description)), MemoryResponder(std::move(memory))
{
}

SimulatedWatch::~SimulatedWatch()
{
    stop();
}

void SimulatedWatch::onBytes(const std::uint8_t* data, std::size_t length)
{
    for (const Bytes& reply : take(data, length))
        send(reply);
}

} // namespace Vaskel::Testing
