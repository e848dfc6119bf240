#pragma once
// TSynchronized: a value that is read or written only while a Lock on it
// exists. A timer thread holds the Lock of its action while the action runs;
// whoever changes the action takes the same Lock.
#include "Common/OS/Mutex.h"
#include "Common/OS/Singleton.h"

#include <utility>

namespace Vaskel::Os {

template <class T>
class TSynchronized : private SwToolkit::NoCopy {
public:
    TSynchronized() = default;
    explicit TSynchronized(T value) : m_value(std::move(value)) {}

    // Enters the critical section for its lifetime (re-entrant per thread).
    class Lock {
    public:
        explicit Lock(TSynchronized& synchronized) : m_synchronized(&synchronized)
        {
            m_synchronized->m_mutex.Enter();
        }
        ~Lock() { m_synchronized->m_mutex.Leave(); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

        T& Value() const { return m_synchronized->m_value; }

    private:
        TSynchronized* m_synchronized;
    };

private:
    CriticalSection m_mutex;
    T m_value{};
};

} // namespace Vaskel::Os
