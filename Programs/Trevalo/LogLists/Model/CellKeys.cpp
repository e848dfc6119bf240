/*
 * Remembers which cell values a pass has met, in one set per scope, data index and form. Numeric
 * keys go into a hand-made hash table, texts into a string set, and both share one count.
 */
#include "Programs/Trevalo/LogLists/Model/CellKeys.h"

#include <atomic>

namespace Vaskel::ZkTools {

std::uint64_t CellKeys::NewPass()
{
    static std::atomic<std::uint64_t> passes{0};
    return passes.fetch_add(1, std::memory_order_relaxed) + 1;
}

void CellKeys::SetScope(std::uint32_t scope)
{
    // The null test comes first because m_scopes is still empty then.
    if (m_sets == nullptr || m_scopes[m_current].id != scope) {
        m_current = 0;
        while (m_current < m_scopes.size() && m_scopes[m_current].id != scope)
            ++m_current;
        if (m_current == m_scopes.size()) {
            m_scopes.push_back({scope, {}});
            m_scopes.back().sets.resize(kSetsMade);
        }
    }
    // Taken after the push_back, which may move the scopes.
    m_sets = &m_scopes[m_current].sets;
}

bool CellKeys::FirstText(std::size_t dataIndex, std::uint32_t form, std::string_view text)
{
    return SetOf(dataIndex, form).InsertText(text);
}

std::size_t CellKeys::size() const
{
    std::size_t count = 0;
    for (const Scope& scope : m_scopes)
        for (const Set& set : scope.sets)
            count += set.count;
    return count;
}

bool CellKeys::Set::InsertText(std::string_view text)
{
    if (!Remembers())
        return true;
    if (texts.find(text) != texts.end())
        return false;
    // Stores a copy, so the caller's buffer may be reused.
    texts.emplace(text);
    ++count;
    return true;
}

// Sizes stay powers of two, which the mask needs. Insert keeps the table at most half full, so
// probing always meets a free slot: with 128 keys in 256 slots, 129 * 2 exceeds 256 and it grows
// to 512.
void CellKeys::Set::Grow()
{
    std::vector<std::uint64_t> old = std::move(table);
    // A column of many values takes thousands of keys in a pass: its table
    // starts at a size that spares it the first few doublings.
    table.assign(old.empty() ? 256 : old.size() * 2, 0);
    const std::size_t mask = table.size() - 1;
    for (const std::uint64_t key : old) {
        if (key == 0)
            continue;
        std::size_t i = Slot(key) & mask;
        while (table[i] != 0)
            i = (i + 1) & mask;
        table[i] = key;
    }
}

} // namespace Vaskel::ZkTools
