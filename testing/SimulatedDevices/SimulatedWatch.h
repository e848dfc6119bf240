#pragma once
// A watch or belt on a cable: the memory protocol of MemoryResponder on a
// real pseudo-terminal, listed in the port table like a USB cable. The fault
// switches of both bases combine: a bad check byte, a short reply, silence,
// a cable pulled mid-reply, replies held back for as long as a test wants.
#include "testing/SimulatedDevices/MemoryResponder.h"
#include "testing/SimulatedDevices/SimulatedDevice.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace Vaskel::Testing {

class SimulatedWatch : public SimulatedDevice, public MemoryResponder {
public:
    // Tells from a reply (whole frame, check byte included) whether replies
    // are held from it on.
    using HoldTrigger = std::function<bool(const Bytes& reply)>;

    SimulatedWatch(int portNumber, std::string description, Bytes memory = Bytes(0x20000, 0));
    ~SimulatedWatch() override;

    // The watch stops answering in time: from the first reply the trigger
    // picks (the next one without a trigger) every reply waits, in order,
    // until releaseReplies() sends them all late.
    void holdReplies(HoldTrigger from = {});
    void releaseReplies();
    // Replies held so far.
    std::size_t heldReplies() const;

protected:
    // For a derived watch: its device thread starts only when the derived
    // constructor calls start(), so the thread never sees a half-built object.
    struct DeferStart {};
    SimulatedWatch(DeferStart, int portNumber, std::string description,
                   Bytes memory = Bytes(0x20000, 0));

    void onBytes(const std::uint8_t* data, std::size_t length) override;
    // Sends a reply to the host, or keeps it while replies are held.
    void sendReply(const Bytes& reply);

private:
    mutable std::mutex m_holdLock;   // the hold below; held while a reply is sent
    bool m_holdArmed = false;
    bool m_holding = false;
    HoldTrigger m_holdFrom;
    std::vector<Bytes> m_held;
};

} // namespace Vaskel::Testing
