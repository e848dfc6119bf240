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
#include <initializer_list>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace Vaskel::Storage {

template <class T>
class DefaultInitAllocator : public std::allocator<T> {
public:
    using value_type = T;

    DefaultInitAllocator() noexcept = default;
    template <class U>
    DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept
    {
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

    template <class U>
    friend bool operator==(const DefaultInitAllocator&, const DefaultInitAllocator<U>&) noexcept
    {
        return true;
    }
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
