#pragma once
// The data provider's implementation: the timer thread (this object's
// thread), the functor thread, and the listener on the receiver's port.
//
// m_running and m_scanPending are read by several threads; m_listeners is
// changed only on the functor thread, always under m_listenersLock, which
// is never held while a job runs or a listener is destroyed.
#include "SDK/Sorvik/OrbBroadcastParser.h"
#include "SDK/Sorvik/TeamOrbTimings.h"

#include "Common/Communication/Ant/AntProtocol.h"
#include "Common/Communication/Serial/CommPort.h"
#include "Common/Communication/Serial/PortInfo.h"
#include "Common/OS/FunctorThread.h"
#include "Common/OS/ThreadAbs.h"
#include "Common/SWToolkit/Observer.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace Vaskel::Sorvik {

class TeamOrbDataProviderImp : public Os::TThreadAbs {
public:
    class OrbListener;
    using Listeners = std::vector<std::shared_ptr<OrbListener>>;

    explicit TeamOrbDataProviderImp(const TeamOrbTimings& timings);
    ~TeamOrbDataProviderImp() override;

    // The receiver's port among `ports`, 0 when none: the first whose name
    // holds "Vaskel", "Orb" and "Team", else the last with the first two.
    static int ChoosePort(const std::vector<Communication::PortInfo>& ports, bool& isTeam);

protected:
    void Run() override;
    void onStop() override;

private:
    void ScanJob();
    void ScanPorts();
    void PublishConfig();
    void KillListeners();
    // Waits up to `ms`; false when the provider is stopping.
    bool Pause(unsigned ms);

    const TeamOrbTimings m_timings;
    Os::FunctorThread<20> m_thread;
    std::mutex m_listenersLock;
    Listeners m_listeners;
    bool m_isTeam = false;                // functor thread only
    std::atomic<bool> m_scanPending{false};
    std::atomic<bool> m_running{true};
    std::mutex m_pauseLock;
    std::condition_variable m_pauseWake;
};

// One open receiver: its port, the command side over it, and the parser of
// what it sends. Created and set up on the functor thread.
class TeamOrbDataProviderImp::OrbListener
    : public SwToolkit::IObserver<Communication::CommPort::EventSet> {
public:
    OrbListener(TeamOrbDataProviderImp& provider, int portNumber);
    ~OrbListener();
    OrbListener(const OrbListener&) = delete;
    OrbListener& operator=(const OrbListener&) = delete;

    // The set-up completed and the port is still there; probes the port,
    // which closes itself when its device went away. Functor thread only.
    bool IsAlive();
    int PortNumber() const { return m_portNumber; }

    // The port's reader thread: parses everything that came, publishing
    // each broadcast on that thread.
    void Notify(Communication::CommPort::EventSet events) override;

private:
    void Open();
    bool checkConnection(int& count);
    void WaitAfterReset(int count);

    std::atomic<bool> m_isOpen{false};
    TeamOrbDataProviderImp& m_provider;
    Communication::CommPort m_port;
    const int m_portNumber;
    Communication::TAntProtocol<unsigned char> m_protocol;
    OrbBroadcastParser m_parser;
};

} // namespace Vaskel::Sorvik
