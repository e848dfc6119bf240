#include "Programs/Converter/Database/OldDatabaseLoader.h"

#include "Common/Db/ADOConnection.h"
#include "Common/Db/DatabaseError.h"
#include "Programs/Converter/Database/JetDefinition.h"
#include "Programs/Converter/Database/JetRowLayout.h"
#include "Programs/Converter/Database/OldDiaryColumns.h"

#include <mdbtools.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

namespace Vaskel::Converter {

namespace {

// libmdb's room for one value, made for every column of a table: old
// databases keep notes of a few hundred characters. libmdb cuts a long text
// at the room's end without a word; one that fills it is read again whole
// from its pages (WholeLongText).
constexpr std::size_t BindSize = 256 * 1024;
// The most bytes libmdb leaves unused at the room's end when it cuts a
// text: a character whose UTF-8 form does not fit, and the final NUL.
constexpr std::size_t CutMargin = 4 + 1;

std::string FileStart(const std::filesystem::path& file, std::size_t bytes)
{
    std::ifstream in(file, std::ios::binary);
    std::string start(bytes, '\0');
    if (!in.read(start.data(), static_cast<std::streamsize>(bytes)))
        return {};
    return start;
}

struct MdbCloser {
    void operator()(MdbHandle* handle) const { mdb_close(handle); }
};
struct TableFreer {
    void operator()(MdbTableDef* table) const { mdb_free_tabledef(table); }
};

enum class Storage { Integer, Boolean, Float, Single, Double, DateTime, Text, None };

struct ColumnPlan {
    std::string name;
    std::string declared;
    Storage storage;
};

ColumnPlan PlanColumn(const MdbColumn& column, bool jet3)
{
    ColumnPlan plan{column.name, {}, Storage::None};
    switch (column.col_type) {
    case MDB_BOOL:
        plan.declared = "BOOLEAN";
        plan.storage = Storage::Boolean;
        break;
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
        plan.declared = "INTEGER";
        plan.storage = Storage::Integer;
        break;
    case MDB_FLOAT:
        plan.declared = "FLOAT";
        plan.storage = Storage::Single;
        break;
    case MDB_DOUBLE:
        plan.declared = "FLOAT";
        plan.storage = Storage::Double;
        break;
    case MDB_MONEY:
    case MDB_NUMERIC:
        plan.declared = "FLOAT";
        plan.storage = Storage::Float;
        break;
    case MDB_DATETIME:
        plan.declared = "DATETIME";
        plan.storage = Storage::DateTime;
        break;
    case MDB_TEXT:
        // Jet 4 keeps two bytes per character.
        plan.declared = "VARCHAR(" + std::to_string(jet3 ? column.col_size : column.col_size / 2) + ")";
        plan.storage = Storage::Text;
        break;
    case MDB_MEMO:
    case MDB_REPID:
        plan.declared = "TEXT";
        plan.storage = Storage::Text;
        break;
    default:   // OLE objects, binary and complex columns
        plan.declared = "BLOB";
        plan.storage = Storage::None;
        break;
    }
    return plan;
}

Db::Variant ColumnValue(MdbHandle* mdb, const MdbColumn& column, const ColumnPlan& plan, const char* text,
                        int length)
{
    switch (plan.storage) {
    case Storage::Boolean:
        // Yes/No columns are never empty: the bound text is "1" or "0".
        return Db::Variant(length > 0 && text[0] == '1');
    case Storage::None:
        return Db::Variant();
    default:
        break;
    }
    if (length <= 0)
        return Db::Variant();
    switch (plan.storage) {
    case Storage::Integer:
        return Db::Variant(std::stoll(std::string(text, static_cast<std::size_t>(length))));
    case Storage::Float:
        return Db::Variant(std::stod(std::string(text, static_cast<std::size_t>(length))));
    case Storage::Single:
        return Db::Variant(static_cast<double>(mdb_get_single(mdb->pg_buf, column.cur_value_start)));
    case Storage::Double:
    case Storage::DateTime:
        // The stored double as it is: days since 1899-12-30 for dates, which
        // the text form cannot give for years before 1900 or near 9999.
        return Db::Variant(mdb_get_double(mdb->pg_buf, column.cur_value_start));
    case Storage::Text:
        return Db::Variant(std::string(text, static_cast<std::size_t>(length)));
    default:
        return Db::Variant();
    }
}

// A stored number that no writer of the column can have left: a date
// outside Jet's years, a number that is none.
bool InRange(const ColumnPlan& plan, const Db::Variant& value)
{
    if (value.IsNull())
        return true;
    switch (plan.storage) {
    case Storage::DateTime:
        return IsJetDateTime(value.AsFloat());
    case Storage::Single:
    case Storage::Double:
    case Storage::Float:
        return std::isfinite(value.AsFloat());
    default:
        return true;
    }
}

std::runtime_error Damaged(const std::string& what)
{
    return std::runtime_error("it is damaged: " + what);
}

// libmdb ends a table's rows at the first page it cannot read and skips a
// page that is not the table's, without a word to its caller: the file's
// own row count and the table's page map tell what was lost.
void CheckReadWhole(MdbHandle* mdb, MdbTableDef& table, const std::string& what, unsigned rowsRead)
{
    if (rowsRead < table.num_rows)
        throw Damaged(what + " holds " + std::to_string(table.num_rows) + " rows, of which only " +
                      std::to_string(rowsRead) + " can be read");
    // After the last page read, the map names no further page unless a
    // read failed.
    if (table.usage_map && table.map_sz > 0) {
        const gint32 next = mdb_map_find_next(mdb, table.usage_map, static_cast<unsigned>(table.map_sz),
                                              table.cur_phys_pg);
        if (next > 0)
            throw Damaged("page " + std::to_string(next) + " of " + what + " cannot be read");
    }
}

// A memo held on pages of its own comes back empty when those pages cannot
// be read; its header still states its length.
bool MemoLost(MdbHandle* mdb, const MdbColumn& column, const ColumnPlan& plan, int length)
{
    if (column.col_type != MDB_MEMO || plan.storage != Storage::Text || length > 0)
        return false;
    if (column.cur_value_len < MDB_MEMO_OVERHEAD || column.cur_value_start < 0 ||
        column.cur_value_start + 4 > static_cast<int>(mdb->fmt->pg_size))
        return false;
    return (mdb_get_int32(mdb->pg_buf, column.cur_value_start) & 0x3FFFFFFF) != 0;
}

// Whether libmdb's text of a long-text value filled its room, so that it
// may have been cut.
bool MayBeCut(const MdbColumn& column, int length)
{
    return column.col_type == MDB_MEMO && length > 0 && static_cast<std::size_t>(length) + CutMargin > BindSize;
}

// The long text of the column's value in the row now read, whole: its
// stored bytes gathered from its pages and made text as libmdb makes it.
// Throws naming the table, the column and the row when it cannot be read
// whole.
std::string WholeLongText(MdbHandle* mdb, const MdbColumn& column, const std::string& where)
{
    const auto cannot = [&] {
        return Damaged("the long text in the column " + std::string(column.name) + " of " + where +
                       " cannot be read whole");
    };
    std::string stored;
    if (column.cur_value_start < 0 || column.cur_value_len < MDB_MEMO_OVERHEAD ||
        column.cur_value_start + column.cur_value_len > static_cast<int>(mdb->fmt->pg_size) ||
        !JetLongTextBytes(mdb, mdb->pg_buf + column.cur_value_start, column.cur_value_len, stored))
        throw cannot();
    // Each stored byte or pair of bytes gives at most three bytes of UTF-8,
    // a pair of pairs four.
    std::vector<char> text(3 * stored.size() + CutMargin + 1);
    const int length = mdb_unicode2ascii(mdb, stored.data(), stored.size(), text.data(), text.size() - 1);
    if (length < 0 || static_cast<std::size_t>(length) + CutMargin > text.size() - 1)
        throw cannot();
    return std::string(text.data(), static_cast<std::size_t>(length));
}

// The old program keeps the real numbers the passes read as Doubles. A
// Currency column takes the same eight bytes and the copy declares both
// FLOAT, so one retyped by a byte would be read as other amounts without a
// word; the other tables of a Jet file may keep genuine currency.
std::string OldDiaryStorageFault(const std::string& tableName, const MdbTableDef& table)
{
    for (unsigned i = 0; i < table.num_cols; ++i) {
        const auto* column = static_cast<const MdbColumn*>(g_ptr_array_index(table.columns, i));
        if (column->col_type != MDB_MONEY)
            continue;
        const OldDiaryColumn* read = FindOldDiaryColumn(tableName, column->name);
        if (read && read->kind == ColumnKind::Real)
            return "the column " + std::string(column->name) + " of the table " + tableName +
                   " keeps currency amounts where every database of the previous version keeps real numbers";
    }
    return {};
}

// The catalog is a table too: a row of it lost is a table lost. Its
// definition is always on page 2; it is read from there, not through its
// own row, which a damaged catalog may have lost with the rest.
void CheckCatalogWhole(MdbHandle* mdb)
{
    MdbCatalogEntry entry{};
    entry.mdb = mdb;
    entry.object_type = MDB_TABLE;
    entry.table_pg = 2;
    std::strcpy(entry.object_name, "MSysObjects");
    std::unique_ptr<MdbTableDef, TableFreer> table(mdb_read_table(&entry));
    const GPtrArray* columns = table ? mdb_read_columns(table.get()) : nullptr;
    if (!columns || columns != table->columns || columns->len != table->num_cols)
        throw Damaged("its list of tables cannot be read");
    if (const std::string fault = JetDefinitionFault(*table); !fault.empty())
        throw Damaged("its list of tables: " + fault);
    if (const std::string fault = JetRowLayoutFault(mdb, *table); !fault.empty())
        throw Damaged("its list of tables: " + fault);
    // Yes/No values are copied into a bound buffer: every column gets one.
    std::vector<std::vector<char>> buffers(table->num_cols, std::vector<char>(BindSize + 1));
    for (unsigned c = 0; c < table->num_cols; ++c)
        if (!g_ptr_array_index(table->columns, c) ||
            mdb_bind_column(table.get(), static_cast<int>(c + 1), buffers[c].data(), nullptr) < 0)
            throw Damaged("its list of tables cannot be read");
    mdb_rewind_table(table.get());
    unsigned rowsRead = 0;
    while (mdb_fetch_row(table.get()))
        ++rowsRead;
    CheckReadWhole(mdb, *table, "its list of tables", rowsRead);
}

void CopyTable(MdbHandle* mdb, MdbCatalogEntry* entry, Db::TADOConnection& target)
{
    const std::string name = entry->object_name;
    std::unique_ptr<MdbTableDef, TableFreer> table(mdb_read_table(entry));
    if (!table)
        throw Damaged("the table " + name + " cannot be read");
    // A damaged definition gives fewer columns than the table claims, or
    // none: every column read below must be one libmdb gave.
    const GPtrArray* columns = mdb_read_columns(table.get());
    if (!columns || columns != table->columns || columns->len != table->num_cols || table->num_cols == 0)
        throw std::runtime_error("the columns of the table " + name + " are damaged");
    if (const std::string fault = JetDefinitionFault(*table); !fault.empty())
        throw Damaged(fault);
    if (const std::string fault = OldDiaryStorageFault(name, *table); !fault.empty())
        throw Damaged(fault);
    if (const std::string fault = JetRowLayoutFault(mdb, *table); !fault.empty())
        throw Damaged(fault);
    if (mdb_rewind_table(table.get()) != 0)
        throw std::runtime_error("the rows of the table " + name + " cannot be read");

    const bool jet3 = mdb->f->jet_version == MDB_VER_JET3;
    std::vector<ColumnPlan> plans;
    std::vector<std::vector<char>> buffers(table->num_cols, std::vector<char>(BindSize + 1));
    std::vector<int> lengths(table->num_cols, 0);
    std::string create = "CREATE TABLE " + Db::QuoteIdentifier(entry->object_name) + " (";
    std::string insert = "INSERT INTO " + Db::QuoteIdentifier(entry->object_name) + " VALUES (";
    for (unsigned i = 0; i < table->num_cols; ++i) {
        auto* column = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
        if (!column)
            throw std::runtime_error("the columns of the table " + name + " are damaged");
        plans.push_back(PlanColumn(*column, jet3));
        create += (i ? ", " : "") + Db::QuoteIdentifier(plans.back().name) + " " + plans.back().declared;
        insert += i ? ",?" : "?";
        if (mdb_bind_column(table.get(), static_cast<int>(i + 1), buffers[i].data(), &lengths[i]) < 0)
            throw std::runtime_error("the column " + plans.back().name + " of the table " + name + " cannot be read");
    }
    target.Execute(create + ")");
    Db::TStatement statement = target.Prepare(insert + ")");
    std::vector<Db::Variant> values(table->num_cols);
    unsigned rowsRead = 0;
    unsigned outOfRange = 0;
    long firstOutOfRange = -1;
    while (mdb_fetch_row(table.get())) {
        ++rowsRead;
        bool rowOutOfRange = false;
        for (unsigned i = 0; i < table->num_cols; ++i) {
            auto* column = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
            values[i] = ColumnValue(mdb, *column, plans[i], buffers[i].data(), lengths[i]);
            if (MemoLost(mdb, *column, plans[i], lengths[i]))
                throw Damaged("a text of the table " + name + " lies on a page that cannot be read");
            if (plans[i].storage == Storage::Text && MayBeCut(*column, lengths[i]))
                values[i] = Db::Variant(WholeLongText(mdb, *column, "row " + std::to_string(rowsRead) + " of the table " +
                                                                         name + " (on page " +
                                                                         std::to_string(table->cur_phys_pg) + ")"));
            rowOutOfRange = rowOutOfRange || !InRange(plans[i], values[i]);
        }
        if (rowOutOfRange) {
            if (firstOutOfRange < 0)
                firstOutOfRange = static_cast<long>(table->cur_phys_pg);
            ++outOfRange;
            continue;
        }
        statement.Reset();
        statement.BindAll(values);
        statement.Execute();
    }
    CheckReadWhole(mdb, *table, "the table " + name, rowsRead);
    if (outOfRange > 0)
        throw Damaged(std::to_string(outOfRange) + " of the " + std::to_string(rowsRead) + " rows of the table " +
                      name + " hold values out of their column's range, the first on page " +
                      std::to_string(firstOutOfRange));
}

} // namespace

bool OldDatabaseLoader::IsJetFile(const std::filesystem::path& file)
{
    const std::string start = FileStart(file, 19);
    return start.size() == 19 && (start.compare(4, 15, "Standard Jet DB") == 0 ||
                                   start.compare(4, 15, "Standard ACE DB") == 0);
}

bool OldDatabaseLoader::IsSqliteFile(const std::filesystem::path& file)
{
    return FileStart(file, 16) == std::string("SQLite format 3\0", 16);
}

void OldDatabaseLoader::Load(const std::filesystem::path& source, const std::filesystem::path& destination,
                             const Progress& progress)
{
    const std::string cannotRead = "cannot read the old database " + source.string() + ": ";
    std::unique_ptr<MdbHandle, MdbCloser> mdb(mdb_open(source.c_str(), MDB_NOFLAGS));
    if (!mdb)
        throw std::runtime_error(cannotRead + Damaged("its first page cannot be read").what());
    if (!mdb_read_catalog(mdb.get(), MDB_TABLE))
        throw std::runtime_error(cannotRead + Damaged("its list of tables cannot be read").what());
    mdb_set_bind_size(mdb.get(), BindSize);

    std::vector<MdbCatalogEntry*> tables;
    if (!mdb->catalog || mdb->catalog->len < mdb->num_catalog)
        throw std::runtime_error(cannotRead + Damaged("its list of tables cannot be read").what());
    try {
        if (const std::string fault = JetCatalogFault(mdb.get()); !fault.empty())
            throw Damaged(fault);
        CheckCatalogWhole(mdb.get());
    } catch (const std::exception& error) {
        throw std::runtime_error("cannot read the old database " + source.string() + ": " + error.what());
    }
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry && entry->object_type == MDB_TABLE && mdb_is_user_table(entry))
            tables.push_back(entry);
    }

    try {
        Db::TADOConnection target;
        target.SetCreateIfMissing(true);
        target.SetDatabaseFile(destination);
        target.Open();
        Db::TTransaction transaction(target);
        for (std::size_t i = 0; i < tables.size(); ++i) {
            if (progress)
                progress(tables[i]->object_name, static_cast<int>(i), static_cast<int>(tables.size()));
            CopyTable(mdb.get(), tables[i], target);
        }
        transaction.Commit();
        if (progress)
            progress({}, static_cast<int>(tables.size()), static_cast<int>(tables.size()));
    } catch (const std::exception& error) {
        std::error_code ignored;
        std::filesystem::remove(destination, ignored);
        throw std::runtime_error("cannot read the old database " + source.string() + ": " + error.what());
    }
}

} // namespace Vaskel::Converter
