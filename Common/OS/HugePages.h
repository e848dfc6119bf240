#pragma once
// PreferHugePages: a hint that a large block, about to be written for the
// first time, be backed by huge pages. A fresh ordinary page costs one fault
// on its first touch, and a block of several megabytes (the rows of a large
// grid, a cache file read whole) would take over a thousand of them; a huge
// page takes one for 2 MiB. Only the whole huge pages inside the block are
// marked, so that no neighbouring memory is touched; a block smaller than
// one, or a system without huge pages, is left as it is. What the block
// holds is not changed.
#include <cstddef>
#include <memory>

namespace Vaskel::Os {

void PreferHugePages(void* block, std::size_t bytes);

// A block of at least `bytes` for one large write (a file read whole), laid
// on huge-page boundaries and marked for huge pages throughout; its content
// is not initialised. Throws std::bad_alloc when no memory can be had.
struct HugePageBlockDelete {
    void operator()(char* block) const noexcept;
};
using HugePageBlock = std::unique_ptr<char[], HugePageBlockDelete>;
HugePageBlock AllocateHugePageBlock(std::size_t bytes);

// An area of whole huge pages (at least `bytes`, rounded up) mapped on a
// huge-page boundary and marked for huge pages, zero-filled as every fresh
// mapping is; null when the system gives no such mapping. Given back with
// UnmapHugePageArea and the same `bytes`.
void* MapHugePageArea(std::size_t bytes);
void UnmapHugePageArea(void* area, std::size_t bytes) noexcept;

} // namespace Vaskel::Os
