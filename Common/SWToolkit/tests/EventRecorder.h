#pragma once
// Test helper: an observer that records, in one shared log, which recorder
// was notified and which model the event named, so that tests can compare
// counts and order as a table.
#include "Common/SWToolkit/Observer.h"

#include <string>
#include <vector>

namespace Vaskel::Testing {

struct Notification {
    std::string observer;
    const void* model;
    bool operator==(const Notification&) const = default;
};

using NotificationLog = std::vector<Notification>;

// E is the event type (const X::Event&); the event must have a Model field.
template <class E>
class TEventRecorder : public SwToolkit::IObserver<E> {
public:
    TEventRecorder(std::string name, NotificationLog& log) : m_name(std::move(name)), m_log(&log) {}
    void Notify(E event) override { m_log->push_back({m_name, event.Model}); }

private:
    std::string m_name;
    NotificationLog* m_log;
};

} // namespace Vaskel::Testing
