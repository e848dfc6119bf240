#include "Common/OS/HugePages.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace Vaskel::Os {

namespace {
constexpr std::size_t HugePage = std::size_t(2) << 20;
} // namespace

void PreferHugePages(void* block, std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t huge = HugePage;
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

void HugePageBlockDelete::operator()(char* block) const noexcept
{
    ::operator delete[](block, std::align_val_t(HugePage));
}

HugePageBlock AllocateHugePageBlock(std::size_t bytes)
{
    // Whole huge pages, so that no part of the block falls outside them.
    if (bytes > SIZE_MAX - HugePage)
        throw std::bad_alloc();
    const std::size_t whole = (bytes + HugePage - 1) / HugePage * HugePage;
    HugePageBlock block(static_cast<char*>(::operator new[](whole == 0 ? HugePage : whole, std::align_val_t(HugePage))));
    PreferHugePages(block.get(), whole);
    return block;
}

} // namespace Vaskel::Os
