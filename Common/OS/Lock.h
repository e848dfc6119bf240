#pragma once
// TLock: scoped guard that enters a lockable's critical section for the life
// of the guard, also when the block is left by an exception.
// TLock<NullType> is the guard of classes whose lock policy is "no lock".
#include "Common/OS/Mutex.h"
#include "Common/OS/NullType.h"

namespace Vaskel::SwToolkit {

template <class M>
class TLock {
public:
    explicit TLock(M& lockable) : m_lockable(&lockable) { m_lockable->Enter(); }
    ~TLock() { m_lockable->Leave(); }
    TLock(const TLock&) = delete;
    TLock& operator=(const TLock&) = delete;

private:
    M* m_lockable;   // not owned
};

template <>
class TLock<NullType> {
public:
    TLock() = default;
    explicit TLock(const NullType&) {}
    TLock(const TLock&) = delete;
    TLock& operator=(const TLock&) = delete;
};

} // namespace Vaskel::SwToolkit
