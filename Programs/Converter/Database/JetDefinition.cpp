#include "Programs/Converter/Database/JetDefinition.h"

#include "Programs/Converter/Database/UpperCase.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace Vaskel::Converter {

namespace {

// The bytes a fixed column of the type takes in a row; -1 for a type whose
// size the definition gives (texts, binaries) or one not known here.
int FixedSize(int type)
{
    switch (type) {
    case MDB_BOOL: return 0;   // kept in the row's null mask
    case MDB_BYTE: return 1;
    case MDB_INT: return 2;
    case MDB_LONGINT: return 4;
    case MDB_FLOAT: return 4;
    case MDB_MONEY: return 8;
    case MDB_DOUBLE: return 8;
    case MDB_DATETIME: return 8;
    case MDB_REPID: return 16;
    case MDB_NUMERIC: return 17;
    default: return -1;
    }
}

// Whether the type is one a Jet writer gives a column, with a size that
// type can have: long values (memos, objects) keep none in the definition,
// a text up to 255 characters (two bytes each in Jet 4), a Yes/No value
// lives in the null mask.
bool SizeFitsType(int type, int size)
{
    switch (type) {
    case MDB_BOOL: return size <= 1;
    case MDB_MEMO:
    case MDB_OLE: return size == 0;
    case MDB_TEXT: return size > 0 && size <= 510;
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_DATETIME:
    case MDB_BINARY:
    case MDB_REPID:
    case MDB_NUMERIC:
    case MDB_COMPLEX: return true;
    default: return false;
    }
}

const MdbColumn* ColumnAt(const MdbTableDef& table, unsigned i)
{
    return static_cast<const MdbColumn*>(g_ptr_array_index(table.columns, i));
}

// The first pair of neighbours, in the order of their numbers, whose places
// do not rise with it; {nullptr, nullptr} when every one does.
std::pair<const MdbColumn*, const MdbColumn*> OutOfOrder(std::vector<std::pair<int, const MdbColumn*>> byNumber,
                                                         int (*place)(const MdbColumn&))
{
    std::sort(byNumber.begin(), byNumber.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < byNumber.size(); ++i)
        if (place(*byNumber[i].second) <= place(*byNumber[i - 1].second))
            return {byNumber[i - 1].second, byNumber[i].second};
    return {nullptr, nullptr};
}

// Each column's number picks its bit of a row's null mask: numbers are
// unique and below the count of columns a row holds. A Jet writer places
// the fixed columns and numbers the variable ones in the order of their
// numbers (the entries of the definition need not be stored so): a number
// or an offset changed or swapped reads one column's values as another's.
std::string NumberingFault(const MdbTableDef& table, const std::string& of)
{
    const unsigned rowColumns = JetRowColumns(table);
    std::map<int, const MdbColumn*> numbered;
    std::vector<std::pair<int, const MdbColumn*>> fixed;
    std::vector<std::pair<int, const MdbColumn*>> variable;
    for (unsigned i = 0; i < table.num_cols; ++i) {
        const MdbColumn* column = ColumnAt(table, i);
        if (column->col_num < 0 || static_cast<unsigned>(column->col_num) >= rowColumns)
            return "the column " + std::string(column->name) + of + " is numbered " +
                   std::to_string(column->col_num) + ", past the " + std::to_string(rowColumns) +
                   " columns its rows hold";
        const auto [at, added] = numbered.emplace(column->col_num, column);
        if (!added)
            return "the columns " + std::string(at->second->name) + " and " + column->name + of +
                   " have the same number";
        if (!column->is_fixed)
            variable.emplace_back(column->col_num, column);
        else if (FixedSize(column->col_type) != 0 && column->col_size > 0)
            fixed.emplace_back(column->col_num, column);
    }
    auto pair = OutOfOrder(fixed, [](const MdbColumn& c) { return c.fixed_offset; });
    if (!pair.first)
        pair = OutOfOrder(variable, [](const MdbColumn& c) { return static_cast<int>(c.var_col_num); });
    if (pair.first)
        return "the columns " + std::string(pair.first->name) + " and " + pair.second->name + of +
               " lie in its rows out of the order of their numbers";
    return {};
}

} // namespace

unsigned JetRowColumns(const MdbTableDef& table)
{
    // The count lies just before the count of variable columns, in the
    // definition's first page.
    MdbHandle* mdb = table.entry ? table.entry->mdb : nullptr;
    if (!mdb || mdb_read_alt_pg(mdb, table.entry->table_pg) != mdb->fmt->pg_size)
        return 0;
    return static_cast<unsigned>(mdb_get_int16(mdb->alt_pg_buf, mdb->fmt->tab_num_cols_offset - 4));
}

std::string JetDefinitionFault(const MdbTableDef& table)
{
    const std::string of = " of the table " + std::string(table.name);
    if (!table.columns || table.columns->len != table.num_cols)
        return "the columns" + of + " cannot be read";
    std::set<std::string> names;
    std::set<unsigned> variableNumbers;
    std::vector<std::pair<int, const MdbColumn*>> fixed;   // by their first byte
    unsigned variable = 0;
    std::string misnumbered;   // the first variable column numbered twice or past the count
    for (unsigned i = 0; i < table.num_cols; ++i) {
        const MdbColumn* column = ColumnAt(table, i);
        if (!column)
            return "the columns" + of + " cannot be read";
        const std::string name = column->name;
        if (name.empty())
            return "the definition" + of + " holds a column without a name";
        if (!names.insert(UpperCase(name)).second)
            return "the definition" + of + " names the column " + name + " twice";
        if (!SizeFitsType(column->col_type, column->col_size))
            return "the column " + name + of + " is of a type and size no Jet writer gives a column";
        if (!column->is_fixed) {
            ++variable;
            if ((column->var_col_num >= table.num_var_cols || !variableNumbers.insert(column->var_col_num).second) &&
                misnumbered.empty())
                misnumbered = name;
            continue;
        }
        const int size = FixedSize(column->col_type);
        if (size > 0 && column->col_size != size)
            return "the column " + name + of + " is of a size its type never has";
        if (size != 0 && column->col_size > 0)
            fixed.emplace_back(column->fixed_offset, column);
    }
    if (variable != table.num_var_cols)
        return "the definition" + of + " holds " + std::to_string(variable) + " columns of variable length where it says " +
               std::to_string(table.num_var_cols);
    if (!misnumbered.empty())
        return "the column " + misnumbered + of + " does not lie as its definition says";
    std::sort(fixed.begin(), fixed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < fixed.size(); ++i) {
        const MdbColumn& before = *fixed[i - 1].second;
        if (before.fixed_offset + before.col_size > fixed[i].first)
            return "the columns " + std::string(before.name) + " and " + std::string(fixed[i].second->name) + of +
                   " share bytes of its rows";
    }
    return NumberingFault(table, of);
}

std::string JetCatalogFault(MdbHandle* mdb)
{
    if (!mdb->catalog)
        return {};
    std::map<unsigned long, std::string> owners;
    for (unsigned i = 0; i < mdb->catalog->len; ++i) {
        const auto* entry = static_cast<const MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (!entry || entry->object_type != MDB_TABLE)
            continue;
        const auto [at, added] = owners.emplace(entry->table_pg, entry->object_name);
        if (!added)
            return "its list of tables gives the tables " + at->second + " and " + entry->object_name +
                   " the same definition";
    }
    return {};
}

} // namespace Vaskel::Converter
