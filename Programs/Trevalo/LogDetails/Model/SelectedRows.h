#pragma once
// SelectedRows: the grid rows of a selection, one per selected item, in
// selection order. A row is either a whole UpperGridData (a plan's, a
// folder's, or any row a publisher gave in full) or the item's type and ID
// alone, which is all a log's row needs before the grid controller completes
// it from the log's header: a folder of 20,000 logs is handed over in a
// few hundred kilobytes rather than as 20,000 rows of a quarter kilobyte.
//
// Read by index (Type, Id, Whole) or as rows (iteration and the conversion
// to a vector give every row as UpperGridData, those of type and ID alone
// with everything else at its default). Copyable and movable; not shared
// between threads.
#include "Data/UpperGridData.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <vector>

namespace Vaskel::Training {

class SelectedRows {
public:
    SelectedRows() = default;
    // Every row kept whole.
    SelectedRows(std::vector<UpperGridData> rows);   // NOLINT(google-explicit-constructor): as the rows were given
    SelectedRows(std::initializer_list<UpperGridData> rows);

    // Room for `count` rows of type and ID alone.
    void reserve(std::size_t count) { m_items.reserve(count); }
    // An item whose row is its type and ID alone.
    void AddItem(int itemType, int itemId);
    // A whole row.
    void push_back(UpperGridData row);

    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    int Type(std::size_t i) const { return m_items[i].itemType; }
    int Id(std::size_t i) const { return m_items[i].itemId; }
    // The whole row, or null for a row of type and ID alone.
    const UpperGridData* Whole(std::size_t i) const
    {
        return m_items[i].whole < 0 ? nullptr : &m_whole[static_cast<std::size_t>(m_items[i].whole)];
    }
    // The row as UpperGridData.
    UpperGridData operator[](std::size_t i) const;

    // Gives rows by value: `for (const UpperGridData& row : rows)` reads each.
    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = UpperGridData;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = UpperGridData;

        const_iterator() = default;
        const_iterator(const SelectedRows* rows, std::size_t at) : m_rows(rows), m_at(at) {}
        UpperGridData operator*() const { return (*m_rows)[m_at]; }
        const_iterator& operator++()
        {
            ++m_at;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++m_at;
            return before;
        }
        bool operator==(const const_iterator& other) const { return m_at == other.m_at; }

    private:
        const SelectedRows* m_rows = nullptr;
        std::size_t m_at = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // Every row as UpperGridData.
    operator std::vector<UpperGridData>() const;   // NOLINT(google-explicit-constructor): read as the rows they were

private:
    struct Item {
        std::int32_t itemType;
        std::int32_t itemId;
        std::int32_t whole;   // index into m_whole; -1: type and ID alone
    };
    std::vector<Item> m_items;           // one per row, in order
    std::vector<UpperGridData> m_whole;  // the whole rows, in order
};

} // namespace Vaskel::Training
