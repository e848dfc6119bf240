#include "Programs/Converter/Database/JetRowLayout.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace Vaskel::Converter {

namespace {

constexpr int OffsetMask = 0x1FFF;
// Rows a scan passes by: deleted ones, and the places of rows that grew
// and moved (holding where to). The row they moved to is read where it
// lies, as any other; its entry's top bit says it was moved there.
constexpr int SkippedFlag = 0x4000;
constexpr unsigned char DataPage = 0x01;

struct TableShape {
    bool jet3;
    int countSize;   // the column count in front of a row
    // The end of the fixed area of a row that holds the first n fixed
    // columns, for n = 0 .. the table's fixed columns.
    std::vector<int> fixedEnd;
    unsigned columns;
    bool hasVariable;
};

TableShape ShapeOf(MdbHandle* mdb, MdbTableDef& table)
{
    TableShape shape{mdb->f->jet_version == MDB_VER_JET3, 0, {0}, table.num_cols, table.num_var_cols > 0};
    shape.countSize = shape.jet3 ? 1 : 2;
    // libmdb gives a row's fixed columns to the table's fixed columns in
    // column order.
    for (unsigned i = 0; i < table.num_cols; ++i) {
        const auto* column = static_cast<const MdbColumn*>(g_ptr_array_index(table.columns, i));
        if (column && column->is_fixed)
            shape.fixedEnd.push_back(std::max(shape.fixedEnd.back(), column->fixed_offset + column->col_size));
    }
    return shape;
}

int Byte(const unsigned char* page, int at)
{
    return page[at];
}

int Word(const unsigned char* page, int at)
{
    return page[at] | (page[at + 1] << 8);
}

int FixedEnd(const TableShape& shape, int fixedColumns)
{
    const int present = std::min<int>(fixedColumns, static_cast<int>(shape.fixedEnd.size()) - 1);
    return shape.countSize + shape.fixedEnd[static_cast<std::size_t>(std::max(present, 0))];
}

// A row of a table without variable columns: the fixed area and the null
// mask, or (as some writers leave it) an empty offset table between them.
bool FixedRowFits(const unsigned char* row, int length, const TableShape& shape, int rowColumns)
{
    const int mask = (rowColumns + 7) / 8;
    const int fixedEnd = FixedEnd(shape, rowColumns);
    if (length == fixedEnd + mask)
        return true;
    if (shape.jet3)
        return length == fixedEnd + 2 + mask && Byte(row, length - mask - 1) == 0 &&
               Byte(row, length - mask - 2) == (fixedEnd & 0xFF);
    return length == fixedEnd + 4 + mask && Word(row, length - mask - 2) == 0 &&
           Word(row, length - mask - 4) == fixedEnd;
}

// The offsets of a row's variable columns and its end of data, as libmdb
// reads them; empty when the table of offsets does not fit in the row.
std::vector<int> VariableOffsets(const unsigned char* row, int length, const TableShape& shape, int mask,
                                 int& tail)
{
    std::vector<int> offsets;
    if (shape.jet3) {
        if (length < mask + 1)
            return {};
        const int count = Byte(row, length - mask - 1);
        const int jumpsStored = (length - 1) / 256;
        int jumps = jumpsStored;
        const int first = length - mask - 1 - jumpsStored - 1;   // the offset of the first column
        if (first < count)
            return {};
        // A last jump past the offsets' own end is a placeholder.
        if ((first - count) / 256 < jumps)
            --jumps;
        tail = mask + 1 + jumpsStored + count + 1;
        int used = 0;
        for (int i = 0; i <= count; ++i) {
            while (used < jumps && i == Byte(row, length - mask - 2 - used))
                ++used;
            offsets.push_back(Byte(row, first - i) + used * 256);
        }
        return offsets;
    }
    if (length < mask + 2)
        return {};
    const int count = Word(row, length - mask - 2);
    tail = mask + 2 + 2 * (count + 1);
    if (tail > length)
        return {};
    for (int i = 0; i <= count; ++i)
        offsets.push_back(Word(row, length - mask - 4 - 2 * i));
    return offsets;
}

bool RowFits(const unsigned char* row, int length, const TableShape& shape)
{
    if (length < shape.countSize + 1)
        return false;
    const int rowColumns = shape.jet3 ? Byte(row, 0) : Word(row, 0);
    // Rows written before columns were added hold fewer, never more.
    if (rowColumns < 1 || static_cast<unsigned>(rowColumns) > shape.columns)
        return false;
    if (!shape.hasVariable)
        return FixedRowFits(row, length, shape, rowColumns);
    const int mask = (rowColumns + 7) / 8;
    int tail = 0;
    const std::vector<int> offsets = VariableOffsets(row, length, shape, mask, tail);
    const int variable = static_cast<int>(offsets.size()) - 1;
    if (offsets.empty() || variable > rowColumns || tail > length)
        return false;
    // The variable columns follow the fixed ones, in order, and their data
    // ends where the table of their offsets starts.
    if (offsets.front() < FixedEnd(shape, rowColumns - variable))
        return false;
    for (std::size_t i = 1; i < offsets.size(); ++i)
        if (offsets[i] < offsets[i - 1])
            return false;
    return offsets.back() == length - tail;
}

} // namespace

std::string JetRowLayoutFault(MdbHandle* mdb, MdbTableDef& table)
{
    if (!table.entry || !table.columns)
        return {};
    const TableShape shape = ShapeOf(mdb, table);
    const int pageSize = static_cast<int>(mdb->fmt->pg_size);
    const int listAt = mdb->fmt->row_count_offset;
    const long owner = static_cast<long>(table.entry->table_pg);

    // Page -> its bad rows and all its rows.
    std::map<long, std::pair<int, int>> bad;
    const auto countBad = [&](long page, int rows, int count) {
        if (count == 0)
            return;
        auto& [badRows, allRows] = bad[page];
        badRows = std::min(badRows + count, rows);
        allRows = rows;
    };
    // Whether the page now in the buffer is a data page of the table.
    const auto isOwn = [&] { return mdb->pg_buf[0] == DataPage && mdb_get_int32(mdb->pg_buf, 4) == owner; };
    const auto checkPage = [&](long page) {
        // Pages of other tables and pages that are no data page are not
        // this table's rows: libmdb passes them by too.
        if (!isOwn())
            return;
        const unsigned char* buffer = mdb->pg_buf;
        const int rows = Word(buffer, listAt);
        const int listEnd = listAt + 2 + 2 * rows;
        int wrong = 0;
        if (listEnd > pageSize) {
            wrong = rows;
        } else {
            int end = pageSize;
            int lowest = pageSize;
            for (int i = 0; i < rows; ++i) {
                const int entry = Word(buffer, listAt + 2 + 2 * i);
                const int start = entry & OffsetMask;
                // A row passed by may keep no bytes at all; a live one keeps some.
                const bool skipped = (entry & SkippedFlag) != 0;
                const bool placed = start >= listEnd && (skipped ? start <= end : start < end);
                if (!placed || (!skipped && !RowFits(buffer + start, end - start, shape)))
                    ++wrong;
                lowest = std::min(lowest, start);
                end = std::min(start, pageSize);
            }
            // The header's free space is what lies between the list and the
            // lowest row: an entry moved down into it shows here.
            if (wrong == 0 && Word(buffer, 2) != lowest - listEnd)
                wrong = rows;
        }
        countBad(page, rows, wrong);
    };

    // The pages libmdb reads: those of the table's page map, or, where it
    // cannot read the map, every page in order.
    gint32 page = 0;
    bool mapped = table.usage_map && table.map_sz > 0;
    while (mapped) {
        const gint32 next = mdb_map_find_next(mdb, table.usage_map, static_cast<unsigned>(table.map_sz),
                                              static_cast<guint32>(page));
        if (next < 0)
            mapped = false;
        // The map names pages in rising order; a damaged one may not.
        if (next <= page)
            break;
        page = next;
        if (mdb_read_pg(mdb, static_cast<unsigned long>(page)) <= 0)
            break;   // the row count tells what was lost
        checkPage(page);
    }
    if (!mapped)
        for (long any = 1; mdb_read_pg(mdb, static_cast<unsigned long>(any)) > 0; ++any)
            checkPage(any);

    if (bad.empty())
        return {};
    const auto& [first, counts] = *bad.begin();
    std::string sentence = "the rows of the table " + std::string(table.name) + " do not lie as its pages say: on page " +
                           std::to_string(first) + ", " + std::to_string(counts.first) + " of its " +
                           std::to_string(counts.second) + " rows";
    if (bad.size() > 1)
        sentence += ", and on " + std::to_string(bad.size() - 1) + " more page" + (bad.size() > 2 ? "s" : "");
    return sentence;
}

bool IsJetDateTime(double days)
{
    // 0100-01-01 is day -657434; 9999-12-31 is day 2958465 (and its last moment before the next).
    return std::isfinite(days) && days >= -657434.0 && days < 2958466.0;
}

} // namespace Vaskel::Converter
