/*
 * Turns bytes from the host into replies and passes each through a gate: open, armed by
 * holdReplies(), or holding once sendReply() meets the picked reply, until releaseReplies()
 * empties the queue and opens it.
 */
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
    // onBytes() uses the hold lock and queue, which are destroyed right after this body.
    stop();
}

void SimulatedWatch::onBytes(const std::uint8_t* data, std::size_t length)
{
    for (const Bytes& reply : take(data, length))
        sendReply(reply);
}

void SimulatedWatch::holdReplies(HoldTrigger from)
{
    std::lock_guard<std::mutex> guard(m_holdLock);
    // While replies are already being held, a new trigger is not asked: m_holding stays set until
    // the release.
    m_holdFrom = std::move(from);
    m_holdArmed = true;
}

void SimulatedWatch::releaseReplies()
{
    // Sent under the lock, so that no newer reply overtakes the held ones.
    std::lock_guard<std::mutex> guard(m_holdLock);
    m_holdArmed = m_holding = false;
    m_holdFrom = nullptr;
    for (const Bytes& reply : m_held)
        send(reply);
    m_held.clear();
}

std::size_t SimulatedWatch::heldReplies() const
{
    std::lock_guard<std::mutex> guard(m_holdLock);
    return m_held.size();
}

void SimulatedWatch::sendReply(const Bytes& reply)
{
    std::lock_guard<std::mutex> guard(m_holdLock);
    // The trigger runs under m_holdLock, so it must not call holdReplies(), releaseReplies() or
    // heldReplies().
    if (m_holdArmed && !m_holding)
        m_holding = !m_holdFrom || m_holdFrom(reply);
    if (m_holding)
        m_held.push_back(reply);
    else
        send(reply);
}

} // namespace Vaskel::Testing
