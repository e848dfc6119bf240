#pragma once
// GridEntryTable: which entry each row of the summary grid shows in each of
// its period bands, in one flat table of the grid's memory: a slot per row,
// one cell per period band, -1 where the row shows no entry. Most cells of
// a wide period grid are empty, and a shown cell is read from its entry, so
// the rows carry no cell of their own for entries.
//
// Slots are numbered in the order rows ask for them; the table is emptied
// with the rows and laid out anew (every cell -1) when the bands change.
// Main thread only, like the grid.
#include "Programs/Trevalo/LogLists/Model/GridMemory.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vaskel::ZkTools {

class GridEntryTable {
public:
    // No slots left.
    void Clear()
    {
        m_entries.clear();
        m_slots = 0;
    }

    // Every slot kept, its cells -1, for `periodBands` bands.
    void Reset(int periodBands)
    {
        m_periodBands = periodBands;
        m_entries.assign(static_cast<std::size_t>(m_slots) * static_cast<std::size_t>(m_periodBands), -1);
    }

    // A new slot, showing no entry in any band.
    std::int32_t NewSlot()
    {
        m_entries.resize(m_entries.size() + static_cast<std::size_t>(m_periodBands), -1);
        return m_slots++;
    }

    // Period bands follow the caption band without a gap: band 1 is the first.
    std::int32_t& At(std::int32_t slot, int band)
    {
        return m_entries[static_cast<std::size_t>(slot) * static_cast<std::size_t>(m_periodBands) +
                         static_cast<std::size_t>(band - 1)];
    }

    // -1 for a slot or band out of range.
    std::int32_t At(std::int32_t slot, int band) const
    {
        if (slot < 0 || slot >= m_slots || band < 1 || band > m_periodBands)
            return -1;
        return m_entries[static_cast<std::size_t>(slot) * static_cast<std::size_t>(m_periodBands) +
                         static_cast<std::size_t>(band - 1)];
    }

    int PeriodBands() const { return m_periodBands; }
    std::int32_t Slots() const { return m_slots; }

private:
    std::vector<std::int32_t, GridAllocator<std::int32_t>> m_entries;
    std::int32_t m_slots = 0;
    int m_periodBands = 0;
};

} // namespace Vaskel::ZkTools
