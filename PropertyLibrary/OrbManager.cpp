/*
 * Runs the stick search on two threads: a scan thread that only keeps time, and a worker that does
 * everything touching the channel, so opening, ticking, pausing and closing never overlap. Each
 * period the scan thread posts at most one scan; the scan either ticks a connected channel or
 * looks for a stick to open, then records the port and publishes the outcome. OrbManager guards
 * the pointer to this machinery with a lock, and stopping takes the pointer out and destroys the
 * object, which ends the scan thread before the worker.
 */
#include "PropertyLibrary/OrbManager.h"

#include "PropertyLibrary/LinkStatus.h"

#include "Common/Communication/Serial/PortTable.h"
#include "Common/OS/ThreadAbs.h"
#include "Common/SWToolkit/ErrorLog.h"
#include "Common/SWToolkit/Functor.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <vector>

// A macro so that the report carries the file and line of the failed check. Execution goes on
// after it.
#define VERIFY_FAILED(text) ::Vaskel::VerifyFailed(text, __FILE__, __LINE__)

namespace Vaskel::Fenwyr {
namespace {

// Lets Shutdown find out whether the manager exists without calling Instance, which would create
// it.
std::atomic<bool> g_created{false};

bool Contains(const std::string& text, const char* word)
{
    return text.find(word) != std::string::npos;
}

} // namespace

// The scan thread; its worker runs the scans, the channel's read jobs, the
// pause job and the close job, one at a time.
class OrbManagerImp : public Os::TThreadAbs {
public:
    // The channel is given the worker and a pointer to m_running, so both must be declared before
    // m_channel. The worker is started first because Run posts to it at once.
    explicit OrbManagerImp(const AntLinkTiming& timing)
        : m_timing(timing), m_channel(std::make_shared<AntChannel>(m_worker, &m_running, timing))
    {
        m_worker.Resume();
        if (!m_worker.isRunning())
            VERIFY_FAILED("m_thread.start()");
        Resume();
        if (!isRunning())
            VERIFY_FAILED("start()");
    }

    ~OrbManagerImp() override
    {
        // Clearing the flag turns scans still queued into no-ops, and wake interrupts a wait in
        // the channel. The scan thread is joined first so that it can post nothing more; only then
        // does the worker get the close job and stop.
        if (m_running.exchange(false)) {
            m_channel->wake();
            stop();
            if (!join()) {
                VERIFY_FAILED("join()");
                TraceText("join failed - all is fucked up\n");
            }
            if (!m_worker.isStopped())
                SEND_FUNCTOR(m_worker, SwToolkit::Functor(*this, &OrbManagerImp::closeJob));
            m_worker.stop();
            if (!m_worker.join()) {
                VERIFY_FAILED("m_thread.join()");
                TraceText("join failed - here be dragons\n");
            }
        }
        // Whoever still holds the channel finds it closed and deaf.
        m_channel->detach();
        // Covers the case where the worker had already stopped and no close job was sent.
        m_channel->close();
    }

    const std::shared_ptr<AntChannel>& channel() const { return m_channel; }

    // Returns a copy, since the worker may replace the port while another thread asks for it.
    Communication::PortInfo currentPort() const
    {
        std::lock_guard<std::mutex> guard(m_portLock);
        return m_currentPort;
    }

    void pauseChannel()
    {
        if (!m_worker.isStopped())
            SEND_FUNCTOR(m_worker, SwToolkit::Functor(*this, &OrbManagerImp::pauseJob));
    }

protected:
    void Run() override
    {
        while (!isStopped()) {
            // The flag is set before posting and cleared at the end of scanJob. A scan that
            // outlasts several periods, such as a slow open, therefore does not pile up further
            // scans in the worker's queue.
            if (!m_scanning && !m_worker.isStopped()) {
                m_scanning = true;
                SEND_FUNCTOR(m_worker, SwToolkit::Functor(*this, &OrbManagerImp::scanJob));
            }
            std::unique_lock<std::mutex> guard(m_wakeLock);
            m_wake.wait_for(guard, std::chrono::milliseconds(m_timing.scanPeriodMs),
                            [this] { return isStopped(); });
        }
    }

    // Run holds m_wakeLock from its isStopped check until it waits. Passing through the lock
    // before notifying keeps the signal from falling between the two, where it would be lost and
    // the stop would last a whole scan period.
    void onStop() override
    {
        { std::lock_guard<std::mutex> guard(m_wakeLock); }
        m_wake.notify_all();
    }

private:
    void setCurrentPort(Communication::PortInfo port)
    {
        std::lock_guard<std::mutex> guard(m_portLock);
        m_currentPort = std::move(port);
    }

    // m_scanning is cleared even when the scan is skipped; otherwise Run would not post another.
    void scanJob()
    {
        if (m_running)
            scan();
        m_scanning = false;
    }

    void scan()
    {
        std::vector<Communication::PortInfo> ports;
        if (Communication::PortInfo::enumeratePorts(ports, false) == 0)
            VERIFY_FAILED("Communication::PortInfo::enumeratePorts(ports, false)");
        const Communication::PortInfo current = currentPort();
        if (m_channel->isConnected()) {
            bool present = false;
            // Both number and description must match, because another device may have been given
            // the same port number.
            for (const Communication::PortInfo& port : ports)
                present = present || (port.m_portNumber == current.m_portNumber &&
                                      port.m_description == current.m_description);
            if (present)
                m_channel->tick();
            else
                VERIFY_FAILED("iter != ports.end()");
            return;
        }
        // A port is still remembered but the channel is no longer connected. Forgetting it here
        // makes NO_STICK go out once instead of at every scan.
        if (current.m_portNumber > 0) {
            setCurrentPort(Communication::PortInfo());
            LinkStatus::Publish(LinkStatus::NO_STICK);
        }
        const Communication::PortInfo* taken = nullptr;
        for (const Communication::PortInfo& port : ports) {
            if (!m_running)
                return;
            if (!Contains(port.m_description, "Vaskel") || !Contains(port.m_description, "Orb") ||
                !m_channel->isAvailable(port.m_portNumber))
                continue;
            // A "Team" stick is only remembered while the search goes on; the first one without
            // that word ends it. With a Team stick listed before a plain one, the plain one is
            // taken; with two Team sticks, the later one.
            taken = &port;
            if (!Contains(port.m_description, "Team"))
                break;
        }
        if (!taken)
            return;
        LinkStatus::Publish(LinkStatus::STICK_FOUND);
        if (!m_channel->open(taken->m_portNumber))
            VERIFY_FAILED("m_channel.open(portInfo.m_portNumber)");
        setCurrentPort(m_channel->portInfo());
        // What is published depends on the channel's state after the attempt, so a failed open is
        // announced as NO_STICK.
        LinkStatus::Publish(m_channel->isConnected() ? LinkStatus::STICK_CONFIGURED
                                                     : LinkStatus::NO_STICK);
    }

    void pauseJob()
    {
        if (m_running)
            m_channel->pauseChannel();
    }

    void closeJob()
    {
        m_channel->detach();
        if (m_channel->isConnected() && !m_channel->close())
            VERIFY_FAILED("m_channel.close()");
    }

    const AntLinkTiming m_timing;
    std::atomic<bool> m_running{true};
    std::atomic<bool> m_scanning{false};
    AntChannel::Worker m_worker;
    std::shared_ptr<AntChannel> m_channel;
    mutable std::mutex m_portLock;
    Communication::PortInfo m_currentPort;
    std::mutex m_wakeLock;
    std::condition_variable m_wake;
};

OrbManager& OrbManager::Instance()
{
    static OrbManager manager;
    return manager;
}

void OrbManager::Shutdown()
{
    if (g_created)
        Instance().stop();
}

OrbManager::OrbManager()
{
    // Both outlive the manager at exit, when its threads may still use them.
    LinkStatus::Instance();
    // Function-local statics are destroyed in reverse order of construction, so touching these two
    // inside this constructor makes them outlast the manager.
    Communication::PortTable::Instance();
    g_created = true;
    start();
    LinkStatus::Publish(LinkStatus::NO_STICK);
}

OrbManager::~OrbManager()
{
    stop();
}

void OrbManager::start()
{
    std::lock_guard<std::mutex> guard(m_lock);
    // The new object copies m_timing, so a later setTiming takes effect only after a stop and
    // another start.
    if (!m_imp)
        m_imp = std::make_unique<OrbManagerImp>(m_timing);
}

void OrbManager::stop()
{
    // The pointer is taken out under the lock but destroyed after it is released: joining can take
    // seconds, and other callers meanwhile see a stopped manager instead of blocking.
    std::unique_ptr<OrbManagerImp> imp;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        imp.swap(m_imp);
    }
    imp.reset();   // joins both threads, outside the lock
}

bool OrbManager::isRunning() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_imp != nullptr;
}

std::shared_ptr<AntChannel> OrbManager::channel() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_imp ? m_imp->channel() : nullptr;
}

Communication::PortInfo OrbManager::currentPort() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_imp ? m_imp->currentPort() : Communication::PortInfo();
}

void OrbManager::pauseChannel()
{
    // Holding the lock during the call keeps stop from destroying the object underneath it.
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_imp)
        m_imp->pauseChannel();
}

void OrbManager::setTiming(const AntLinkTiming& timing)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_timing = timing;
}

} // namespace Vaskel::Fenwyr

#undef VERIFY_FAILED
