#include "Programs/Converter/TestKit/DamagedJetFile.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace Vaskel::Converter::TestKit {

std::string FileBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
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
    const std::size_t at = page * NwindLayout::Page + 10 + 2 * entry;
    return static_cast<unsigned char>(bytes.at(at)) | (static_cast<unsigned char>(bytes.at(at + 1)) << 8);
}

std::string RowListEntrySet(std::string bytes, std::size_t page, std::size_t entry, unsigned value)
{
    const std::size_t at = page * NwindLayout::Page + 10 + 2 * entry;
    bytes.at(at) = static_cast<char>(value & 0xFF);
    bytes.at(at + 1) = static_cast<char>((value >> 8) & 0xFF);
    return bytes;
}

std::string OrderDetailsCatalogRowGone(const std::string& bytes)
{
    constexpr unsigned Deleted = 0x4000;
    const unsigned entry = RowListEntry(bytes, NwindLayout::OrderDetailsCatalogPage, NwindLayout::OrderDetailsCatalogEntry);
    return RowCountSaid(RowListEntrySet(bytes, NwindLayout::OrderDetailsCatalogPage,
                                        NwindLayout::OrderDetailsCatalogEntry, entry | Deleted),
                        NwindLayout::CatalogDefinition, NwindLayout::CatalogRows - 1);
}

void WriteFile(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush())
        throw std::runtime_error("cannot write " + file.string());
}

} // namespace Vaskel::Converter::TestKit
