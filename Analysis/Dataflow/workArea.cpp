/*
 * Hands out one scratch block at a time, from the heap below hugeFrom bytes and in huge pages from
 * there on.
 */
#include "Analysis/Dataflow/workArea.h"

std::byte* workArea::take(std::size_t bytes)
{
    release();
    if (bytes == 0)
        return nullptr;
    if (bytes < hugeFrom) {
        m_heap = std::make_unique_for_overwrite<std::byte[]>(bytes);
        return m_heap.get();
    }
    m_huge = Vaskel::Os::AllocateHugePageBlock(bytes);
    return reinterpret_cast<std::byte*>(m_huge.get());
}

void workArea::release()
{
    m_huge.reset();
    m_heap.reset();
}
