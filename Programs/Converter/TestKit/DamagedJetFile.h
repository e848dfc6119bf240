#pragma once
// Damaged copies of the shared Jet test files, as a failing disk leaves
// them: cut short, with a page of zeros, or with single bytes changed (the
// places of those bytes below). nwind.mdb is a Jet 3 file. Where its tables
// lie was read from the file's bytes (page type, owning table definition,
// the row count in each page header) and agrees with mdb-count:
// - 1466 pages of 2048 bytes; the catalog's rows end on page 713;
// - the catalog (MSysObjects): definition on page 2, 106 rows; its first
//   data page, 18, holds 32 entries, 7 of them places of rows moved to page
//   548 (flag 0x4000, four bytes each): 25 rows lie there;
// - the catalog's row of the table Order Details is entry 15 of page 22
//   (its id 0x19F, the definition's page, and its name at byte 31);
// - Order Details: 2155 rows, definition on page 415, 78 rows on its second
//   data page, 418, whose row list is in order (row 0 at the page's end)
//   and whose rows all hold 5 columns and take 24 bytes;
// - Umsätze: 830 rows, definition on page 753, rows on pages 757 to 807,
//   380 of them on pages 757 to 779;
// - a date of Umsätze, 1994-11-16 (the double 34654.0), lies at byte 1795 of
//   page 757;
// - Employees: the notes (a memo) of six of its nine rows lie on page 107;
//   with that page zeroed mdb-export shows them empty.
#include <cstddef>
#include <filesystem>
#include <string>

namespace Vaskel::Converter::TestKit {

struct NwindLayout {
    static constexpr std::size_t Page = 2048;
    static constexpr std::size_t Pages = 1466;
    static constexpr std::size_t OrderDetailsSecondPage = 418;
    static constexpr std::size_t UmsaetzeDefinition = 753;
    static constexpr std::size_t EmployeesNotesPage = 107;
    static constexpr std::size_t UmsaetzeDatePage = 757;
    static constexpr std::size_t UmsaetzeDateAt = 1795;
    static constexpr std::size_t CatalogDefinition = 2;
    static constexpr unsigned CatalogRows = 106;
    static constexpr std::size_t CatalogFirstPage = 18;
    static constexpr unsigned CatalogRowsOnFirstPage = 25;
    static constexpr std::size_t OrderDetailsCatalogPage = 22;
    static constexpr std::size_t OrderDetailsCatalogEntry = 15;
};

// Where more of nwind.mdb lies, read the same way:
// - the notes of employees 1 to 6 are rows 0 to 5 of page 107, a page of
//   long values ("LVAL" at byte 4), from the page's end down: 175, 448,
//   239, 218, 448 and 324 bytes, as long as mdb-export shows those notes;
// - employee 1's row is the first of data page 108, at byte 0x75C; its
//   notes' header lies 134 bytes into it: the length 175 with the flag of
//   a text on one long-value row (0x400000AF), then that row (0) and its
//   page (107) above it; the notes' bytes are the last 175 of page 107;
// - the catalog row of Order Details holds its definition's page (415) as
//   four bytes at byte 46173 of the file; Orders is defined on page 449.
struct NwindMoreLayout {
    static constexpr std::size_t NotesPage = 107;
    static constexpr std::size_t EmployeeOneNotes = NotesPage * 2048 + 2048 - 175;
    static constexpr std::size_t EmployeeOneNotesHeader = 108 * 2048 + 0x75C + 134;
    static constexpr std::size_t OrderDetailsCatalogId = 46173;
    static constexpr unsigned OrdersDefinition = 449;
};

// The shared Jet 4 test file DateTestDatabase.mdb, read from its bytes and
// agreeing with mdb-schema and mdb-export:
// - pages of 4096 bytes; the table DateTest is defined on page 18 and its
//   six rows lie on page 20;
// - the definition holds 2 columns of variable length (two bytes at 43) of
//   6 (at 45), no index, and from byte 63 one entry of 25 bytes a column:
//   its type at 0, its number among the variable columns at 7, its flags
//   at 15 (1: fixed), its place in the fixed area at 21, its size at 23.
//   IDCol (Long Integer, 4 bytes at 0), DateTimeCol, DateCol and TimeCol
//   (DateTime, 8 bytes at 4, 12 and 20), LongTextCol (Memo, variable 0),
//   ShortTextCol (Text, variable 1); after the entries come the names,
//   each its length in bytes (two) and its letters in UTF-16: DateCol's
//   letters at byte 251 of the page;
// - the row of IDCol 1 lies at byte 4031 of page 20 up to the page's end,
//   65 bytes: the column count (6), the fixed area (bytes 2 to 29), the
//   memo "Hello" held in the row (a header of 12 bytes stating 7 bytes, the
//   mark of a compressed text and 5 letters), ShortTextCol "Hello" (7
//   bytes), then the ends of the variable columns, last first (56, 49 and,
//   at 60, the first's start, 30), their count (2) and the null mask (0x3F,
//   every column valued). The end of the last, 56, lies at byte 56 of the
//   row; the page's header says 3567 bytes free (two bytes at 2).
//
// And, read the same way:
// - the definition's count of columns a row holds (two bytes at 41) is 6,
//   the table's column count; each column's number (two bytes at 5 of its
//   entry) picks its bit of a row's null mask: 0 to 5 in entry order;
// - DateTimeCol's name lies at byte 225 of the page (its length, 22, then
//   its letters);
// - the catalog's row of DateTest lies on page 17, its name (16 bytes,
//   "DateTest" in UTF-16) at byte 2705 of the page;
// - the rows of DateTest each hold 6 columns (two bytes at the row's start)
//   and every column valued (null mask 0x3F).
struct DateTestLayout {
    static constexpr std::size_t Page = 4096;
    static constexpr std::size_t Definition = 18;
    static constexpr std::size_t RowColumnsAt = Definition * Page + 41;
    static constexpr std::size_t ColumnCountAt = Definition * Page + 45;
    static constexpr std::size_t ColumnEntries = Definition * Page + 63;
    static constexpr std::size_t ColumnEntry = 25;
    static constexpr std::size_t TypeAt = 0;
    static constexpr std::size_t NumberAt = 5;
    static constexpr std::size_t VariableNumberAt = 7;
    static constexpr std::size_t FlagsAt = 15;
    static constexpr std::size_t FixedOffsetAt = 21;
    static constexpr std::size_t SizeAt = 23;
    static constexpr std::size_t DateColName = Definition * Page + 251;
    static constexpr std::size_t DateTimeColName = Definition * Page + 227;
    static constexpr std::size_t CatalogName = 17 * Page + 2705;
    static constexpr std::size_t CatalogNameBytes = 16;
    static constexpr std::size_t RowsFreeSpaceAt = 20 * Page + 2;
    static constexpr std::size_t FirstRow = 20 * Page + 4031;
    static constexpr std::size_t VariableEndAt = FirstRow + 56;
    static constexpr std::size_t MemoHeaderAt = FirstRow + 30;
    static constexpr std::size_t FirstVariableStartAt = FirstRow + 60;
    static constexpr std::size_t NullMaskAt = FirstRow + 64;

    // Byte `field` of the definition's entry of column `column` (0 to 5).
    static constexpr std::size_t Column(std::size_t column, std::size_t field)
    {
        return ColumnEntries + column * ColumnEntry + field;
    }
};

// The byte and the two and four bytes (low first) at `at` of the bytes,
// and the bytes with them set.
unsigned ByteAt(const std::string& bytes, std::size_t at);
unsigned WordAt(const std::string& bytes, std::size_t at);
std::string ByteSet(std::string bytes, std::size_t at, unsigned value);
std::string WordSet(std::string bytes, std::size_t at, unsigned value);
std::string LongSet(std::string bytes, std::size_t at, unsigned value);

// nwind.mdb's bytes with employee 1's notes made a chain of long-value rows
// of one row: that row starts with where the next is (0: none), the 171
// bytes of text after it, and the header states them with no flag. With
// `looping`, the row leads back to itself and the header states the most a
// text may (2^30 - 1 bytes): a chain without end.
std::string EmployeeOneNotesChained(const std::string& nwind, bool looping = false);

// DateTestDatabase.mdb's bytes with the table named `name` (at most 13
// letters, ASCII) in its catalog row: in the compressed form of a Jet 4
// text, two marker bytes and a byte a letter, then switches of that form
// (zero bytes, no letters) up to the 16 bytes of the name it replaces.
std::string DateTestTableNamed(const std::string& dateTest, const std::string& name);

// DateTestDatabase.mdb's bytes with the long text of the row of IDCol 1
// (LongTextCol) made `text` (ASCII, no zero byte), kept on pages of long
// values added at the file's end as a chain of rows, one a page, in the
// compressed form; ShortTextCol of that row becomes "Hello, again", which
// takes the bytes the text's header no longer holds.
std::string DateTestWithLongText(const std::string& dateTest, const std::string& text);

// The bytes of a file.
std::string FileBytes(const std::filesystem::path& file);

// The first `pages` pages of the bytes.
std::string CutAtPage(const std::string& bytes, std::size_t pages);
// The bytes with page `page` all zeros.
std::string ZeroedPage(std::string bytes, std::size_t page);
// The bytes with the row count of the Jet 3 table defined on page
// `definitionPage` set to `rows` (four bytes at 12, low byte first).
std::string RowCountSaid(std::string bytes, std::size_t definitionPage, unsigned rows);

// Entry `entry` of the row list of Jet 3 data page `page` (two bytes from
// 10 on, low byte first: the row's offset, its flags in the top bits), and
// the bytes with that entry set to `value`.
unsigned RowListEntry(const std::string& bytes, std::size_t page, std::size_t entry);
std::string RowListEntrySet(std::string bytes, std::size_t page, std::size_t entry, unsigned value);

// The bytes without the catalog's row of the table Order Details: its entry
// marked deleted and the catalog's row count one less, as a write that
// went wrong leaves it.
std::string OrderDetailsCatalogRowGone(const std::string& bytes);

// Writes the bytes as a new file.
void WriteFile(const std::filesystem::path& file, const std::string& bytes);

} // namespace Vaskel::Converter::TestKit
