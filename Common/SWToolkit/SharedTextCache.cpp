/*
 * Looks a value up in one small set of ways chosen by its hash, and on a miss hands back the way
 * to overwrite. Get and Share both fill that way at once, as Find has already stamped it with the
 * new hash.
 */
#include "Common/SWToolkit/SharedTextCache.h"

#include <functional>

namespace Vaskel::SwToolkit {

SharedTextCache::Way& SharedTextCache::Find(std::string_view value, bool& found)
{
    const std::size_t hash = std::hash<std::string_view>()(value);
    const auto shortHash = static_cast<std::uint32_t>(hash ^ (hash >> 32));
    // 1024 ways in sets of 4 make 256 sets: hash 259 gives set 3, ways 12 to 15.
    Way* const set = m_ways.data() + (hash % (Capacity / Ways)) * Ways;
    Way* oldest = set;
    for (Way* way = set; way != set + Ways; ++way) {
        if (way->hash == shortHash && !way->text.empty() && std::string_view(way->text) == value) {
            found = true;
            way->used = ++m_uses;
            return *way;
        }
        // Unfilled ways have used 0, so they go before filled ones.
        if (way->used < oldest->used)
            oldest = way;
    }
    found = false;
    oldest->hash = shortHash;
    oldest->used = ++m_uses;
    return *oldest;
}

SharedText SharedTextCache::Get(std::string_view value)
{
    if (value.empty())
        return {};
    bool found = false;
    Way& way = Find(value, found);
    if (!found)
        way.text = SharedText(value);
    return way.text;
}

void SharedTextCache::Assign(SharedText& text, std::string_view value)
{
    if (std::string_view(text) != value)
        text = Get(value);
}

void SharedTextCache::Share(SharedText& text)
{
    if (text.empty())
        return;
    bool found = false;
    Way& way = Find(text, found);
    // On a miss the way takes the caller's own block, without a new allocation.
    if (found)
        text = way.text;
    else
        way.text = text;
}

void SharedTextCache::Clear()
{
    m_ways = {};
    m_uses = 0;
}

} // namespace Vaskel::SwToolkit
