/*
 * Keeps an id list and its hash index in step, and treats a user as selected unless listed as
 * skipped.
 */
#include "Programs/Converter/Model/ConversionState.h"

#include <algorithm>

namespace Vaskel::Converter {

void IdList::clear()
{
    m_entries.clear();
    m_lastByOldId.clear();
}

void IdList::push_back(IDs entry)
{
    // Assigned, not inserted, so a repeated old id answers its latest new id.
    m_lastByOldId[entry.oldId] = entry.newId;
    m_entries.push_back(std::move(entry));
}

int IdList::NewId(int oldId) const
{
    const auto found = m_lastByOldId.find(oldId);
    return found == m_lastByOldId.end() ? -1 : found->second;
}

bool TConversionState::IsUserSelected(int oldUserId) const
{
    return std::find(m_skippedUsers.begin(), m_skippedUsers.end(), oldUserId) == m_skippedUsers.end();
}

} // namespace Vaskel::Converter
