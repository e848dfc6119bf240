#pragma once
// OrbManager: keeps the library's one AntChannel connected to an ANT USB
// stick. While started, a thread of its own posts a port scan to its worker
// every scan period: the scan recognises the stick by its port description
// ("Vaskel" and "Orb"; one without "Team" preferred), opens and configures
// the channel on it, notices when it goes away and drives the channel's
// pause ticks. It publishes what happens through LinkStatus.
//
// A process-wide object: created (and started) on first use, which the
// first K2/K5 driver does; FENWYR_Open with a nonzero argument starts it,
// FENWYR_Close stops it. Stopping returns within a few seconds also while a
// silent stick is being configured. Thread-safe.
#include "PropertyLibrary/AntChannel.h"

#include "Common/Communication/Serial/PortInfo.h"

#include <memory>
#include <mutex>

namespace Vaskel::Fenwyr {

class OrbManagerImp;

class OrbManager {
public:
    // Creates the manager on first use: it starts scanning and publishes 2.
    static OrbManager& Instance();
    // Stops the manager if it was ever created; creates nothing.
    static void Shutdown();

    ~OrbManager();
    OrbManager(const OrbManager&) = delete;
    OrbManager& operator=(const OrbManager&) = delete;

    // Starts scanning unless it runs.
    void start();
    void stop();
    bool isRunning() const;

    // The channel while started; null when stopped. Holding it keeps the
    // object alive, but a stopped manager's channel is closed.
    std::shared_ptr<AntChannel> channel() const;
    // The port the channel is open on; number 0 and an empty text when none.
    Communication::PortInfo currentPort() const;
    // Closes channel 0 for four scans (a K2/K5 driver ended).
    void pauseChannel();

    // The waits of the next start (tests shorten them).
    void setTiming(const AntLinkTiming& timing);

private:
    OrbManager();

    mutable std::mutex m_lock;               // the pointer, not the object
    std::unique_ptr<OrbManagerImp> m_imp;    // none while stopped
    AntLinkTiming m_timing;
};

} // namespace Vaskel::Fenwyr
