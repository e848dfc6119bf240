#pragma once
// A Jet table's definition held to what a Jet writer leaves, before its
// rows are read by it: libmdb takes the definition at its word, so a flag,
// a type or an offset changed by one byte reads every row wrongly and says
// nothing.
//
// - every column has a name, and no two the same (letter case aside);
// - its type is one of Jet's, with a size that type has (long values none,
//   texts up to 255 characters);
// - the columns not flagged fixed are as many as the definition's count of
//   variable columns, each with a number of its own below that count;
// - a fixed number, date or Yes/No column has its type's size, and no two
//   fixed columns share a byte;
// - every column has a number of its own below the count of columns a row
//   holds (more than the table's columns where one was dropped), and the
//   fixed columns' places and the variable columns' numbers rise with it;
// - no two tables of the catalog name the same definition.
//
// Qt-free; one thread.
#include <string>

// libmdb's header wraps glib's in extern "C": glib comes first, on its own.
#include <glib.h>
#include <mdbtools.h>

namespace Vaskel::Converter {

// Empty when the definition holds; otherwise one sentence naming the table
// and, where it is one, the column.
std::string JetDefinitionFault(const MdbTableDef& table);

// The count of columns a row of the table holds, dropped ones included, as
// its definition states; 0 when its first page cannot be read. Reads the
// page through the handle's second page buffer.
unsigned JetRowColumns(const MdbTableDef& table);

// Empty when every table of the read catalog has a definition of its own;
// otherwise one sentence naming the two tables.
std::string JetCatalogFault(MdbHandle* mdb);

} // namespace Vaskel::Converter
