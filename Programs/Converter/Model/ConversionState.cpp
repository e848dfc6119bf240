#include "Programs/Converter/Model/ConversionState.h"

#include <algorithm>

namespace Vaskel::Converter {

void IdList::clear()
{
    m_entries.clear();
    m_last.clear();
    m_first.clear();
}

void IdList::push_back(IDs entry)
{
    m_last[entry.oldId] = m_entries.size();
    m_first.emplace(entry.oldId, m_entries.size());
    m_entries.push_back(std::move(entry));
}

int IdList::NewId(int oldId) const
{
    const IDs* entry = Last(oldId);
    return entry ? entry->newId : -1;
}

const IDs* IdList::Last(int oldId) const
{
    const auto found = m_last.find(oldId);
    return found == m_last.end() ? nullptr : &m_entries[found->second];
}

const IDs* IdList::First(int oldId) const
{
    const auto found = m_first.find(oldId);
    return found == m_first.end() ? nullptr : &m_entries[found->second];
}

bool TConversionState::IsUserSelected(int oldUserId) const
{
    return std::find(m_skippedUsers.begin(), m_skippedUsers.end(), oldUserId) == m_skippedUsers.end();
}

} // namespace Vaskel::Converter
