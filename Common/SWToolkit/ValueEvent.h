#pragma once
// TValueEvent: an application event that carries one value. T is a record by
// value (handlers read it), a reference to a record (handlers may answer by
// writing into it; the publisher reads it afterwards) or a const reference.
//
//   ValueEvents::GetTeams request;
//   TValueEvent<ValueEvents::GetTeams&> event(request);
//   TValueEvent<ValueEvents::GetTeams&>::Instance();
//   TValueEvent<ValueEvents::GetTeams&>::Publisher().Notify(event);
#include "Common/OS/NullType.h"
#include "Common/SWToolkit/Event.h"

#include <type_traits>
#include <utility>

namespace Vaskel::SwToolkit {

template <class T, class Tag = NullType>
class TValueEvent : public TEvent<const TValueEvent<T, Tag>&, Tag> {
public:
    using value_type = T;
    using Reference = std::add_lvalue_reference_t<const T>;   // U& stays writable for T = U&

    template <class V>
        requires(!std::is_same_v<std::remove_cvref_t<V>, TValueEvent>)
    explicit TValueEvent(V&& value) : m_value(std::forward<V>(value)) {}

    // The carried value: read-only for a record by value, writable for T = U&.
    Reference Value() const { return m_value; }

private:
    T m_value;
};

} // namespace Vaskel::SwToolkit
