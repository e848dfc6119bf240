#pragma once
// One memory mapping that holds the buffers of several large series about
// to be filled: the mapping is advised into huge pages and mapped at once,
// so a day's result series cost a handful of page faults instead of one
// for every 4 KiB page their writes reach first. The mapping goes when the
// last buffer carved from it has been given back.
//
// Made and carved up by qVector; each buffer is given back once, from any
// thread (the count of buffers still out is atomic).
#include <atomic>
#include <cstddef>

class seriesBlock {
public:
    static constexpr std::size_t hugePage = std::size_t(2) << 20;
    // Below this size ordinary allocations serve: a run that is repeated
    // in one process reuses their memory, and the rounding up to whole huge
    // pages would weigh.
    static constexpr std::size_t smallest = 8 * hugePage;

    // A block of `bytes` (rounded up to whole huge pages) for `buffers`
    // buffers; null when the system gives no such mapping.
    static seriesBlock* create(std::size_t bytes, int buffers);
    seriesBlock(const seriesBlock&) = delete;
    seriesBlock& operator=(const seriesBlock&) = delete;

    double* begin() const { return m_begin; }
    // One buffer given back; the last one unmaps the block and deletes it.
    void release();

    // Bytes mapped by all blocks alive, beside what the heap holds.
    static std::size_t mappedBytes() { return s_mapped.load(std::memory_order_relaxed); }

private:
    seriesBlock(double* begin, std::size_t bytes, int buffers) : m_begin(begin), m_bytes(bytes), m_buffers(buffers) {}
    ~seriesBlock() = default;

    double* m_begin;
    std::size_t m_bytes;
    std::atomic<int> m_buffers;
    static std::atomic<std::size_t> s_mapped;
};
