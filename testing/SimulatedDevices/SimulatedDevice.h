#pragma once
// Base of the simulated devices: a device that talks on the master side of a
// real pseudo-terminal and is listed in the port table under a number and a
// description, so that code under test finds and opens it like a cable.
//
// A thread of its own reads what the host sends and hands it to onBytes();
// replies go out with send(), optionally paced at a baud rate. The cable can
// be pulled at once or in the middle of the next reply.
//
// The most derived class calls start() at the end of its constructor and
// stop() at the start of its destructor.
#include "Common/Communication/Serial/ModemLines.h"
#include "testing/SimulatedDevices/PseudoTerminal.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Vaskel::Testing {

// Lines the simulator drives; the host reads CTS and DSR, sets RTS and DTR.
class SimulatedModemLines : public Communication::IModemLines {
public:
    bool setRts(bool on) override { rts = on; return true; }
    bool setDtr(bool on) override { dtr = on; return true; }
    bool getCts() override { return cts; }
    bool getDsr() override { return dsr; }

    std::atomic<bool> rts{false}, dtr{false}, cts{false}, dsr{false};
};

class SimulatedDevice {
public:
    SimulatedDevice(int portNumber, std::string description);
    virtual ~SimulatedDevice();
    SimulatedDevice(const SimulatedDevice&) = delete;
    SimulatedDevice& operator=(const SimulatedDevice&) = delete;

    int portNumber() const { return m_portNumber; }
    const std::string& path() const { return m_terminal.slavePath(); }
    std::shared_ptr<SimulatedModemLines> modemLines() const { return m_lines; }

    // Pulls the cable now; returns once the far end is closed.
    void pullCable();
    // The next replies pass at most `bytes` more bytes, then the cable is pulled.
    void pullCableAfter(std::size_t bytes);
    bool cablePulled() const { return m_pulled; }
    // Sends bytes the host did not ask for (a late reply, line noise).
    void sendUnasked(const std::vector<std::uint8_t>& bytes);
    // 0: as fast as the pseudo-terminal goes; else ten bits a byte at that rate.
    void setBaudPacing(int baud) { m_baud = baud; }

protected:
    // Called on the device thread with the bytes the host sent.
    virtual void onBytes(const std::uint8_t* data, std::size_t length) = 0;
    // Writes to the host; call from onBytes.
    void send(const std::vector<std::uint8_t>& bytes);

    void start();
    void stop();

private:
    void run();
    void closeCable();

    int m_portNumber;
    PseudoTerminal m_terminal;
    std::shared_ptr<SimulatedModemLines> m_lines;
    std::thread m_thread;
    int m_wakeFd = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_pulled{false};
    std::atomic<int> m_baud{0};
    std::mutex m_cableLock;                    // the terminal's master end: written by any thread, closed by a pull
    std::mutex m_lock;                         // the requests below
    std::condition_variable m_done;
    bool m_pullRequested = false;
    long long m_bytesBeforePull = -1;          // -1: no pull planned
    std::vector<std::uint8_t> m_unasked;
    unsigned m_unaskedRequested = 0;
    unsigned m_unaskedSent = 0;
};

} // namespace Vaskel::Testing
