#include "Programs/Converter/Database/JetRowLayout.h"

#include "Programs/Converter/Database/JetDefinition.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Vaskel::Converter {

namespace {

constexpr int OffsetMask = 0x1FFF;
// Rows a scan passes by: deleted ones, and the places of rows that grew
// and moved (holding where to). The row they moved to is read where it
// lies, as any other; its entry's top bit says it was moved there.
constexpr int SkippedFlag = 0x4000;
constexpr unsigned char DataPage = 0x01;

// A long text's header in its row: the stated length in the low 30 bits,
// whether the text follows in the row, or lies in one row of a long-value
// page (else in a chain of them), then where that row is.
constexpr std::uint32_t InlineText = 0x80000000u;
constexpr std::uint32_t OneLongValueRow = 0x40000000u;
constexpr std::uint32_t StatedLength = 0x3FFFFFFFu;
constexpr int TextHeader = 12;
// Entries of a row list that name no live row.
constexpr int DeletedFlag = 0x8000;

struct TableShape {
    bool jet3;
    int countSize;   // the column count in front of a row
    // The end of the fixed area of a row that holds the first n fixed
    // columns, for n = 0 .. the table's fixed columns.
    std::vector<int> fixedEnd;
    unsigned columns;   // the most a row holds, dropped ones included
    bool hasVariable;
    // By the variable column's number: its bit in the null mask, and
    // whether it is a long text.
    std::vector<int> nullBit;
    std::vector<bool> longText;
};

TableShape ShapeOf(MdbHandle* mdb, MdbTableDef& table)
{
    TableShape shape{mdb->f->jet_version == MDB_VER_JET3, 0, {0}, std::max(JetRowColumns(table), table.num_cols),
                     table.num_var_cols > 0, {}, {}};
    shape.countSize = shape.jet3 ? 1 : 2;
    shape.nullBit.assign(table.num_var_cols, -1);
    shape.longText.assign(table.num_var_cols, false);
    // libmdb gives a row's fixed columns to the table's fixed columns in
    // column order.
    for (unsigned i = 0; i < table.num_cols; ++i) {
        const auto* column = static_cast<const MdbColumn*>(g_ptr_array_index(table.columns, i));
        if (column && column->is_fixed)
            shape.fixedEnd.push_back(std::max(shape.fixedEnd.back(), column->fixed_offset + column->col_size));
        else if (column && column->var_col_num < table.num_var_cols) {
            shape.nullBit[column->var_col_num] = column->col_num;
            shape.longText[column->var_col_num] = column->col_type == MDB_MEMO;
        }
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

std::uint32_t Long(const unsigned char* page, int at)
{
    return static_cast<std::uint32_t>(Word(page, at)) | (static_cast<std::uint32_t>(Word(page, at + 2)) << 16);
}

// Where the rows of a page's row list lie. A row ends where the one listed
// before it starts (the first at the page's end); a live row keeps some
// bytes between the list and that end, a row passed by may keep none.
struct RowList {
    struct Row {
        int start;
        int end;
        int flags;
        bool placed;
    };
    std::vector<Row> rows;
    bool fits = false;   // the list itself lies inside the page
    // Whether the header's free space is what lies between the list and
    // the lowest row: an entry moved down into it shows here.
    bool freeSpaceHolds = false;
};

RowList ReadRowList(const unsigned char* page, int pageSize, int listAt)
{
    RowList list;
    const int count = Word(page, listAt);
    const int listEnd = listAt + 2 + 2 * count;
    if (listEnd > pageSize)
        return list;
    list.fits = true;
    int end = pageSize;
    int lowest = pageSize;
    for (int i = 0; i < count; ++i) {
        const int entry = Word(page, listAt + 2 + 2 * i);
        const int start = entry & OffsetMask;
        const bool skipped = (entry & SkippedFlag) != 0;
        const bool placed = start >= listEnd && (skipped ? start <= end : start < end);
        list.rows.push_back({start, end, entry & ~OffsetMask, placed});
        lowest = std::min(lowest, start);
        end = std::min(start, pageSize);
    }
    list.freeSpaceHolds = Word(page, 2) == lowest - listEnd;
    return list;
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

// Whether the null mask at the row's end says the column holds a value.
bool HasValue(const unsigned char* row, int length, int mask, int bit)
{
    return (Byte(row, length - mask + bit / 8) >> (bit % 8)) & 1;
}

// A long text of a row: its bytes there, to be held against the pages
// that keep it.
struct RowText {
    const unsigned char* bytes;
    int length;
};

bool RowFits(const unsigned char* row, int length, const TableShape& shape, std::vector<RowText>& texts)
{
    if (length < shape.countSize + 1)
        return false;
    const int rowColumns = shape.jet3 ? Byte(row, 0) : Word(row, 0);
    // Rows written before columns were added hold fewer, never more than
    // the definition counts (dropped columns among them).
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
    // ends where the table of their offsets starts. A Jet 4 writer starts
    // the first right where the fixed area ends.
    const int fixedEnd = FixedEnd(shape, rowColumns - variable);
    if (shape.jet3 ? offsets.front() < fixedEnd : offsets.front() != fixedEnd)
        return false;
    for (std::size_t i = 1; i < offsets.size(); ++i)
        if (offsets[i] < offsets[i - 1])
            return false;
    if (offsets.back() != length - tail)
        return false;
    for (int i = 0; i < variable && static_cast<std::size_t>(i) < shape.nullBit.size(); ++i) {
        const int bit = shape.nullBit[static_cast<std::size_t>(i)];
        const int bytes = offsets[static_cast<std::size_t>(i) + 1] - offsets[static_cast<std::size_t>(i)];
        if (bit < 0)
            continue;
        // No writer leaves bytes in a variable column it marks empty, nor in
        // one numbered past the row's columns (added after it was written).
        const bool valued = bit < rowColumns && HasValue(row, length, mask, bit);
        if (!valued && bytes > 0)
            return false;
        if (valued && shape.longText[static_cast<std::size_t>(i)] && bytes > 0)
            texts.push_back({row + offsets[static_cast<std::size_t>(i)], bytes});
    }
    return true;
}

// The pages of long texts (memos): data pages of their own, marked "LVAL",
// whose row lists lie as those of the table's data pages must. Reads them
// into the handle's second page buffer, leaving the data page in the first.
class LongValuePages {
public:
    explicit LongValuePages(MdbHandle* mdb) : m_mdb(mdb) {}

    // Whether the text whose header and bytes the row holds lies as its
    // header says, and holds as many bytes as it states; with `stored`, its
    // stored bytes are appended there as they are read.
    bool TextFits(const RowText& text, std::string* stored = nullptr)
    {
        if (text.length < TextHeader)
            return false;
        const std::uint32_t header = Long(text.bytes, 0);
        const long stated = static_cast<long>(header & StatedLength);
        const auto keep = [&](const unsigned char* bytes, int length) {
            if (stored)
                stored->append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
        };
        if (header & InlineText) {
            if ((header & OneLongValueRow) || text.length - TextHeader != stated)
                return false;
            keep(text.bytes + TextHeader, text.length - TextHeader);
            return true;
        }
        if (text.length != TextHeader)
            return false;
        std::uint32_t at = Long(text.bytes, 4);
        if (header & OneLongValueRow) {
            const int bytes = RowBytes(at);
            if (bytes < 0 || bytes != stated)
                return false;
            keep(m_mdb->alt_pg_buf + m_start, bytes);
            return true;
        }
        // A chain: each row starts with where the next one is, 0 after the
        // last. A row met twice is a loop.
        long left = stated;
        std::set<std::uint32_t> met;
        while (met.insert(at).second) {
            const int bytes = RowBytes(at);
            if (bytes < 4)
                return false;
            left -= bytes - 4;
            if (left >= 0)
                keep(m_mdb->alt_pg_buf + m_start + 4, bytes - 4);
            at = Long(m_mdb->alt_pg_buf, m_start);
            if (left < 0 || at == 0)
                return left == 0 && at == 0;
        }
        return false;
    }

private:
    // The length of the long-value row `at` names (its row in the low
    // byte, its page above), its start in m_start; -1 when that row is not
    // a live row of a long-value page that lies as it says.
    int RowBytes(std::uint32_t at)
    {
        const unsigned long page = at >> 8;
        const unsigned row = at & 0xFF;
        if (page == 0 || mdb_read_alt_pg(m_mdb, page) <= 0)
            return -1;
        const unsigned char* buffer = m_mdb->alt_pg_buf;
        if (buffer[0] != DataPage || std::string(reinterpret_cast<const char*>(buffer) + 4, 4) != "LVAL")
            return -1;
        const int pageSize = static_cast<int>(m_mdb->fmt->pg_size);
        const RowList list = ReadRowList(buffer, pageSize, m_mdb->fmt->row_count_offset);
        auto known = m_pagesHold.find(page);
        if (known == m_pagesHold.end())
            known = m_pagesHold
                        .emplace(page, list.fits && list.freeSpaceHolds &&
                                           std::all_of(list.rows.begin(), list.rows.end(),
                                                       [](const RowList::Row& r) { return r.placed; }))
                        .first;
        if (!known->second || row >= list.rows.size())
            return -1;
        const RowList::Row& found = list.rows[row];
        if (found.flags & (DeletedFlag | SkippedFlag))
            return -1;
        m_start = found.start;
        return found.end - found.start;
    }

    MdbHandle* m_mdb;
    std::map<unsigned long, bool> m_pagesHold;
    int m_start = 0;
};

// "on page 7, 3 of its 20 rows, and on 2 more pages"
std::string WherePages(const std::map<long, std::pair<int, int>>& bad)
{
    const auto& [first, counts] = *bad.begin();
    std::string where = "on page " + std::to_string(first) + ", " + std::to_string(counts.first) + " of its " +
                        std::to_string(counts.second) + " rows";
    if (bad.size() > 1)
        where += ", and on " + std::to_string(bad.size() - 1) + " more page" + (bad.size() > 2 ? "s" : "");
    return where;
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

    // Page -> its bad rows and all its rows; the same for rows whose long
    // texts do not lie as they say.
    std::map<long, std::pair<int, int>> bad;
    std::map<long, std::pair<int, int>> badTexts;
    const auto countBad = [](std::map<long, std::pair<int, int>>& pages, long page, int rows, int count) {
        if (count == 0)
            return;
        auto& [badRows, allRows] = pages[page];
        badRows = std::min(badRows + count, rows);
        allRows = rows;
    };
    LongValuePages longValues(mdb);
    // Whether the page now in the buffer is a data page of the table.
    const auto isOwn = [&] { return mdb->pg_buf[0] == DataPage && mdb_get_int32(mdb->pg_buf, 4) == owner; };
    const auto checkPage = [&](long page) {
        // Pages of other tables and pages that are no data page are not
        // this table's rows: libmdb passes them by too.
        if (!isOwn())
            return;
        const unsigned char* buffer = mdb->pg_buf;
        const int rows = Word(buffer, listAt);
        const RowList list = ReadRowList(buffer, pageSize, listAt);
        int wrong = 0;
        int wrongTexts = 0;
        std::vector<RowText> texts;
        for (const RowList::Row& row : list.rows) {
            const bool skipped = (row.flags & SkippedFlag) != 0;
            texts.clear();
            if (!row.placed || (!skipped && !RowFits(buffer + row.start, row.end - row.start, shape, texts)))
                ++wrong;
            else if (!std::all_of(texts.begin(), texts.end(), [&](const RowText& t) { return longValues.TextFits(t); }))
                ++wrongTexts;
        }
        if (!list.fits || (wrong == 0 && !list.freeSpaceHolds))
            wrong = rows;
        countBad(bad, page, rows, wrong);
        countBad(badTexts, page, rows, wrongTexts);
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

    if (!bad.empty())
        return "the rows of the table " + std::string(table.name) + " do not lie as its pages say: " + WherePages(bad);
    if (!badTexts.empty())
        return "the long texts of the table " + std::string(table.name) + " do not lie as their pages say: " +
               WherePages(badTexts);
    return {};
}

bool JetLongTextBytes(MdbHandle* mdb, const unsigned char* field, int length, std::string& stored)
{
    stored.clear();
    LongValuePages pages(mdb);
    if (pages.TextFits({field, length}, &stored))
        return true;
    stored.clear();
    return false;
}

bool IsJetDateTime(double days)
{
    // 0100-01-01 is day -657434; 9999-12-31 is day 2958465 (and its last moment before the next).
    return std::isfinite(days) && days >= -657434.0 && days < 2958466.0;
}

} // namespace Vaskel::Converter
