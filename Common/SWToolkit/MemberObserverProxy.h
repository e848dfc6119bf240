#pragma once
#include "Common/SWToolkit/Observer.h"

namespace Vaskel::SwToolkit {

// Forwards a notification to a member function of its owner.
// The owner is not owned and must outlive every notification.
template <class C, class E>
class TMemberObserverProxy : public IObserver<E> {
public:
    using Handler = void (C::*)(E);

    TMemberObserverProxy(C* owner, Handler handler) : m_owner(owner), m_handler(handler) {}

    void Notify(E event) override { (m_owner->*m_handler)(event); }

private:
    C* m_owner;
    Handler m_handler;
};

} // namespace Vaskel::SwToolkit
