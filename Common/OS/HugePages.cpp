#include "Common/OS/HugePages.h"

#include <sys/mman.h>

#include <cstdint>

namespace Vaskel::Os {

void PreferHugePages(void* block, std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t huge = std::uintptr_t(2) << 20;
    const auto first = reinterpret_cast<std::uintptr_t>(block);
    if (block == nullptr || bytes < huge || first > UINTPTR_MAX - bytes)
        return;
    const std::uintptr_t start = (first + huge - 1) / huge * huge;
    const std::uintptr_t end = (first + bytes) / huge * huge;
    if (end > start)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);   // a hint: refusal is harmless
#else
    (void)block;
    (void)bytes;
#endif
}

} // namespace Vaskel::Os
