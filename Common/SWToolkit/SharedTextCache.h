#pragma once
// SharedTextCache: one shared text for equal values met close together, so
// that rows made one after the other from bytes (a file's records) share
// the texts that repeat among them (an athlete's name, the same notes)
// rather than each holding a block of its own. It keeps the texts it
// handed out last, at most Capacity, in small sets by hash with the least
// recently used of a set making room: texts met often stay while a stream
// of texts met once passes through. A value not met again soon gets a
// block of its own, which costs no more than a copy.
//
// Not thread-safe (its owner serialises it); the texts it hands out are
// ordinary shared texts for any thread. Not copyable.
#include "Common/SWToolkit/SharedText.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Vaskel::SwToolkit {

class SharedTextCache {
public:
    static constexpr std::size_t Capacity = 1024;

    SharedTextCache() = default;
    SharedTextCache(const SharedTextCache&) = delete;
    SharedTextCache& operator=(const SharedTextCache&) = delete;

    // A text equal to `value`: one kept, else a new one, kept from now on.
    SharedText Get(std::string_view value);
    // `value` into `text`: left as it is when equal, else as Get gives it.
    void Assign(SharedText& text, std::string_view value);
    // The text, or a kept one equal to it (which keeps it otherwise).
    void Share(SharedText& text);
    // Drops every text kept.
    void Clear();

private:
    static constexpr std::size_t Ways = 4;   // texts a set keeps
    struct Way {
        SharedText text;
        std::uint32_t hash = 0;   // of the text, to pass over the others cheaply
        std::uint32_t used = 0;   // m_uses when it was last handed out
    };
    // The way that holds `value` in its set, or the one to make room in.
    Way& Find(std::string_view value, bool& found);

    std::array<Way, Capacity> m_ways;   // set by set
    std::uint32_t m_uses = 0;
};

} // namespace Vaskel::SwToolkit
