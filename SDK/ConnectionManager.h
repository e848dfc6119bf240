#pragma once
// ConnectionManager: finds connected watches and belts. Every 2000 ms it asks
// the device library for a device of each configured model name, on a worker
// of its own, and hands every device that opens to its listener (the device
// manager) on that worker. Names given with a leading '*' are looked for only
// when the library sends notification 3.
//
// Closing stops the timer and the worker (steps still queued run first and
// return at once, except disposals), then releases the device library: the
// device manager must be closed before. Facade calls after closing write a
// check line and do nothing.
//
// The facade is used from the main thread; the listener runs on the worker,
// inside the listener lock, so setListener waits for a running hand-over.
#include "Common/OS/Singleton.h"
#include "Common/SWToolkit/Function.h"

#include <memory>
#include <string>

namespace Vaskel::Training {

class TrainingDevice;

class ConnectionManager : public SwToolkit::TSingleton<ConnectionManager> {
public:
    using Listener = SwToolkit::IFunction1<void, TrainingDevice>;
    static constexpr unsigned long PollingPeriodMs = 2000;

    // Starts the timer and the worker and registers for the library's
    // notifications (Dravik::instance must be bound).
    explicit ConnectionManager(unsigned long pollingPeriodMs = PollingPeriodMs);
    ~ConnectionManager();
    ConnectionManager(const ConnectionManager&) = delete;
    ConnectionManager& operator=(const ConnectionManager&) = delete;

    // Null detaches; not owned, must outlive its registration.
    void setListener(Listener* listener);
    // The ';'-list of model names to poll ("K7;BREVANT;TOLLAN"); case does
    // not matter; '*' marks a name looked for on notification 3 only.
    void configurate(const std::string& devices);
    // Takes back a device nobody keeps any more; it is closed on the worker.
    void dispose(const TrainingDevice& device);
    // Stops everything and releases the library; later calls do nothing.
    void close();

    class Impl;

private:
    std::unique_ptr<Impl> m_pimpl;
};

} // namespace Vaskel::Training
