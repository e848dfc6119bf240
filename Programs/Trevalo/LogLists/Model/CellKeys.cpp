#include "Programs/Trevalo/LogLists/Model/CellKeys.h"

namespace Vaskel::ZkTools {

namespace {

std::size_t Hash(std::uint64_t key)
{
    key ^= key >> 33;
    key *= 0xFF51AFD7ED558CCDull;
    key ^= key >> 33;
    return static_cast<std::size_t>(key);
}

} // namespace

void CellKeys::SetScope(std::uint32_t scope)
{
    if (m_current < m_scopes.size() && m_scopes[m_current].id == scope)
        return;
    for (m_current = 0; m_current < m_scopes.size(); ++m_current)
        if (m_scopes[m_current].id == scope)
            return;
    m_scopes.push_back({scope, {}});
}

CellKeys::Set& CellKeys::SetOf(std::size_t dataIndex, std::uint32_t form)
{
    if (m_scopes.empty())
        SetScope(0);
    std::vector<Set>& sets = m_scopes[m_current].sets;
    const std::size_t index = dataIndex * kForms + (form % kForms);
    if (index >= sets.size())
        sets.resize(index + 1);
    return sets[index];
}

bool CellKeys::First(std::size_t dataIndex, std::uint32_t form, std::uint64_t key)
{
    return SetOf(dataIndex, form).Insert(key);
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

bool CellKeys::Set::Remembers()
{
    // Past a few thousand values, fewer than one in eight seen before.
    constexpr std::size_t kTried = 4096;
    if (off)
        return false;
    if (++asked >= kTried && count * 8 > asked * 7) {
        off = true;
        table = {};
        texts = {};
        count = 0;
        zero = false;
        return false;
    }
    return true;
}

bool CellKeys::Set::InsertText(std::string_view text)
{
    if (!Remembers())
        return true;
    if (texts.find(text) != texts.end())
        return false;
    texts.emplace(text);
    ++count;
    return true;
}

bool CellKeys::Set::Insert(std::uint64_t key)
{
    if (!Remembers())
        return true;
    if (key == 0) {
        if (zero)
            return false;
        zero = true;
        ++count;
        return true;
    }
    if ((count + 1) * 2 > table.size())
        Grow();
    const std::size_t mask = table.size() - 1;
    for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
        if (table[i] == key)
            return false;
        if (table[i] == 0) {
            table[i] = key;
            ++count;
            return true;
        }
    }
}

void CellKeys::Set::Grow()
{
    std::vector<std::uint64_t> old = std::move(table);
    table.assign(old.empty() ? 16 : old.size() * 2, 0);
    const std::size_t mask = table.size() - 1;
    for (const std::uint64_t key : old) {
        if (key == 0)
            continue;
        std::size_t i = Hash(key) & mask;
        while (table[i] != 0)
            i = (i + 1) & mask;
        table[i] = key;
    }
}

} // namespace Vaskel::ZkTools
