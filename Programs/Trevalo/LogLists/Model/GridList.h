#pragma once
// GridList: a list of the grid's memory held by one pointer, for the lists
// every row of a summary grid carries (its own cells, its child rows) and
// most rows leave empty. A row of a list of 80,000 logs then takes a third
// of the memory that two standard vectors (three pointers each) would need.
//
// The subset of std::vector the grid uses: its items lie side by side
// (begin() to end()), growth doubles the room, clear() keeps it. Items are
// moved when the room grows: references into the list last until then.
// Not copyable; moving hands over the items. Main thread only, like the grid.
#include "Programs/Trevalo/LogLists/Model/GridMemory.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <utility>

namespace Vaskel::ZkTools {

template <class T>
class GridList {
    static_assert(alignof(T) <= 16, "grid memory aligns blocks for 16 bytes");

public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;
    using size_type = std::size_t;

    GridList() = default;
    ~GridList() { Release(); }
    GridList(const GridList&) = delete;
    GridList& operator=(const GridList&) = delete;
    GridList(GridList&& other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}
    GridList& operator=(GridList&& other) noexcept
    {
        if (this != &other) {
            Release();
            m_block = std::exchange(other.m_block, nullptr);
        }
        return *this;
    }

    std::size_t size() const { return m_block != nullptr ? m_block->size : 0; }
    std::size_t capacity() const { return m_block != nullptr ? m_block->capacity : 0; }
    bool empty() const { return size() == 0; }

    T* data() { return Items(); }
    const T* data() const { return Items(); }
    T* begin() { return Items(); }
    T* end() { return Items() + size(); }
    const T* begin() const { return Items(); }
    const T* end() const { return Items() + size(); }
    T& operator[](std::size_t index) { return Items()[index]; }
    const T& operator[](std::size_t index) const { return Items()[index]; }
    T& front() { return Items()[0]; }
    const T& front() const { return Items()[0]; }
    T& back() { return Items()[size() - 1]; }
    const T& back() const { return Items()[size() - 1]; }

    void reserve(std::size_t count)
    {
        if (count <= capacity())
            return;
        if (count > std::numeric_limits<std::uint32_t>::max() || count > (std::size_t(-1) - kOffset) / sizeof(T))
            throw std::bad_array_new_length();
        auto* block = static_cast<Header*>(GridAllocate(kOffset + count * sizeof(T)));
        block->size = 0;
        block->capacity = static_cast<std::uint32_t>(count);
        if (m_block != nullptr) {
            T* from = Items();
            T* to = ItemsOf(block);
            for (std::uint32_t i = 0; i < m_block->size; ++i) {
                ::new (static_cast<void*>(to + i)) T(std::move(from[i]));
                from[i].~T();
            }
            block->size = m_block->size;
            GridFree(m_block, kOffset + m_block->capacity * sizeof(T));
        }
        m_block = block;
    }

    template <class... Args>
    T& emplace_back(Args&&... args)
    {
        if (size() == capacity())
            reserve(capacity() == 0 ? 1 : capacity() * 2);
        T* item = ::new (static_cast<void*>(Items() + m_block->size)) T(std::forward<Args>(args)...);
        ++m_block->size;
        return *item;
    }
    void push_back(T&& item) { emplace_back(std::move(item)); }
    void push_back(const T& item) { emplace_back(item); }

    // Exactly `count` items: new ones value-initialised.
    void resize(std::size_t count)
    {
        while (size() > count)
            PopBack();
        if (count > size()) {
            reserve(count);
            while (m_block->size < count) {
                ::new (static_cast<void*>(Items() + m_block->size)) T();
                ++m_block->size;
            }
        }
    }

    void clear()
    {
        while (!empty())
            PopBack();
    }

private:
    struct Header {
        std::uint32_t size;
        std::uint32_t capacity;
    };
    // The items begin after the header, on a 16-byte boundary.
    static constexpr std::size_t kOffset = 16;

    static T* ItemsOf(Header* block)
    {
        return reinterpret_cast<T*>(reinterpret_cast<char*>(block) + kOffset);
    }
    T* Items() const { return m_block != nullptr ? ItemsOf(m_block) : nullptr; }

    void PopBack()
    {
        --m_block->size;
        Items()[m_block->size].~T();
    }

    void Release() noexcept
    {
        if (m_block == nullptr)
            return;
        for (std::uint32_t i = m_block->size; i > 0; --i)
            Items()[i - 1].~T();
        GridFree(m_block, kOffset + m_block->capacity * sizeof(T));
        m_block = nullptr;
    }

    Header* m_block = nullptr;
};

} // namespace Vaskel::ZkTools
