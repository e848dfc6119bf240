#pragma once
// AnnouncedBelts: for tests with a simulated team receiver; counts the
// distinct belts the device registry announces on the receiver's thread and
// lets the test's thread wait until enough were heard.
#include "SDK/Sorvik/HrBelt.h"
#include "SDK/Sorvik/DeviceTracker.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>

namespace Vaskel::Monitor::Testing {

class AnnouncedBelts : public SwToolkit::IObserver<const Sorvik::HrBeltEvent&> {
public:
    AnnouncedBelts() { Sorvik::HrBeltEvent::Publisher().Subscribe(this); }
    ~AnnouncedBelts() { Sorvik::HrBeltEvent::Publisher().Unsubscribe(this); }
    void Notify(const Sorvik::HrBeltEvent& event) override
    {
        {
            std::lock_guard lock(m_lock);
            m_numbers.insert(int(event.Value()->GetId() & 0xFFFF));
        }
        m_changed.notify_all();
    }
    // False when fewer were heard within 90 s.
    bool WaitFor(std::size_t count)
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::seconds(90), [&] { return m_numbers.size() >= count; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::set<int> m_numbers;
};

} // namespace Vaskel::Monitor::Testing
