#pragma once
// Series<T>: the elements of a stored vector in memory (a sample series, a
// list of records). It is a std::vector whose allocator leaves elements
// made without a value unset, as `new T[n]` does, so that a series can be
// given its size and then filled by one read from the file without being
// zero-filled first.
//
// Everything else is as with std::vector, with one difference to keep in
// mind: `Series<T> s(n)` and `s.resize(n)` leave the new elements unset;
// give them a value where they are not overwritten at once
// (`s.resize(n, 0)`, `s.assign(n, 0)`). A std::vector<T> is taken by
// assignment (a copy); a copy back is explicit: std::vector<T>(series).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace Vaskel::Storage {

// Where a large block of elements lies within its memory page. The kernel
// copies a file's bytes fastest into memory that lies at the same place
// within its page as the bytes within theirs; a file's binary part starts
// wherever its text part ends, so a room for elements read from a file is
// placed to match their offset in the file. Smaller blocks, and blocks
// made without an offset, lie where operator new puts them.
inline constexpr std::size_t PageBytes = 4096;
inline constexpr std::size_t PlacedFromBytes = 64 * 1024;

template <class T>
class DefaultInitAllocator : public std::allocator<T> {
public:
    using value_type = T;

    DefaultInitAllocator() noexcept = default;
    // Blocks of PlacedFromBytes or more begin at `fileOffset` modulo the
    // page size, rounded down to T's alignment.
    explicit DefaultInitAllocator(std::int64_t fileOffset) noexcept
        : m_pageOffset(static_cast<std::size_t>(fileOffset) % PageBytes)
    {
    }
    template <class U>
    DefaultInitAllocator(const DefaultInitAllocator<U>& other) noexcept : m_pageOffset(other.PageOffset())
    {
    }

    // Every block is freed by the rule that placed it, which depends on its
    // size alone: any two allocators can free each other's blocks.
    T* allocate(std::size_t n)
    {
        if (!LongBlock(n))
            return std::allocator<T>::allocate(n);
        if (n > (std::numeric_limits<std::size_t>::max() - PageBytes - Header) / sizeof(T))
            throw std::bad_array_new_length();
        // The block keeps, just before its first element, the address that
        // operator new gave, for deallocate.
        const bool placed = m_pageOffset != Unplaced;
        char* const base = static_cast<char*>(::operator new(n * sizeof(T) + (placed ? PageBytes : 0) + Header));
        std::size_t skip = Header;
        if (placed) {
            const std::size_t wanted = m_pageOffset / alignof(T) * alignof(T);
            const auto at = reinterpret_cast<std::uintptr_t>(base) + Header;
            skip += (wanted - at) & (PageBytes - 1);
        }
        char* const first = base + skip;
        std::memcpy(first - sizeof(base), &base, sizeof(base));
        return reinterpret_cast<T*>(first);
    }
    void deallocate(T* first, std::size_t n) noexcept
    {
        if (!LongBlock(n)) {
            std::allocator<T>::deallocate(first, n);
            return;
        }
        char* base = nullptr;
        std::memcpy(&base, reinterpret_cast<char*>(first) - sizeof(base), sizeof(base));
        ::operator delete(base);
    }

    // An element made without a value is default-initialised: nothing is
    // written for int, double or a record.
    template <class U>
    void construct(U* place) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(place)) U;
    }
    template <class U, class... Args>
    void construct(U* place, Args&&... args)
    {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }

    std::size_t PageOffset() const noexcept { return m_pageOffset; }

    template <class U>
    friend bool operator==(const DefaultInitAllocator&, const DefaultInitAllocator<U>&) noexcept
    {
        return true;
    }

private:
    static constexpr std::size_t Unplaced = PageBytes;
    // Room for the address of the block, keeping operator new's alignment.
    static constexpr std::size_t Header = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

    // Blocks this long carry the address header, placed or not.
    static bool LongBlock(std::size_t n) noexcept
    {
        return alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__ && n >= PlacedFromBytes / sizeof(T);
    }

    std::size_t m_pageOffset = Unplaced;
};

template <class T>
class Series : public std::vector<T, DefaultInitAllocator<T>> {
    static_assert(std::is_trivially_copyable_v<T>, "a series holds numbers or records");
    using Base = std::vector<T, DefaultInitAllocator<T>>;

public:
    using Base::Base;
    Series() = default;

    // Copies are made with one block copy: the vector's own copy would make
    // each element through the allocator, one at a time.
    explicit Series(std::span<const T> elements) : Base(elements.size()) { CopyIn(elements); }
    Series(const Series& other) : Series(std::span<const T>(other)) {}
    Series(Series&&) noexcept = default;
    Series& operator=(const Series& other)
    {
        if (this != &other)
            Assign(other);
        return *this;
    }
    Series& operator=(Series&&) noexcept = default;

    // Writers hand their values over as std::vectors: copied.
    Series(const std::vector<T>& elements) : Series(std::span<const T>(elements)) {}
    Series& operator=(const std::vector<T>& elements)
    {
        Assign(elements);
        return *this;
    }
    Series& operator=(std::initializer_list<T> elements)
    {
        Assign(std::span<const T>(elements.begin(), elements.size()));
        return *this;
    }

    // A copy for those who keep a std::vector.
    explicit operator std::vector<T>() const { return std::vector<T>(this->begin(), this->end()); }

    friend bool operator==(const Series& a, const std::vector<T>& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    void CopyIn(std::span<const T> elements) { std::copy(elements.begin(), elements.end(), this->begin()); }
    void Assign(std::span<const T> elements)
    {
        this->clear();   // a larger block is then taken without moving the old elements
        this->resize(elements.size());
        CopyIn(elements);
    }
};

} // namespace Vaskel::Storage
