#include "Analysis/Dataflow/seriesBlock.h"

#include "Analysis/Dataflow/prefault.h"

#include <sys/mman.h>

#include <cstdint>

std::atomic<std::size_t> seriesBlock::s_mapped{0};

seriesBlock* seriesBlock::create(std::size_t bytes, int buffers)
{
    if (bytes == 0 || buffers < 1)
        return nullptr;
    const std::size_t size = (bytes + hugePage - 1) / hugePage * hugePage;
    // Huge pages need an aligned start: map one more and cut the ends off.
    void* mapped = mmap(nullptr, size + hugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + hugePage - 1) / hugePage * hugePage;
    if (aligned > start)
        munmap(mapped, aligned - start);
    if (const std::uintptr_t tail = start + size + hugePage - (aligned + size); tail > 0)
        munmap(reinterpret_cast<void*>(aligned + size), tail);
    void* begin = reinterpret_cast<void*>(aligned);
    // Without huge pages (switched off in the system) the pages are still
    // mapped in one call.
    madvise(begin, size, MADV_HUGEPAGE);
    prefaultPages(begin, size);
    s_mapped.fetch_add(size, std::memory_order_relaxed);
    return new seriesBlock(static_cast<double*>(begin), size, buffers);
}

void seriesBlock::release()
{
    if (m_buffers.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    munmap(m_begin, m_bytes);
    s_mapped.fetch_sub(m_bytes, std::memory_order_relaxed);
    delete this;
}
