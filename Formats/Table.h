#pragma once
// TTable: a ragged grid of cells. Rows and cells are made on access: asking
// for row r appends empty rows up to it, asking for cell c of a row appends
// empty cells up to it. Nothing is ever removed. Copyable like its cells.
#include <cstddef>
#include <vector>

namespace Vaskel::SwToolkit {

template <class T>
class TTable {
public:
    using Row = std::vector<T>;

    Row& GetRow(std::size_t row)
    {
        if (m_rows.size() <= row)
            m_rows.resize(row + 1);
        return m_rows[row];
    }

    static T& GetCell(Row& row, std::size_t column)
    {
        if (row.size() <= column)
            row.resize(column + 1);
        return row[column];
    }

    const std::vector<Row>& Rows() const { return m_rows; }

private:
    std::vector<Row> m_rows;
};

} // namespace Vaskel::SwToolkit
