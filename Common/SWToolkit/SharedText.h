#pragma once
// SharedText: an immutable UTF-8 text in one pointer, for values held by the
// tens of thousands (a grid row's names and notes) where a std::string
// would take 32 bytes of its owner and a block of its own for each longer
// text, though most texts repeat across rows. The empty text holds no
// block (the pointer is null); any other is one block with a reference
// count, its size and its bytes ending in a zero byte, shared by every copy.
//
// It reads like the std::string it stands for: c_str, data, size, empty,
// iteration, == and ordering byte by byte (as std::string compares) with
// other texts, std::string, string views and C strings, and conversion to
// std::string_view and (a copy) to std::string. A text never changes;
// assigning another value makes a new block or shares the one assigned.
//
// Threads: the count is atomic, so copies may be made and dropped on
// different threads at once; a text handed to another thread is handed
// over as any value is (through a lock or a queue).
#include <atomic>
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace Vaskel::SwToolkit {

class SharedText {
public:
    SharedText() noexcept = default;
    // A block of the text's own size; the empty text makes none. A text of
    // 4 GiB or more throws std::length_error.
    SharedText(std::string_view text);
    SharedText(const std::string& text) : SharedText(std::string_view(text)) {}
    SharedText(const char* text) : SharedText(std::string_view(text)) {}
    // Copies share the block.
    SharedText(const SharedText& other) noexcept : m_block(other.m_block) { Hold(m_block); }
    SharedText(SharedText&& other) noexcept : m_block(other.m_block) { other.m_block = nullptr; }
    SharedText& operator=(const SharedText& other) noexcept
    {
        if (m_block != other.m_block) {
            Hold(other.m_block);
            Release(m_block);
            m_block = other.m_block;
        }
        return *this;
    }
    SharedText& operator=(SharedText&& other) noexcept
    {
        if (this != &other) {
            Release(m_block);
            m_block = other.m_block;
            other.m_block = nullptr;
        }
        return *this;
    }
    SharedText& operator=(std::string_view text) { return *this = SharedText(text); }
    SharedText& operator=(const std::string& text) { return *this = SharedText(text); }
    SharedText& operator=(const char* text) { return *this = SharedText(text); }
    ~SharedText() { Release(m_block); }

    // "" for the empty text; valid while this text (or a copy) lives.
    const char* c_str() const noexcept { return m_block ? reinterpret_cast<const char*>(m_block + 1) : ""; }
    const char* data() const noexcept { return c_str(); }
    std::size_t size() const noexcept { return m_block ? m_block->size : 0; }
    std::size_t length() const noexcept { return size(); }
    bool empty() const noexcept { return m_block == nullptr; }
    // The room the text holds: its size, never more.
    std::size_t capacity() const noexcept { return size(); }
    const char* begin() const noexcept { return c_str(); }
    const char* end() const noexcept { return c_str() + size(); }
    char operator[](std::size_t at) const noexcept { return c_str()[at]; }
    void clear() noexcept { *this = SharedText(); }

    operator std::string_view() const noexcept { return {c_str(), size()}; }
    // A copy, for readers that take a std::string (or bind a const one).
    operator std::string() const { return std::string(c_str(), size()); }
    std::string str() const { return std::string(c_str(), size()); }

    // As std::string::compare: below, at or above zero.
    int compare(std::string_view other) const noexcept { return std::string_view(*this).compare(other); }

    // Whether both hold the same block (equal texts need not).
    bool SharesWith(const SharedText& other) const noexcept { return m_block == other.m_block; }

    friend bool operator==(const SharedText& a, const SharedText& b) noexcept
    {
        return a.m_block == b.m_block || std::string_view(a) == std::string_view(b);
    }
    friend std::strong_ordering operator<=>(const SharedText& a, const SharedText& b) noexcept
    {
        return std::string_view(a) <=> std::string_view(b);
    }
    // Against std::string, string views and C strings (either side).
    template <class Text>
        requires(!std::same_as<Text, SharedText> && std::convertible_to<const Text&, std::string_view>)
    friend bool operator==(const SharedText& a, const Text& b) noexcept
    {
        return std::string_view(a) == std::string_view(b);
    }
    template <class Text>
        requires(!std::same_as<Text, SharedText> && std::convertible_to<const Text&, std::string_view>)
    friend std::strong_ordering operator<=>(const SharedText& a, const Text& b) noexcept
    {
        return std::string_view(a) <=> std::string_view(b);
    }

    // Joined with another text, as std::string joins: a std::string.
    friend std::string operator+(const SharedText& a, const SharedText& b) { return Join(a, b); }
    template <class Text>
        requires(!std::same_as<Text, SharedText> && std::convertible_to<const Text&, std::string_view>)
    friend std::string operator+(const SharedText& a, const Text& b)
    {
        return Join(a, b);
    }
    template <class Text>
        requires(!std::same_as<Text, SharedText> && std::convertible_to<const Text&, std::string_view>)
    friend std::string operator+(const Text& a, const SharedText& b)
    {
        return Join(a, b);
    }
    friend std::string operator+(const SharedText& a, char b) { return Join(a, std::string_view(&b, 1)); }
    friend std::string operator+(char a, const SharedText& b) { return Join(std::string_view(&a, 1), b); }

private:
    static std::string Join(std::string_view a, std::string_view b)
    {
        std::string joined;
        joined.reserve(a.size() + b.size());
        joined.append(a).append(b);
        return joined;
    }

    // The head of a block; the text's bytes and a zero byte follow it.
    struct Block {
        std::atomic<std::uint32_t> count;   // holders
        std::uint32_t size;
    };
    static void Hold(Block* block) noexcept
    {
        if (block)
            block->count.fetch_add(1, std::memory_order_relaxed);
    }
    // The last holder frees the block.
    static void Release(Block* block) noexcept;

    Block* m_block = nullptr;   // null: the empty text
};

std::ostream& operator<<(std::ostream& out, const SharedText& text);

} // namespace Vaskel::SwToolkit

template <>
struct std::hash<Vaskel::SwToolkit::SharedText> {
    std::size_t operator()(const Vaskel::SwToolkit::SharedText& text) const noexcept
    {
        return std::hash<std::string_view>()(text);
    }
};
