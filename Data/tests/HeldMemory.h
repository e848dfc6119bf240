#pragma once
// How much memory a piece of work leaves held: HeldMemory taken before it,
// GrowthBytes after.
//
// In a plain build the measure is the resident set after the allocator has
// given its free memory back, so that only what is still in use counts.
// Under AddressSanitizer or ThreadSanitizer the resident set says little
// (freed blocks wait in a quarantine, shadow memory comes on top): there it
// is the bytes the sanitizer's allocator has handed out and not had back.
#include "testing/TestSupport/SanitizerAllocator.h"

#if !TREVALIX_SANITIZER_HEAP
#include <malloc.h>
#endif

#include <cstddef>
#include <fstream>
#include <string>

namespace Vaskel::Testing {

class HeldMemory {
public:
    HeldMemory() : m_base(Now()) {}

    // Held now beyond what was held at construction (0 when less).
    std::size_t GrowthBytes() const
    {
        const std::size_t now = Now();
        return now > m_base ? now - m_base : 0;
    }

    static std::size_t Now()
    {
#if TREVALIX_SANITIZER_HEAP
        return __sanitizer_get_current_allocated_bytes();
#else
        ::malloc_trim(0);
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmRSS:", 0) == 0)
                return static_cast<std::size_t>(std::stoull(line.substr(6))) * 1024u;
        return 0;
#endif
    }

private:
    std::size_t m_base;
};

} // namespace Vaskel::Testing
