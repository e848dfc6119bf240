#pragma once
// The rows of a Jet table as its data pages lay them out, checked before
// libmdb reads them: libmdb takes each page's row list at its word, so an
// entry moved by a few bytes gives two rows of garbage and no error.
//
// A data page holds its row count and a list of row offsets after its
// header; the rows fill the page from its end down, each ending where the
// one before it starts, and the free space between the list and the lowest
// row is stated in the header. A row holds its column count, the fixed
// columns, the variable columns and, at its end, the table of variable
// column offsets and the null mask: every byte of a row is accounted for.
// In a Jet 4 row the first variable column starts right where the fixed
// area ends; a variable column the null mask marks empty holds no bytes.
//
// A long text (memo) keeps a header in its row: its stated length, then the
// text itself or where it lies on pages of long values ("LVAL"), in one row
// or a chain of rows. Those pages' row lists are held to the same rule as
// the data pages', and the bytes the text has there to its stated length.
//
// Reads pages through the handle's page buffer: call it before rewinding
// the table to read its rows. Qt-free; one thread.
#include <string>

// libmdb's header wraps glib's in extern "C": glib comes first, on its own.
#include <glib.h>
#include <mdbtools.h>

namespace Vaskel::Converter {

// Empty when every data page of the table lies as its row list says and
// every long text as its header says; otherwise one sentence naming the
// table, the first bad data page and how many of its rows (and how many
// pages in all) do not.
std::string JetRowLayoutFault(MdbHandle* mdb, MdbTableDef& table);

// The stored bytes of a long text (before they are made text) whose field
// in a row is `length` bytes at `field`: its header, and its bytes where the
// row holds them. False, with `stored` empty, when the text does not lie as
// its header says. Reads its pages through the handle's second page buffer,
// so `field` may lie in the first.
bool JetLongTextBytes(MdbHandle* mdb, const unsigned char* field, int length, std::string& stored);

// Whether a stored DateTime value (days since 1899-12-30) lies in Jet's
// range, the years 100 to 9999.
bool IsJetDateTime(double days);

} // namespace Vaskel::Converter
