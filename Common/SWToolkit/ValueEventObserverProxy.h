#pragma once
// TValueEventObserverProxy: a data member that subscribes its owner's handler
// to the process-wide publisher of one value event for the member's lifetime.
//
//   class DataModule {
//       void onGetTeams(const TValueEvent<ValueEvents::GetTeams&>& event);
//       TValueEventObserverProxy<DataModule, TValueEvent<ValueEvents::GetTeams&>>
//           m_getTeams{this, &DataModule::onGetTeams};
//   };
//
// Being a member, it is destroyed after the owner's destructor body: until
// then the owner still receives events. Not copyable.
#include "Common/SWToolkit/MemberObserverProxy.h"
#include "Common/SWToolkit/ValueEvent.h"

namespace Vaskel::SwToolkit {

template <class C, class Event>
class TValueEventObserverProxy;

template <class C, class T, class Tag>
class TValueEventObserverProxy<C, TValueEvent<T, Tag>> {
public:
    using Event = const TValueEvent<T, Tag>&;
    using Handler = void (C::*)(Event);

    TValueEventObserverProxy(C* owner, Handler handler) : m_proxy(owner, handler)
    {
        TEvent<Event, Tag>::Instance();
        TEvent<Event, Tag>::Publisher().Subscribe(&m_proxy);
    }

    ~TValueEventObserverProxy()
    {
        TEvent<Event, Tag>::Instance();
        TEvent<Event, Tag>::Publisher().Unsubscribe(&m_proxy);
    }

    TValueEventObserverProxy(const TValueEventObserverProxy&) = delete;
    TValueEventObserverProxy& operator=(const TValueEventObserverProxy&) = delete;

private:
    TMemberObserverProxy<C, Event> m_proxy;
};

} // namespace Vaskel::SwToolkit
