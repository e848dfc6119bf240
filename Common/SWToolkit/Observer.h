#pragma once
#include "Common/OS/NullType.h"

namespace Vaskel::SwToolkit {

// Receives one kind of event. E is usually a const reference to the event
// record (const TValueEvent<X>&, const IValueModel<T>::Event&).
// Observers are never deleted through this interface.
template <class E>
class IObserver {
public:
    virtual void Notify(E event) = 0;

protected:
    IObserver() = default;
    IObserver(const IObserver&) = default;
    IObserver& operator=(const IObserver&) = default;
    ~IObserver() = default;
};

} // namespace Vaskel::SwToolkit
