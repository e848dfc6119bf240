#pragma once
// AntChannel: ANT channel 0 of the stick, opened as master towards one K2 or
// K5 watch, and the byte stream that carries memory-protocol frames over it.
// The memory protocol writes a command frame (sent behind a transport header
// byte as one acknowledged message up to 7 bytes, as a burst above) and reads
// the reply frame, which the link manager's worker takes out of the stick's
// messages.
//
// There is one channel in the library; the ANT link manager owns it, opens it
// on the stick's port, ticks it on every scan and closes it on stop.
// Threads: open, close, tick, pause and the parsing of received messages run
// on the manager's worker; write and read on the driver's thread. The
// channel must be detached (or closed) before the worker and the running
// flag it was given go away. Failures are VERIFY lines and false.
#include "Common/Communication/Serial/IChannel.h"
#include "Common/Communication/Serial/PortInfo.h"
#include "Common/OS/FunctorThread.h"

#include <atomic>
#include <memory>

namespace Vaskel::Fenwyr {

// The waits of the link. The defaults are the stick's; tests shorten them.
struct AntLinkTiming {
    unsigned scanPeriodMs = 2000;      // the manager's port scan
    unsigned resetWaitMs = 6000;       // after the stick's reset
    unsigned probeTimeoutMs = 400;     // each version probe
    unsigned probeAttempts = 25;
    unsigned replyTimeoutMs = 2000;    // replies of the stick's commands
    unsigned keepAliveIdleMs = 1000;   // idle time before a keep-alive
};

class AntChannelImp;

class AntChannel : public Communication::IChannel {
public:
    using Worker = Os::FunctorThread<20>;

    // The stick's port is configured here (115200 baud, 8N1, CTS handshake).
    // Neither argument is owned.
    AntChannel(Worker& worker, const std::atomic<bool>* running, AntLinkTiming timing = {});
    ~AntChannel() override;
    AntChannel(const AntChannel&) = delete;
    AntChannel& operator=(const AntChannel&) = delete;

    // One frame; fails at once while the watch is lost or the stick is gone.
    bool write(const unsigned char* frame, unsigned length) override;
    // Reply bytes received from the watch.
    int read(unsigned char* dest, unsigned length, unsigned timeoutMs) override;
    bool reconfigure(const unsigned char*, unsigned) override { return true; }

    // Opens the port and configures the stick; true when it answered.
    bool open(int portNumber);
    bool close();
    // Notices an unplugged stick: the port closes and the answer is false.
    bool isConnected();
    // The port is open here, or could be opened.
    bool isAvailable(int portNumber);
    // Closes channel 0 for four ticks.
    bool pauseChannel();
    void tick();
    Communication::PortInfo portInfo();
    // Closes channel 0 and stops listening to the port.
    void detach();
    // Ends the waits of a configuration that runs; the running flag is clear.
    void wake();

private:
    std::unique_ptr<AntChannelImp> m_imp;
};

} // namespace Vaskel::Fenwyr
