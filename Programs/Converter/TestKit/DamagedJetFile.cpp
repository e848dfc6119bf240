/*
 * Turns the bytes of a database file into deliberately altered copies, all in memory. A file is
 * read into a string, passed through one or more edits and written out again. Each edit returns a
 * new string and leaves the caller's untouched, so edits can be nested. Positions count from the
 * start of the file, and multi-byte numbers are stored low byte first.
 */
#include "Programs/Converter/TestKit/DamagedJetFile.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace Vaskel::Converter::TestKit {

// A file that cannot be opened gives an empty string, not an exception.
std::string FileBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

unsigned ByteAt(const std::string& bytes, std::size_t at)
{
    // The cast keeps a byte such as 0xFF at 255 where char is signed; at() throws when the
    // position is past the end.
    return static_cast<unsigned char>(bytes.at(at));
}

unsigned WordAt(const std::string& bytes, std::size_t at)
{
    return ByteAt(bytes, at) | (ByteAt(bytes, at + 1) << 8);
}

std::string ByteSet(std::string bytes, std::size_t at, unsigned value)
{
    bytes.at(at) = static_cast<char>(value & 0xFF);
    return bytes;
}

std::string WordSet(std::string bytes, std::size_t at, unsigned value)
{
    // Only the low 16 bits land, since ByteSet masks each byte: 0x1234 is stored as 34 12.
    return ByteSet(ByteSet(std::move(bytes), at, value), at + 1, value >> 8);
}

std::string LongSet(std::string bytes, std::size_t at, unsigned value)
{
    return WordSet(WordSet(std::move(bytes), at, value), at + 2, value >> 16);
}

std::string CutAtPage(const std::string& bytes, std::size_t pages)
{
    // Asking for more pages than there are returns the whole file.
    return bytes.substr(0, pages * NwindLayout::Page);
}

std::string ZeroedPage(std::string bytes, std::size_t page)
{
    bytes.replace(page * NwindLayout::Page, NwindLayout::Page, NwindLayout::Page, '\0');
    return bytes;
}

std::string RowCountSaid(std::string bytes, std::size_t definitionPage, unsigned rows)
{
    const char count[4] = {static_cast<char>(rows & 0xFF), static_cast<char>((rows >> 8) & 0xFF),
                           static_cast<char>((rows >> 16) & 0xFF), static_cast<char>(rows >> 24)};
    bytes.replace(definitionPage * NwindLayout::Page + 12, 4, count, 4);
    return bytes;
}

unsigned RowListEntry(const std::string& bytes, std::size_t page, std::size_t entry)
{
    // Here the list of two-byte row entries starts at 10 in the page, so entry 3 is at 16.
    return WordAt(bytes, page * NwindLayout::Page + 10 + 2 * entry);
}

std::string RowListEntrySet(std::string bytes, std::size_t page, std::size_t entry, unsigned value)
{
    return WordSet(std::move(bytes), page * NwindLayout::Page + 10 + 2 * entry, value);
}

// The row's own bytes stay in place. Its entry gains the deleted flag with the other bits kept,
// and the row count drops by one to agree.
std::string OrderDetailsCatalogRowGone(const std::string& bytes)
{
    constexpr unsigned Deleted = 0x4000;
    const unsigned entry = RowListEntry(bytes, NwindLayout::OrderDetailsCatalogPage, NwindLayout::OrderDetailsCatalogEntry);
    return RowCountSaid(RowListEntrySet(bytes, NwindLayout::OrderDetailsCatalogPage,
                                        NwindLayout::OrderDetailsCatalogEntry, entry | Deleted),
                        NwindLayout::CatalogDefinition, NwindLayout::CatalogRows - 1);
}

std::string EmployeeOneNotesChained(const std::string& nwind, bool looping)
{
    // A row pointer holds the page above a low byte for the row, so this is row 0 of NotesPage; 0
    // ends the chain.
    const unsigned next = looping ? NwindMoreLayout::NotesPage << 8 : 0;
    // When looping, the header claims the largest length that leaves the top two bits clear.
    return LongSet(LongSet(nwind, NwindMoreLayout::EmployeeOneNotes, next), NwindMoreLayout::EmployeeOneNotesHeader,
                   looping ? 0x3FFFFFFFu : 171u);
}

std::string DateTestTableNamed(const std::string& dateTest, const std::string& name)
{
    using L = DateTestLayout;
    // The two marker bytes count against the field's size.
    if (name.size() + 2 > L::CatalogNameBytes)
        throw std::invalid_argument("a name of at most 13 letters");
    std::string stored = "\xFF\xFE" + name;
    // Padding to the full field keeps the replacement the same length, so nothing after it moves.
    stored.resize(L::CatalogNameBytes, '\0');
    std::string bytes = dateTest;
    bytes.replace(L::CatalogName, L::CatalogNameBytes, stored);
    return bytes;
}

std::string DateTestWithLongText(const std::string& dateTest, const std::string& text)
{
    using L = DateTestLayout;
    // A long-value page: its type (1), a byte 1, its free space, "LVAL",
    // four bytes of 0, its row count (1) at 12 and the one row's offset at
    // 14; the row fills the page from 16 to its end: where the next row of
    // the chain is (its page above its row, 0), then the text's bytes.
    constexpr std::size_t ListEnd = 16;
    constexpr std::size_t PerPage = L::Page - ListEnd - 4;
    const std::string stored = "\xFF\xFE" + text;
    std::string bytes = dateTest;
    // The new pages go at the end, so this is the first one's number, provided the file is a whole
    // number of pages.
    const std::size_t firstPage = bytes.size() / L::Page;
    // Rounds up: PerPage + 1 bytes need two pages, the second holding one byte.
    const std::size_t pages = (stored.size() + PerPage - 1) / PerPage;
    for (std::size_t i = 0; i < pages; ++i) {
        const std::string part = stored.substr(i * PerPage, PerPage);
        // Rows sit against the page's end; a full part gives rowStart 16, equal to ListEnd, and so
        // no free space.
        const std::size_t rowStart = L::Page - 4 - part.size();
        std::string page(L::Page, '\0');
        page = ByteSet(ByteSet(std::move(page), 0, 1), 1, 1);
        page = WordSet(std::move(page), 2, static_cast<unsigned>(rowStart - ListEnd));
        page.replace(4, 4, "LVAL");
        page = WordSet(WordSet(std::move(page), 12, 1), 14, static_cast<unsigned>(rowStart));
        const unsigned next = i + 1 < pages ? static_cast<unsigned>((firstPage + i + 1) << 8) : 0;
        page = LongSet(std::move(page), rowStart, next);
        page.replace(rowStart + 4, part.size(), part);
        bytes += page;
    }
    // The row of IDCol 1: the text's header at 30 (its length, no flag: a
    // chain; where its first row is; four bytes of 0), ShortTextCol from 42
    // to the end of the variable columns (56), its start at 58.
    bytes = LongSet(std::move(bytes), L::MemoHeaderAt, static_cast<unsigned>(stored.size()));
    bytes = LongSet(std::move(bytes), L::MemoHeaderAt + 4, static_cast<unsigned>(firstPage << 8));
    bytes = LongSet(std::move(bytes), L::MemoHeaderAt + 8, 0);
    // Two marker bytes and twelve letters make exactly 14, filling 42 to 56 without shifting the
    // row.
    bytes.replace(L::MemoHeaderAt + 12, 14, "\xFF\xFEHello, again");
    return WordSet(std::move(bytes), L::FirstRow + 58, 42);
}

void WriteFile(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Flushing here brings out a failed open or write, which the destructor would swallow.
    if (!out.flush())
        throw std::runtime_error("cannot write " + file.string());
}

} // namespace Vaskel::Converter::TestKit
