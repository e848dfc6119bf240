#pragma once
// TEvent: the process-wide publisher of one event type, reached by the type
// alone. Call sites read TEvent<E>::Instance() and then Publisher().
#include "Common/OS/NullType.h"
#include "Common/SWToolkit/Publisher.h"

namespace Vaskel::SwToolkit {

template <class E, class Tag = NullType>
class TEvent {
public:
    // The one (stateless) TEvent object.
    static TEvent& Instance()
    {
        static TEvent instance;
        return instance;
    }

    // The publisher of E, created at the first call. At exit it is destroyed
    // with its list; objects destroyed later that still unsubscribe reach a
    // fresh, empty publisher that lives to the end of the process.
    static TPublisher<E>& Publisher()
    {
        static bool destroyed = false;
        if (!destroyed) {
            static Holder holder(destroyed);
            if (!destroyed)
                return holder.publisher;
        }
        static TPublisher<E>* late = new TPublisher<E>;   // never destroyed
        return *late;
    }

private:
    struct Holder {
        explicit Holder(bool& flag) : destroyed(flag) {}
        ~Holder() { destroyed = true; }
        bool& destroyed;
        TPublisher<E> publisher;
    };
};

} // namespace Vaskel::SwToolkit
