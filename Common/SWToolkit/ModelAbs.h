#pragma once
// TModelAbs: what the value, text and selection model bases share: the
// model's own publisher and its acceptor (not owned; null accepts all).
// Interface is the model interface with its Event and Observer types,
// Argument what the acceptor is called with.
#include "Common/SWToolkit/Function.h"
#include "Common/SWToolkit/Publisher.h"

namespace Vaskel::ModelToolkit {

template <class Interface, class Argument>
class TModelAbs : public Interface {
public:
    using Event = typename Interface::Event;
    using Observer = typename Interface::Observer;
    using Acceptor = SwToolkit::IFunction1<bool, Argument>;

    TModelAbs(const TModelAbs&) = delete;
    TModelAbs& operator=(const TModelAbs&) = delete;

    // Newest observer first; an observer subscribed twice is called twice.
    void Subscribe(Observer* observer) override { m_publisher.Subscribe(observer); }
    // Removes every entry of the observer.
    void Unsubscribe(Observer* observer) override { m_publisher.Unsubscribe(observer); }

    Acceptor* GetAcceptor() const { return m_acceptor; }
    // Attaches, replaces (or with null clears) the acceptor; not owned.
    void SetAcceptor(Acceptor* acceptor) { m_acceptor = acceptor; }

protected:
    explicit TModelAbs(Acceptor* acceptor) : m_acceptor(acceptor) {}

    // The acceptor's answer, true without one.
    bool Acceptable(Argument argument) const { return !m_acceptor || m_acceptor->Call(argument); }

    void Publish(const Event& event) { m_publisher.Notify(event); }

private:
    SwToolkit::TPublisher<const Event&> m_publisher;
    Acceptor* m_acceptor;   // not owned
};

} // namespace Vaskel::ModelToolkit
