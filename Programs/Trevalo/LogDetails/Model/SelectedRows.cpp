/*
 * Each selected item has a small entry in m_items, and an entry with a full row also holds that
 * row's index in m_whole. Readers go through the entries, which keep the selection order even when
 * both kinds are mixed.
 */
#include "Programs/Trevalo/LogDetails/Model/SelectedRows.h"

#include <utility>

namespace Vaskel::Training {

SelectedRows::SelectedRows(std::vector<UpperGridData> rows) : m_whole(std::move(rows))
{
    m_items.reserve(m_whole.size());
    for (std::size_t i = 0; i < m_whole.size(); ++i)
        m_items.push_back({m_whole[i].itemType, m_whole[i].itemId, static_cast<std::int32_t>(i)});
}

SelectedRows::SelectedRows(std::initializer_list<UpperGridData> rows)
    : SelectedRows(std::vector<UpperGridData>(rows))
{
}

void SelectedRows::AddItem(int itemType, int itemId)
{
    m_items.push_back({itemType, itemId, -1});
}

void SelectedRows::push_back(UpperGridData row)
{
    // The size before the append is the index the row is about to get. AddItem followed by
    // push_back on an empty object gives entries with -1 and 0.
    m_items.push_back({row.itemType, row.itemId, static_cast<std::int32_t>(m_whole.size())});
    m_whole.push_back(std::move(row));
}

UpperGridData SelectedRows::operator[](std::size_t i) const
{
    if (const UpperGridData* whole = Whole(i))
        return *whole;
    UpperGridData row;
    row.itemType = Type(i);
    row.itemId = Id(i);
    return row;
}

SelectedRows::operator std::vector<UpperGridData>() const
{
    std::vector<UpperGridData> rows;
    rows.reserve(size());
    for (std::size_t i = 0; i < size(); ++i)
        rows.push_back((*this)[i]);
    return rows;
}

} // namespace Vaskel::Training
