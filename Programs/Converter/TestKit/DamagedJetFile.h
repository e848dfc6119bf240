#pragma once
// Damaged copies of the shared Jet 3 test file nwind.mdb, as a failing disk
// leaves them: cut short, or with a page of zeros. Where its tables lie was
// read from the file's bytes (page type, owning table definition, the row
// count in each page header) and agrees with mdb-count:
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
