#include "Programs/Trevalo/LogLists/Model/GridMemory.h"

#include "Common/OS/HugePages.h"

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#define TREVALIX_GRID_MEMORY_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TREVALIX_GRID_MEMORY_FROM_HEAP 1
#endif
#endif

namespace Vaskel::ZkTools {

namespace {

std::atomic<std::size_t> chunksMapped{0};

// The text chunks no entry reads any more, the last freed on top (the most
// likely still in the caches). Room for all from the start: a chunk is
// given back from a deleter, which must not throw.
class FreeChunks {
public:
    char* Take()
    {
        const std::lock_guard lock(m_mutex);
        return m_count == 0 ? nullptr : m_chunks[--m_count];
    }
    bool Keep(char* chunk) noexcept
    {
        const std::lock_guard lock(m_mutex);
        if (m_count == m_chunks.size())
            return false;
        m_chunks[m_count++] = chunk;
        return true;
    }

private:
    std::mutex m_mutex;
    std::array<char*, kKeptGridChunks> m_chunks{};
    std::size_t m_count = 0;
};

// Never destroyed: entries may still be freed while the process ends.
FreeChunks& TheFreeChunks()
{
    static FreeChunks* const chunks = new FreeChunks;
    return *chunks;
}

} // namespace

char* MapGridChunk()
{
    char* const chunk = static_cast<char*>(Os::MapHugePageArea(kGridChunkBytes));
    if (chunk != nullptr)
        chunksMapped.fetch_add(1, std::memory_order_relaxed);
    return chunk;
}

void UnmapGridChunk(char* chunk) noexcept
{
    Os::UnmapHugePageArea(chunk, kGridChunkBytes);
}

std::size_t GridChunksMapped()
{
    return chunksMapped.load(std::memory_order_relaxed);
}

char* TakeGridChunk()
{
    if (char* const kept = TheFreeChunks().Take())
        return kept;
    return MapGridChunk();
}

void GiveBackGridChunk(char* chunk) noexcept
{
    if (chunk == nullptr)
        return;
#ifndef TREVALIX_GRID_MEMORY_FROM_HEAP
    if (TheFreeChunks().Keep(chunk))
        return;
#endif
    UnmapGridChunk(chunk);
}

#ifdef TREVALIX_GRID_MEMORY_FROM_HEAP

bool GridMemoryPooled()
{
    return false;
}

void* GridAllocate(std::size_t bytes)
{
    return ::operator new(bytes);
}

void GridFree(void* block, std::size_t) noexcept
{
    ::operator delete(block);
}

#else

namespace {

// Sizes up to 256 bytes in steps of 16, then four sizes to each doubling
// (320, 384, 448, 512, 640, ...) up to a quarter of a chunk; larger blocks
// come from the ordinary heap. A grid's lists of thousands of entries are
// asked for in sizes of no pattern: rounded up to the next power of two
// they would waste a quarter of their blocks on average, in steps of a
// quarter doubling an eighth at most.
constexpr std::size_t kSmallStep = 16;
constexpr std::size_t kSmallLimit = 256;
constexpr std::size_t kLargest = kGridChunkBytes / 4;
constexpr std::size_t kSmallClasses = kSmallLimit / kSmallStep;
constexpr std::size_t kStepsPerDoubling = 4;
constexpr int kSmallBits = std::bit_width(kSmallLimit) - 1;   // 256 is 2^8
constexpr std::size_t kClasses =
    kSmallClasses + kStepsPerDoubling * static_cast<std::size_t>(std::bit_width(kLargest) - 1 - kSmallBits);

std::size_t ClassOf(std::size_t bytes)
{
    if (bytes <= kSmallLimit)
        return bytes == 0 ? 0 : (bytes - 1) / kSmallStep;
    // bytes - 1 lies in [2^power, 2^(power + 1)): its two bits below the
    // leading one pick the quarter.
    const int power = std::bit_width(bytes - 1) - 1;
    const std::size_t quarter = ((bytes - 1) >> (power - 2)) & 3;
    return kSmallClasses + kStepsPerDoubling * static_cast<std::size_t>(power - kSmallBits) + quarter;
}

std::size_t ClassSize(std::size_t sizeClass)
{
    if (sizeClass < kSmallClasses)
        return (sizeClass + 1) * kSmallStep;
    const std::size_t step = sizeClass - kSmallClasses;
    const int power = kSmallBits + static_cast<int>(step / kStepsPerDoubling);
    return (5 + step % kStepsPerDoubling) << (power - 2);
}

class Pool {
public:
    void* Allocate(std::size_t bytes)
    {
        const std::size_t sizeClass = ClassOf(bytes);
        const std::lock_guard lock(m_mutex);
        if (FreeBlock* block = m_free[sizeClass]) {
            m_free[sizeClass] = block->next;
            return block;
        }
        const std::size_t size = ClassSize(sizeClass);
        if (m_current == nullptr || kGridChunkBytes - m_used < size)
            NewChunk();
        void* block = m_current + m_used;
        m_used += size;
        return block;
    }

    void Free(void* block, std::size_t bytes)
    {
        const std::lock_guard lock(m_mutex);
        Push(block, ClassOf(bytes));
    }

private:
    struct FreeBlock {
        FreeBlock* next;
    };

    void Push(void* block, std::size_t sizeClass)
    {
        auto* freed = static_cast<FreeBlock*>(block);
        freed->next = m_free[sizeClass];
        m_free[sizeClass] = freed;
    }

    void NewChunk()
    {
        // The rest of the current chunk goes into the lists, largest blocks first.
        while (m_current != nullptr && kGridChunkBytes - m_used >= kSmallStep) {
            std::size_t sizeClass = ClassOf(kGridChunkBytes - m_used);
            while (ClassSize(sizeClass) > kGridChunkBytes - m_used)
                --sizeClass;
            Push(m_current + m_used, sizeClass);
            m_used += ClassSize(sizeClass);
        }
        char* chunk = MapGridChunk();
        if (chunk == nullptr)
            chunk = static_cast<char*>(::operator new(kGridChunkBytes, std::align_val_t(kSmallStep)));
        m_current = chunk;
        m_used = 0;
    }

    std::mutex m_mutex;
    std::array<FreeBlock*, kClasses> m_free{};
    char* m_current = nullptr;   // the chunk blocks are cut from
    std::size_t m_used = 0;      // bytes of it given out
};

// Never destroyed: blocks may still be freed while the process ends.
Pool& ThePool()
{
    static Pool* const pool = new Pool;
    return *pool;
}

} // namespace

bool GridMemoryPooled()
{
    return true;
}

void* GridAllocate(std::size_t bytes)
{
    if (bytes > kLargest)
        return ::operator new(bytes);
    return ThePool().Allocate(bytes);
}

void GridFree(void* block, std::size_t bytes) noexcept
{
    if (block == nullptr)
        return;
    if (bytes > kLargest)
        ::operator delete(block);
    else
        ThePool().Free(block, bytes);
}

#endif

} // namespace Vaskel::ZkTools
