#pragma once
// GridMemory: the memory of the many small records a large grid holds (its
// entries, rows and the lists of one fill), taken from a process-wide pool
// of large chunks backed by huge pages where the system offers them.
//
// A fill of tens of thousands of entries in a fresh process would otherwise
// touch a fresh ordinary page for every few dozen records, and each first
// touch of a page costs about as much as formatting a whole row. Blocks are
// kept in lists by size and reused once freed; the chunks stay with the
// process (as the C library keeps its heap), so a later fill touches no new
// memory at all.
//
// Any thread may allocate and free. Under AddressSanitizer every block comes
// from the ordinary heap, so that the sanitizer still sees each one.
#include <cstddef>
#include <new>

namespace Vaskel::ZkTools {

// A block of at least `bytes`, aligned for any record up to 16 bytes of
// alignment; throws std::bad_alloc when no memory can be had.
void* GridAllocate(std::size_t bytes);
// Gives back a block of GridAllocate with the size it was asked for.
void GridFree(void* block, std::size_t bytes) noexcept;
// Whether blocks come from the pool (not under AddressSanitizer).
bool GridMemoryPooled();

// A whole huge page, mapped on a huge-page boundary and marked for huge
// pages (ordinary pages where the system has none); nullptr when nothing
// could be mapped. Freed with UnmapGridChunk.
inline constexpr std::size_t kGridChunkBytes = std::size_t(2) << 20;
char* MapGridChunk();
void UnmapGridChunk(char* chunk) noexcept;

// Chunks of a grid's texts, which any thread may free with the last entry
// that reads them. Freed, a chunk stays with the process and the next
// builder that needs one takes it, whichever grid or thread it fills for:
// zeroing a fresh huge page costs more than writing the texts into it.
// Up to kKeptGridChunks are kept: 128 MB, the texts of some 400,000 logs
// shown in both log grids (a showing of 20,000 takes three chunks); beyond,
// a one-off giant grid gives its memory back rather than hold it for the
// rest of the session. Under AddressSanitizer a freed chunk is unmapped at
// once, so that a read of it faults.
inline constexpr std::size_t kKeptGridChunks = 64;
// A chunk given back earlier (its old contents still in it), else a newly
// mapped one; nullptr when nothing could be mapped.
char* TakeGridChunk();
// A chunk of TakeGridChunk that nothing reads any more.
void GiveBackGridChunk(char* chunk) noexcept;
// How many chunks the process has mapped so far (for the tests).
std::size_t GridChunksMapped();

// The standard allocator interface over GridAllocate, for the containers of
// the grid's records. Stateless: all instances are interchangeable.
template <class T>
struct GridAllocator {
    static_assert(alignof(T) <= 16, "grid memory aligns blocks for 16 bytes");
    using value_type = T;

    GridAllocator() = default;
    template <class U>
    GridAllocator(const GridAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t count)
    {
        if (count > std::size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(GridAllocate(count * sizeof(T)));
    }
    void deallocate(T* block, std::size_t count) noexcept { GridFree(block, count * sizeof(T)); }

    template <class U>
    bool operator==(const GridAllocator<U>&) const noexcept
    {
        return true;
    }
};

} // namespace Vaskel::ZkTools
