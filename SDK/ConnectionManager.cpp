/*
 * Turns timer ticks, library notification 3 and the facade's configure and dispose calls into
 * steps for one worker, which alone changes the name lists and opens devices. A scan walks a list
 * of model names, asks the library for each and hands a device that opens to the listener. Setting
 * the listener bypasses the queue and takes the listener's own lock instead. An atomic stop flag
 * ties the parts together: closing raises it first, so that a running scan ends early, and then
 * takes down notifications, timer, worker and library in that order.
 */
#include "SDK/ConnectionManager.h"

#include "SDK/Dravik.h"
#include "SDK/TrainingDevice.h"

#include "Common/OS/Functor.h"
#include "Common/OS/FunctorThread.h"
#include "Common/OS/RepeatTimer.h"
#include "Common/OS/Synchronized.h"
#include "Common/SWToolkit/ErrorLog.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <deque>
#include <thread>
#include <vector>

namespace Vaskel::Training {

using SwToolkit::Functor;

class ConnectionManager::Impl {
public:
    explicit Impl(unsigned long periodMs);
    ~Impl();

    void setListener(Listener* listener);
    void configurate(const std::string& devices);
    void dispose(const TrainingDevice& device);

private:
    // The library keeps every registered listener for the life of the
    // process; the slot outlives the manager so that a late notification
    // finds it detached instead of reaching a destroyed object.
    struct NotificationSlot {
        std::mutex lock;
        Impl* manager = nullptr;
    };

    static NotificationSlot* NewSlot();
    void onTimer();
    static void notificationCallback(int code, void* context);
    void doConfigurate(std::string devices);
    void doDispose(TrainingDevice device);
    void lookForDevices(std::vector<std::string>& devices);

    Dravik& m_library;
    Os::TSynchronized<Listener*> m_listener;
    Os::FunctorThread<20> m_thread;
    std::vector<std::string> m_devices;          // worker only
    std::vector<std::string> m_episodicDevices;  // worker only
    // Must be declared before m_timerAction, which is constructed with its address.
    SwToolkit::TMemberFunctor0<Impl, void> m_tick;
    Os::TTimerThread<>::Action m_timerAction;
    std::unique_ptr<Os::RepeatTimer> m_timer;
    // Goes from false to true once, in the destructor, and is never reset.
    std::atomic<bool> m_stopped{false};
    // Counts scans that have begun, not those still queued, and covers notification scans as well
    // as polling ones.
    std::atomic<int> m_scansRunning{0};
    NotificationSlot* m_slot;
};

ConnectionManager::Impl::Impl(unsigned long periodMs)
    : m_library(Dravik::instance(0)),
      m_tick(this, &Impl::onTimer),
      m_timerAction(&m_tick),
      m_slot(NewSlot())
{
    m_timer = std::make_unique<Os::RepeatTimer>(m_timerAction, periodMs);
    m_thread.Resume();
    // Filled in before the slot is registered, so that even the first notification finds its
    // manager.
    m_slot->manager = this;
    Dravik::addNotificationCallback(&Impl::notificationCallback, m_slot);
}

ConnectionManager::Impl::~Impl()
{
    TraceText("Closing ConnectionManager...\n");
    m_stopped = true;
    // The flag is already set here, so a scan that leaves its wait or its probe sees it and breaks
    // out of the loop.
    m_library.wakeProbes();
    {
        // Waits for a notification that is just being handled; a later one finds null and returns
        // without touching this object.
        std::lock_guard<std::mutex> guard(m_slot->lock);
        m_slot->manager = nullptr;
    }
    TraceText("Stop timer\n");
    // A tick uses this object and its worker, so the timer is destroyed while both still exist.
    m_timer.reset();
    TraceText("Terminate FunctorThread\n");
    m_thread.stop();
    // Steps on the worker call the library and hold devices, so the thread must have ended before
    // the library shuts down.
    VERIFY(m_thread.join());
    TraceText("Dravik::instance().shutDown()\n");
    m_library.shutDown();
    TraceText("ConnectionManager closed\n");
}

ConnectionManager::Impl::NotificationSlot* ConnectionManager::Impl::NewSlot()
{
    // Kept, like the library's listener list, until the end of the process.
    static std::mutex lock;
    // A deque keeps the addresses of its elements when it grows at the end, so slots already
    // registered with the library stay where they are.
    static std::deque<NotificationSlot> slots;
    std::lock_guard<std::mutex> guard(lock);
    return &slots.emplace_back();
}

void ConnectionManager::Impl::setListener(Listener* listener)
{
    Os::TSynchronized<Listener*>::Lock lock(m_listener);
    lock.Value() = listener;
}

void ConnectionManager::Impl::configurate(const std::string& devices)
{
    if (m_stopped)
        return;
    SEND_FUNCTOR(m_thread, Functor(*this, &ConnectionManager::Impl::doConfigurate, devices));
}

void ConnectionManager::Impl::dispose(const TrainingDevice& device)
{
    if (m_stopped)
        return;
    SEND_FUNCTOR(m_thread, Functor(*this, &ConnectionManager::Impl::doDispose, device));
}

void ConnectionManager::Impl::onTimer()
{
    if (!VERIFY(!m_stopped))
        return;
    // A scan still running covers this tick.
    if (m_scansRunning != 0)
        return;
    SEND_FUNCTOR(m_thread, Functor(*this, &ConnectionManager::Impl::lookForDevices, m_devices));
}

void ConnectionManager::Impl::notificationCallback(int code, void* context)
{
    if (code != 3 || !context)
        return;
    auto* slot = static_cast<NotificationSlot*>(context);
    // Held until the step is queued: the destructor needs the same lock to detach, so the manager
    // cannot go away in between.
    std::lock_guard<std::mutex> guard(slot->lock);
    Impl* pMgr = slot->manager;
    if (!pMgr || !VERIFY(!(pMgr->m_stopped)))
        return;
    SEND_FUNCTOR(pMgr->m_thread, Functor(*pMgr, &ConnectionManager::Impl::lookForDevices, pMgr->m_episodicDevices));
}

void ConnectionManager::Impl::doConfigurate(std::string devices)
{
    if (m_stopped)
        return;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char may hold.
    for (char& c : devices)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    m_devices.clear();
    m_episodicDevices.clear();
    // Cuts one name off the front per round. "k7;*brevant" has become "K7;*BREVANT" by now: the
    // first round stores K7 for polling and leaves "*BREVANT"; the second finds no semicolon,
    // takes the rest, stores BREVANT without its star as episodic and empties the string, which
    // ends the loop.
    while (!devices.empty()) {
        const std::size_t end = devices.find(';');
        std::string name = devices.substr(0, end);
        devices.erase(0, end == std::string::npos ? end : end + 1);
        if (!name.empty() && name.front() == '*')
            m_episodicDevices.push_back(name.substr(1));
        else
            m_devices.push_back(std::move(name));
    }
}

// Does not look at m_stopped, so a disposal queued before closing still gets its full delay. The
// sleep holds up the worker, and with it any scan queued behind.
void ConnectionManager::Impl::doDispose(TrainingDevice device)
{
    // The device may have just been written to; give it a moment before its
    // port closes.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    TraceText("Close device\n");
    (void)device;   // the copy goes on return
}

void ConnectionManager::Impl::lookForDevices(std::vector<std::string>& devices)
{
    if (m_stopped || devices.empty())
        return;
    ++m_scansRunning;
    // Lowers the count on every way out of the scan, the breaks included; a count left above zero
    // would make onTimer skip all further ticks.
    struct ScanEnd {
        std::atomic<int>& count;
        ~ScanEnd() { --count; }
    } scanEnd{m_scansRunning};

    for (std::size_t i = 0; i < devices.size(); ++i) {
        // A probe may wait seconds on a silent port: it lets the device work
        // already asked for go first, so a cache fill or log read is not cut up.
        m_library.waitForDeviceLane(m_stopped);
        if (!VERIFY(!m_stopped))
            break;
        TrainingDevice device = m_library.openDevice(devices[i]);
        // Opening can take long enough for closing to begin meanwhile, so the flag is read again
        // before the device is handed on.
        if (!VERIFY(!m_stopped))
            break;
        if (device.isOpen()) {
            // Stays locked during the call, so once setListener(nullptr) has returned, the
            // previous listener is no longer in use here.
            Os::TSynchronized<Listener*>::Lock lock(m_listener);
            if (VERIFY(!m_stopped) && lock.Value())
                lock.Value()->Call(device);
        }
    }
}

ConnectionManager::ConnectionManager(unsigned long pollingPeriodMs)
    : m_pimpl(std::make_unique<Impl>(pollingPeriodMs))
{
    TraceText("Open ConnectionManager\n");
}

ConnectionManager::~ConnectionManager()
{
    close();
}

void ConnectionManager::setListener(Listener* listener)
{
    if (VERIFY(m_pimpl))
        m_pimpl->setListener(listener);
}

void ConnectionManager::configurate(const std::string& devices)
{
    if (VERIFY(m_pimpl))
        m_pimpl->configurate(devices);
}

void ConnectionManager::dispose(const TrainingDevice& device)
{
    if (VERIFY(m_pimpl))
        m_pimpl->dispose(device);
}

void ConnectionManager::close()
{
    if (m_pimpl) {
        TraceText("Close ConnectionManager\n");
        // Blocks until the worker has ended. The pointer is null afterwards, which makes a second
        // close, or the one from the destructor, do nothing.
        m_pimpl.reset();
    }
}

} // namespace Vaskel::Training
