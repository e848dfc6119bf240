#pragma once
// The ANT link of the tests: a simulated stick on a real pseudo-terminal with
// a K2/K5 watch (a memory image) behind it, and the library's link manager
// running with short waits. Tests wait for the link status values the
// manager and its channel publish, never for time.
#include "PropertyLibrary/LinkStatus.h"
#include "PropertyLibrary/OrbManager.h"

#include "testing/SimulatedDevices/MemoryResponder.h"
#include "testing/SimulatedDevices/SimulatedAntStick.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <vector>

namespace Vaskel::Fenwyr::Testing {

constexpr int StickPort = 61;
constexpr unsigned Generous = 20000;   // ms: an upper bound, never a pace

inline AntLinkTiming FastTiming()
{
    AntLinkTiming timing;
    timing.scanPeriodMs = 20;
    timing.resetWaitMs = 10;
    timing.probeTimeoutMs = 100;
    return timing;
}

// Every link status value published while it lives.
class LinkStatusRecorder : public SwToolkit::IObserver<int> {
public:
    LinkStatusRecorder() { LinkStatus::Subscribe(this); }
    ~LinkStatusRecorder() { LinkStatus::Unsubscribe(this); }
    LinkStatusRecorder(const LinkStatusRecorder&) = delete;
    LinkStatusRecorder& operator=(const LinkStatusRecorder&) = delete;

    void Notify(int status) override
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_values.push_back(status);
        }
        m_arrived.notify_all();
    }

    // Waits for `status` published after the first `from` values.
    bool waitFor(int status, std::size_t from = 0, unsigned timeoutMs = Generous)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_arrived.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] {
            for (std::size_t i = from; i < m_values.size(); ++i) {
                if (m_values[i] == status)
                    return true;
            }
            return false;
        });
    }

    // The first of `statuses` published after the first `from` values; 0
    // when none came.
    int waitForFirst(std::initializer_list<int> statuses, std::size_t from = 0, unsigned timeoutMs = Generous)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        int first = 0;
        m_arrived.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] {
            for (std::size_t i = from; i < m_values.size() && first == 0; ++i) {
                if (std::find(statuses.begin(), statuses.end(), m_values[i]) != statuses.end())
                    first = m_values[i];
            }
            return first != 0;
        });
        return first;
    }

    std::vector<int> values() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_values;
    }
    std::size_t count() const { return values().size(); }

private:
    mutable std::mutex m_lock;
    std::condition_variable m_arrived;
    std::vector<int> m_values;
};

// Stick, watch and a started manager; the manager is stopped at the end.
class SimulatedOrbLink {
public:
    using Bytes = Vaskel::Testing::MemoryResponder::Bytes;

    explicit SimulatedOrbLink(bool withWatch = true, const char* description = "Vaskel Orb USB Stick")
        : watch(Bytes(0x2400, 0))
    {
        OrbManager& manager = OrbManager::Instance();
        manager.stop();
        manager.setTiming(FastTiming());
        watch.setVersion({24, 2, 1, 7});
        stick = std::make_unique<Vaskel::Testing::SimulatedAntStick>(StickPort, description);
        if (withWatch)
            stick->setWatch(&watch);
    }
    ~SimulatedOrbLink()
    {
        OrbManager::Instance().stop();
        stick.reset();
    }
    SimulatedOrbLink(const SimulatedOrbLink&) = delete;
    SimulatedOrbLink& operator=(const SimulatedOrbLink&) = delete;

    // Starts the manager and waits until the watch answered.
    bool connect()
    {
        const std::size_t from = status.count();
        OrbManager::Instance().start();
        return status.waitFor(LinkStatus::STICK_CONFIGURED, from) &&
               status.waitFor(LinkStatus::WATCH_FOUND, from);
    }

    LinkStatusRecorder status;
    Vaskel::Testing::MemoryResponder watch;
    std::unique_ptr<Vaskel::Testing::SimulatedAntStick> stick;
};

} // namespace Vaskel::Fenwyr::Testing
