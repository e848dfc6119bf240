#pragma once
// TResourceMap: a keyed cache of shared resources that are expensive to load
// (the log manager's training logs). Get hands out a shared pointer to the
// resource of a key, loading it through the loader on the first request and
// keeping it for later ones.
//
// The cache is bounded by two marks: a miss while it holds `high` entries
// first drops the least recently requested entries that nobody outside the
// cache holds any more, at most high - low of them. An entry still held
// elsewhere is never dropped, so a resource in use is never destroyed and one
// key never has two objects; when everything is held, the cache grows past
// the high mark until holders let go. Its user may bound it by weight too
// (Trim), and drop one entry that nobody holds (Drop).
//
// No lock: a user on several threads serialises Get and SetLoader itself
// (the loader runs inside Get, under that lock). The handed-out pointers may
// be copied and released on any thread. Not copyable.
#include "Common/SWToolkit/Function.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <queue>
#include <utility>
#include <vector>

namespace Vaskel::SwToolkit {

template <class K, class T>
class TResourceMap {
public:
    // Makes a new resource for a key, owned by the caller; null when it
    // cannot be loaded.
    using Loader = IFunction1<T*, const K&>;

    struct item_type {
        std::shared_ptr<T> resource;   // the cache's copy counts as one holder
        std::uint32_t stamp;           // the access counter at the last request
        std::size_t weight = 0;        // as Trim last weighed it
        bool weighed = false;          // that weight holds: not handed out since
    };

    TResourceMap(std::uint32_t lowMark, std::uint32_t highMark) : m_lowMark(lowMark), m_highMark(highMark) {}
    TResourceMap(const TResourceMap&) = delete;
    TResourceMap& operator=(const TResourceMap&) = delete;

    // The loader is not owned; entries already cached stay.
    void SetLoader(Loader* loader) { m_loader = loader; }

    // The cached or newly loaded resource of the key; empty when it cannot
    // be loaded. A cached key never loads or drops anything.
    std::shared_ptr<T> Get(const K& key)
    {
        auto found = m_entries.find(key);
        if (found != m_entries.end()) {
            found->second.stamp = m_counter++;
            found->second.weighed = false;
            return found->second.resource;
        }
        // Without a loader nothing can be loaded: nothing is cached either, so
        // that the key loads once a loader is set.
        if (!m_loader) {
            ++m_counter;
            return nullptr;
        }
        if (m_entries.size() >= m_highMark)
            Evict();
        // A null result is cached like a resource (and can be dropped like
        // one: the pointer still gets its holder count): the key is not
        // loaded again until its entry is dropped.
        std::shared_ptr<T> resource(m_loader->Call(key));
        m_entries.emplace(key, item_type{resource, m_counter++});
        return resource;
    }

    // A second bound, by weight (the memory a resource holds, which may
    // change while it is handed out): while the entries that only the cache
    // holds weigh more than `bound` together, the least recently requested
    // of them that weigh anything are dropped. Held entries are neither
    // weighed nor dropped. `weigh` gives a resource's weight, or nothing
    // while it cannot tell (the resource is busy): that entry stays and is
    // weighed at the next trim. An entry is weighed once after each time
    // it is handed out, so a resource's weight may change only while
    // someone outside the cache holds it.
    template <class Weigh>
    void Trim(std::size_t bound, Weigh weigh)
    {
        std::vector<std::pair<std::uint32_t, K>> heavy;   // stamp and key
        std::size_t total = 0;
        for (auto& [key, item] : m_entries) {
            if (!item.resource || item.resource.use_count() != 1)
                continue;
            if (!item.weighed) {
                const std::optional<std::size_t> weight = weigh(*item.resource);
                if (!weight)
                    continue;
                item.weight = *weight;
                item.weighed = true;
            }
            if (item.weight > 0) {
                heavy.emplace_back(item.stamp, key);
                total += item.weight;
            }
        }
        if (total <= bound)
            return;
        std::sort(heavy.begin(), heavy.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [stamp, key] : heavy) {
            if (total <= bound)
                break;
            auto found = m_entries.find(key);
            total -= found->second.weight;
            m_entries.erase(found);
        }
    }

    // Drops the key's entry when nobody outside the cache holds it (the
    // resource is then destroyed); true when it was dropped.
    bool Drop(const K& key)
    {
        auto found = m_entries.find(key);
        if (found == m_entries.end() || found->second.resource.use_count() > 1)
            return false;
        m_entries.erase(found);
        return true;
    }

    std::size_t Size() const { return m_entries.size(); }
    bool Contains(const K& key) const { return m_entries.count(key) != 0; }

    // Drops the key's entry and hands back the cache's copy (empty when the
    // key is not cached); the next Get loads it again.
    std::shared_ptr<T> Remove(const K& key)
    {
        auto found = m_entries.find(key);
        if (found == m_entries.end())
            return nullptr;
        std::shared_ptr<T> resource = std::move(found->second.resource);
        m_entries.erase(found);
        return resource;
    }

private:
    struct PriorityNode {
        K key;
        std::uint32_t stamp;
        // Reversed, so that the priority queue yields the smallest stamp first.
        bool operator<(const PriorityNode& other) const { return stamp > other.stamp; }
    };

    // Drops up to high - low of the least recently requested entries that
    // only the cache holds.
    void Evict()
    {
        std::priority_queue<PriorityNode> nodes;
        for (const auto& [key, item] : m_entries)
            if (item.resource.use_count() == 1)
                nodes.push(PriorityNode{key, item.stamp});
        const std::size_t limit = m_highMark > m_lowMark ? m_highMark - m_lowMark : 0;
        for (std::size_t n = std::min(nodes.size(), limit); n > 0; --n) {
            m_entries.erase(nodes.top().key);
            nodes.pop();
        }
    }

    std::uint32_t m_lowMark;
    std::uint32_t m_highMark;
    std::uint32_t m_counter = 0;   // increased at every request
    std::map<K, item_type> m_entries;
    Loader* m_loader = nullptr;    // not owned
};

} // namespace Vaskel::SwToolkit
