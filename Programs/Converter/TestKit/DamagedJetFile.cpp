#include "Programs/Converter/TestKit/DamagedJetFile.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace Vaskel::Converter::TestKit {

std::string FileBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

unsigned ByteAt(const std::string& bytes, std::size_t at)
{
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
    return ByteSet(ByteSet(std::move(bytes), at, value), at + 1, value >> 8);
}

std::string LongSet(std::string bytes, std::size_t at, unsigned value)
{
    return WordSet(WordSet(std::move(bytes), at, value), at + 2, value >> 16);
}

std::string CutAtPage(const std::string& bytes, std::size_t pages)
{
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
    return WordAt(bytes, page * NwindLayout::Page + 10 + 2 * entry);
}

std::string RowListEntrySet(std::string bytes, std::size_t page, std::size_t entry, unsigned value)
{
    return WordSet(std::move(bytes), page * NwindLayout::Page + 10 + 2 * entry, value);
}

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
    const unsigned next = looping ? NwindMoreLayout::NotesPage << 8 : 0;
    return LongSet(LongSet(nwind, NwindMoreLayout::EmployeeOneNotes, next), NwindMoreLayout::EmployeeOneNotesHeader,
                   looping ? 0x3FFFFFFFu : 171u);
}

void WriteFile(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush())
        throw std::runtime_error("cannot write " + file.string());
}

} // namespace Vaskel::Converter::TestKit
