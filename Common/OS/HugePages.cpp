/*
 * Aligns large blocks to 2 MiB and advises the kernel to back them with huge pages. Sizes are
 * rounded up to whole pages, then aligned new or mmap supplies the memory, and both routes end in
 * PreferHugePages. Each kind has its own release: aligned delete for blocks, munmap of the same
 * rounded size for areas.
 */
#include "Common/OS/HugePages.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace Vaskel::Os {

namespace {
constexpr std::size_t HugePage = std::size_t(2) << 20;

std::size_t WholeHugePages(std::size_t bytes)
{
    // One byte gives 2 MiB, exactly 2 MiB stays as it is, 0 stays 0. The sum wraps near SIZE_MAX,
    // so the allocating callers check first.
    return (bytes + HugePage - 1) / HugePage * HugePage;
}
} // namespace

void PreferHugePages(void* block, std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t huge = HugePage;
    const auto first = reinterpret_cast<std::uintptr_t>(block);
    if (block == nullptr || bytes < huge || first > UINTPTR_MAX - bytes)
        return;
    // The start rounds up and the end down: a block from 1 to 7 MiB is marked from 2 to 6, one
    // from 1 to 3 not at all.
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
    const std::size_t whole = WholeHugePages(bytes);
    HugePageBlock block(static_cast<char*>(::operator new[](whole == 0 ? HugePage : whole, std::align_val_t(HugePage))));
    PreferHugePages(block.get(), whole);
    return block;
}

void* MapHugePageArea(std::size_t bytes)
{
    if (bytes == 0 || bytes > SIZE_MAX - 2 * HugePage)
        return nullptr;
    const std::size_t size = WholeHugePages(bytes);
    // Huge pages need an aligned start: map one more and give the ends back.
    void* mapped = mmap(nullptr, size + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + HugePage - 1) / HugePage * HugePage;
    if (aligned > start)
        munmap(mapped, aligned - start);
    // Front and tail cuts add up to the extra page: a mapping that starts 1 MiB past a boundary
    // loses 1 MiB at each end.
    if (const std::uintptr_t tail = start + size + HugePage - (aligned + size); tail > 0)
        munmap(reinterpret_cast<void*>(aligned + size), tail);
    void* area = reinterpret_cast<void*>(aligned);
    PreferHugePages(area, size);
    return area;
}

void UnmapHugePageArea(void* area, std::size_t bytes) noexcept
{
    if (area != nullptr && bytes != 0)
        munmap(area, WholeHugePages(bytes));
}

} // namespace Vaskel::Os
