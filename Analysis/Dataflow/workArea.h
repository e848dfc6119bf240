#pragma once
// Scratch memory for one pass over a long recording: work arrays written
// once and dropped at its end. Fresh memory costs a page fault for every
// 4 KiB page its writes first reach; from a megabyte on, the area is laid
// in huge pages instead, which cost one fault per 2 MiB. Smaller areas come
// from the heap. What the area holds is not initialised.
//
// One owner, one thread; not copyable.
#include <cstddef>
#include <memory>

#include "Common/OS/HugePages.h"

class workArea {
public:
    static constexpr std::size_t hugeFrom = std::size_t(1) << 20;

    workArea() = default;
    workArea(const workArea&) = delete;
    workArea& operator=(const workArea&) = delete;

    // At least `bytes` (aligned for any scalar), replacing what an earlier
    // take gave; null for 0 bytes. Throws std::bad_alloc.
    std::byte* take(std::size_t bytes);
    // Gives the memory back.
    void release();

private:
    Vaskel::Os::HugePageBlock m_huge;
    std::unique_ptr<std::byte[]> m_heap;
};
