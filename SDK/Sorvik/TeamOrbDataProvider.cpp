/*
 * Finds the receiver's serial port, sets the receiver up to listen and feeds its bytes to the
 * parser. A timer thread in Run queues scan jobs to a functor thread, which probes, drops and
 * opens listeners; broadcasts bypass both and go from the port's notification straight to the
 * listener's parser. The threads share the running and scan-pending flags and the listener list,
 * which has its own lock. Teardown ends the timer thread before the functor thread, as the first
 * queues work for the second.
 */
#include "SDK/Sorvik/TeamOrbDataProvider.h"

#include "SDK/Sorvik/OrbConnectionData.h"
#include "SDK/Sorvik/TeamOrbDataProviderImp.h"

#include "Common/SWToolkit/ErrorLog.h"
#include "Common/SWToolkit/Functor.h"
#include "Common/SWToolkit/ValueEvent.h"

#include <chrono>

namespace Vaskel::Sorvik {

using Communication::CommPort;
using Communication::PortInfo;
using OrbListener = TeamOrbDataProviderImp::OrbListener;

namespace {

constexpr unsigned char CHANNEL_0 = 0;
constexpr unsigned char PARAMETER_RX = 0x00;
constexpr int ConnectionAttempts = 14;
constexpr int ResetWaits = 6;
constexpr int ConnectionSteps = ConnectionAttempts + ResetWaits;

void PublishConnection(std::uint8_t state, int step = 0, int stepCount = 0)
{
    SwToolkit::TValueEvent<OrbConnectionData> event(OrbConnectionData{state, step, stepCount});
    SwToolkit::TValueEvent<OrbConnectionData>::Publisher().Notify(event);
}

} // namespace

TeamOrbDataProvider::TeamOrbDataProvider(const TeamOrbTimings& timings)
    : m_imp(std::make_unique<TeamOrbDataProviderImp>(timings))
{
}

TeamOrbDataProvider::~TeamOrbDataProvider() = default;

// ---------------------------------------------------------------- provider

TeamOrbDataProviderImp::TeamOrbDataProviderImp(const TeamOrbTimings& timings) : m_timings(timings)
{
    // The functor thread is started first because Run queues a scan in its first pass.
    m_thread.Resume();
    Resume();
}

TeamOrbDataProviderImp::~TeamOrbDataProviderImp()
{
    // Cleared before anything is stopped: Pause then returns false, a queued scan job skips its
    // scan and checkConnection starts no further attempt.
    m_running = false;
    TraceText("Enter ~TeamOrbDataProviderImp()\n");
    stop();
    // Once the timer thread has ended, no new scan job can be queued after KillListeners.
    if (!join())
        VERIFY(!"join()");
    TraceText("Timer thread killed\n");
    if (!m_thread.isStopped())
        m_thread.queue().push(new SwToolkit::TMemberFunctor0<TeamOrbDataProviderImp, void>(
                                  this, &TeamOrbDataProviderImp::KillListeners),
                              true);
    TraceText("Torpedo launched to kill OrbListeners\n");
    m_thread.stop();
    if (!m_thread.join())
        VERIFY(!"m_thread.join()");
    TraceText("FunctorThread terminated\n");
    TraceText("Leave ~TeamOrbDataProviderImp()\n");
}

void TeamOrbDataProviderImp::onStop()
{
    {
        // The empty locked block matters: m_running is cleared without this lock, so a waiter
        // could have tested it just before and not be asleep yet. Taking the lock waits until it
        // sleeps, and the notification then reaches it; otherwise it could sleep its full time.
        std::lock_guard lock(m_pauseLock);
    }
    m_pauseWake.notify_all();
}

// Returns true when the time ran out, false when the provider is shutting down. The condition is
// tested before sleeping too, so a stop that came earlier costs no wait. Both the timer thread
// and, through WaitAfterReset, the functor thread can be in here, hence notify_all in onStop.
bool TeamOrbDataProviderImp::Pause(unsigned ms)
{
    std::unique_lock lock(m_pauseLock);
    m_pauseWake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !m_running || isStopped(); });
    return m_running && !isStopped();
}

void TeamOrbDataProviderImp::Run()
{
    while (!isStopped()) {
        if (!m_scanPending && m_running && !isStopped()) {
            // Set before the push, since the job may run and clear it at once; set afterwards, it
            // could stay true and no scan would be queued again. While it is true, a scan that
            // outlasts the period gets no second one behind it.
            m_scanPending = true;
            if (!m_thread.isStopped())
                m_thread.queue().push(new SwToolkit::TMemberFunctor0<TeamOrbDataProviderImp, void>(
                                          this, &TeamOrbDataProviderImp::ScanJob),
                                      true);
        }
        if (!isStopped() && m_running)
            Pause(m_timings.scanPeriod);
    }
}

void TeamOrbDataProviderImp::ScanJob()
{
    if (m_running)
        ScanPorts();
    // Cleared here and not in ScanPorts, which has an early return, and also when the scan was
    // skipped.
    m_scanPending = false;
}

// Returns 0 when no name matches. A team receiver ends the search, otherwise the last match wins:
// a plain receiver at COM3 and a team one at COM5 give 5 in either order.
int TeamOrbDataProviderImp::ChoosePort(const std::vector<PortInfo>& ports, bool& isTeam)
{
    isTeam = false;
    int candidate = 0;
    for (const PortInfo& port : ports) {
        if (isTeam)
            break;
        const std::string& name = port.m_description;
        if (name.find("Vaskel") != std::string::npos && name.find("Orb") != std::string::npos) {
            candidate = port.m_portNumber;
            isTeam = name.find("Team") != std::string::npos;
        }
    }
    return candidate;
}

void TeamOrbDataProviderImp::ScanPorts()
{
    // Only this thread changes the list, so the probe may run unlocked; the
    // dropped listeners are destroyed outside the lock, as their destructor
    // waits for the port's notifications, which take the lock.
    Listeners dropped;
    {
        Listeners alive;
        Listeners snapshot;
        {
            std::lock_guard lock(m_listenersLock);
            snapshot = m_listeners;
        }
        for (const auto& listener : snapshot)
            (listener->IsAlive() ? alive : dropped).push_back(listener);
        std::lock_guard lock(m_listenersLock);
        m_listeners.swap(alive);
    }
    // Noted before clear() empties the list. The snapshot and the swapped-out list ended with the
    // block above, so clear() gives up the last references and the destructors run here.
    bool changed = !dropped.empty();
    dropped.clear();
    {
        // A receiver is there: no need to look through, and open, every
        // serial port of the machine every few seconds.
        std::lock_guard lock(m_listenersLock);
        // A listener is added only to an empty list, so there is at most one. A dropped one
        // therefore leaves the list empty, and this return cannot skip the PublishConfig that
        // reports the loss.
        if (!m_listeners.empty())
            return;
    }

    std::vector<PortInfo> ports;
    PortInfo::enumeratePorts(ports, true);

    const int candidate = ChoosePort(ports, m_isTeam);
    if (candidate != 0) {
        changed = true;
        PublishConnection(OrbConnectionData::Starting);
        // The constructor does the whole connection and set-up on this thread; IsAlive then tells
        // whether it succeeded. A failed listener is not stored, so it is destroyed at the end of
        // this block and a later scan can try again.
        auto listener = std::make_shared<OrbListener>(*this, candidate);
        const bool alive = listener->IsAlive();
        PublishConnection(alive ? OrbConnectionData::Connected : OrbConnectionData::Failed);
        if (alive) {
            {
                std::lock_guard lock(m_listenersLock);
                m_listeners.push_back(listener);
            }
            DebugTrace() << "Added COM" << candidate << " - " << PortInfo(candidate).m_description
                         << " to orb listeners\n";
        }
    }
    // A failed attempt also counts as a change and is published with a receiver count of 0.
    if (changed)
        PublishConfig();
}

// The count is copied under the lock and published after its release, so no observer runs while
// the list is locked.
void TeamOrbDataProviderImp::PublishConfig()
{
    OrbConfigData config;
    {
        std::lock_guard lock(m_listenersLock);
        config.receiverCount = static_cast<std::int32_t>(m_listeners.size());
    }
    config.isTeam = m_isTeam;
    SwToolkit::TValueEvent<OrbConfigData> event(config);
    SwToolkit::TValueEvent<OrbConfigData>::Publisher().Notify(event);
}

void TeamOrbDataProviderImp::KillListeners()
{
    TraceText("Torpedo starts elimination of listeners\n");
    Listeners dropped;
    {
        std::lock_guard lock(m_listenersLock);
        dropped.swap(m_listeners);
    }
    dropped.clear();
    TraceText("Torpedo destroyed listeners\n");
}

// ---------------------------------------------------------------- listener

OrbListener::OrbListener(TeamOrbDataProviderImp& provider, int portNumber)
    : m_provider(provider), m_portNumber(portNumber), m_protocol(m_port, provider.m_timings.replyTimeout)
{
    m_port.subscribe(this);
    Open();
}

OrbListener::~OrbListener()
{
    m_port.unsubscribe(this);
    m_port.close();
    DebugTrace() << "OrbListener at COM" << m_portNumber << " closed\n";
}

// Each step needs the one before it, and a failure at any of them returns without setting
// m_isOpen, which IsAlive then reports.
void OrbListener::Open()
{
    m_port.configurate(CommPort::Baud115200, CommPort::Data8, CommPort::ParNone, CommPort::Stop1);
    m_port.setHandshaking(CommPort::HandShakeOff, false, 0x11, 0x13);
    m_port.open(m_portNumber);
    if (!VERIFY(m_port.isOpen())) {
        DebugTrace() << "Cannot open port " << m_portNumber << "\n";
        return;
    }
    int count = 0;
    if (!VERIFY(checkConnection(count)))
        return;
    if (!VERIFY(m_protocol.reset()))
        return;
    WaitAfterReset(count);
    // The contents of both replies go unused; only that the receiver answers counts. The chain
    // below stops at the first command that fails.
    unsigned char versionInfo[9];
    unsigned char capabilitesInfo[4];
    if (!VERIFY(m_protocol.readVersion(versionInfo)) || !VERIFY(m_protocol.readCapabilities(capabilitesInfo)) ||
        !VERIFY(m_protocol.assignChannel(CHANNEL_0, PARAMETER_RX, 1)) ||
        !VERIFY(m_protocol.setChannelId(CHANNEL_0, 0, 0, 2)) ||
        !VERIFY(m_protocol.setSearchTimeout(CHANNEL_0, 12)) ||
        !VERIFY(m_protocol.setChannelPeriod(CHANNEL_0, 6554)) ||
        !VERIFY(m_protocol.setRFFrequency(CHANNEL_0, 65)) ||
        !VERIFY(m_protocol.openRxScanModeChannel(CHANNEL_0)))
        return;
    m_isOpen = true;
}

// On success `count` is the number of the attempt that was answered, from which WaitAfterReset
// goes on. A shutdown ends the loop early and counts as a failure.
bool OrbListener::checkConnection(int& count)
{
    for (count = 1; count <= ConnectionAttempts && m_provider.m_running; ++count) {
        PublishConnection(OrbConnectionData::Connecting, count, ConnectionSteps);
        const unsigned previous = m_protocol.replyTimeout();
        m_protocol.setReplyTimeout(m_provider.m_timings.checkTimeout);
        unsigned char versionInfo[9];
        const bool answered = m_protocol.readVersion(versionInfo);
        // Restored before the result is looked at, so that the later commands get their normal
        // timeout on either path.
        m_protocol.setReplyTimeout(previous);
        if (answered)
            return true;
    }
    VERIFY(0);
    return false;
}

void OrbListener::WaitAfterReset(int count)
{
    // The receiver restarts after the reset; its start-up output is dropped
    // by the next command.
    for (int i = 0; i < ResetWaits; ++i) {
        // After an answer at attempt 3 the six waits report steps 3 to 8 of 20.
        PublishConnection(OrbConnectionData::Connecting, count + i, ConnectionSteps);
        if (!m_provider.Pause(m_provider.m_timings.resetWait))
            return;
    }
}

// Once false, the result stays false, as m_isOpen is only ever narrowed here; a lost receiver is
// served by a new listener, not by reopening this one.
bool OrbListener::IsAlive()
{
    if (m_isOpen && m_port.isOpen()) {
        static const unsigned char nothing = 0;
        m_port.write(&nothing, 0);   // a port whose device is gone closes itself here
    }
    // A read may have closed the port already.
    m_isOpen = m_isOpen && m_port.isOpen();
    return m_isOpen;
}

void OrbListener::Notify(CommPort::EventSet events)
{
    // The broadcasts are parsed here, on the port's reader thread, as they
    // come: no hand-over to another thread per broadcast. The set-up's
    // replies are read by the functor thread before m_isOpen is set, and a
    // gone device is closed by the scan's probe, never from in here.
    if (!m_provider.m_running || !(events & CommPort::rxChar) || !m_isOpen)
        return;
    unsigned char buffer[256];
    // One event may stand for more bytes than the buffer holds, so it reads until nothing is left.
    // A frame cut at the buffer's end is completed in the next turn, as the parser keeps its
    // state.
    for (;;) {
        const int count = m_port.read(buffer, sizeof buffer, 0);
        if (count <= 0)
            break;
        m_parser.Parse(buffer, std::size_t(count));
    }
}

} // namespace Vaskel::Sorvik
