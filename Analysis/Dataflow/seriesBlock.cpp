/*
 * Maps a block, touches its pages at once and counts its bytes, then undoes all of it when the
 * last buffer comes back.
 */
#include "Analysis/Dataflow/seriesBlock.h"

#include "Analysis/Dataflow/prefault.h"
#include "Common/OS/HugePages.h"

std::atomic<std::size_t> seriesBlock::s_mapped{0};

seriesBlock* seriesBlock::create(std::size_t bytes, int buffers)
{
    if (bytes == 0 || buffers < 1)
        return nullptr;
    // Rounds up to whole huge pages: 1 byte takes 2 MiB, 2 MiB + 1 byte takes 4 MiB.
    const std::size_t size = (bytes + hugePage - 1) / hugePage * hugePage;
    void* begin = Vaskel::Os::MapHugePageArea(size);
    if (begin == nullptr)
        return nullptr;
    // Without huge pages (switched off in the system) the pages are still
    // mapped in one call.
    prefaultPages(begin, size);
    s_mapped.fetch_add(size, std::memory_order_relaxed);
    return new seriesBlock(static_cast<double*>(begin), size, buffers);
}

void seriesBlock::release()
{
    // fetch_sub answers the count before the subtraction, so 1 marks the last buffer.
    if (m_buffers.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    Vaskel::Os::UnmapHugePageArea(m_begin, m_bytes);
    s_mapped.fetch_sub(m_bytes, std::memory_order_relaxed);
    delete this;
}
