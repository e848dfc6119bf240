#pragma once
// TMutex: the critical section that guards the few structures shared between
// threads. Re-entrant for the owning thread, like the Windows critical section
// it stands in for. Lock it with SwToolkit::TLock.
#include <mutex>

namespace Vaskel::Os {

struct RTL_CRITICAL_SECTION;   // tag: selects the critical-section flavour

template <class Kind = RTL_CRITICAL_SECTION>
class TMutex {
public:
    TMutex() = default;
    TMutex(const TMutex&) = delete;
    TMutex& operator=(const TMutex&) = delete;

    void Enter() { m_section.lock(); }
    void Leave() { m_section.unlock(); }
    bool TryEnter() { return m_section.try_lock(); }

private:
    std::recursive_mutex m_section;
};

using CriticalSection = TMutex<RTL_CRITICAL_SECTION>;

} // namespace Vaskel::Os
