#pragma once
// The library's link status publisher: the ANT link manager and its channel
// publish small integers (1 stick configured, 2 no stick, 3 watch found,
// 4 watch lost, 5 stick found, about to be opened). Unlike the toolkit's
// publishers it may be used from any thread: the link's threads publish
// while a caller subscribes. Observers are told on the publishing thread,
// under the publisher's lock: they must not subscribe or unsubscribe from
// inside a notification.
#include "Common/SWToolkit/Observer.h"
#include "Common/SWToolkit/Publisher.h"

#include <mutex>

namespace Vaskel::Fenwyr {

class LinkStatus {
public:
    enum Value {
        STICK_CONFIGURED = 1,
        NO_STICK = 2,
        WATCH_FOUND = 3,
        WATCH_LOST = 4,
        STICK_FOUND = 5,
    };

    static void Publish(int status)
    {
        LinkStatus& self = Instance();
        std::lock_guard<std::mutex> guard(self.m_lock);
        self.m_publisher.Notify(status);
    }
    static void Subscribe(SwToolkit::IObserver<int>* observer)
    {
        LinkStatus& self = Instance();
        std::lock_guard<std::mutex> guard(self.m_lock);
        self.m_publisher.Subscribe(observer);
    }
    static void Unsubscribe(SwToolkit::IObserver<int>* observer)
    {
        LinkStatus& self = Instance();
        std::lock_guard<std::mutex> guard(self.m_lock);
        self.m_publisher.Unsubscribe(observer);
    }
    // Created on first use; the link manager touches it first so that it
    // outlives the manager at exit.
    static LinkStatus& Instance()
    {
        static LinkStatus status;
        return status;
    }

private:
    LinkStatus() = default;

    std::mutex m_lock;
    SwToolkit::TPublisher<int> m_publisher;
};

} // namespace Vaskel::Fenwyr
