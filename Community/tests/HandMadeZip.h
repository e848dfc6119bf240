#pragma once
// Zip archives laid out byte by byte (APPNOTE 4.3), for archives no zip
// library would write: directories naming more members than the archive
// holds data for, sizes that lie, ZIP64 end records.
#include <cstdint>
#include <string>
#include <vector>

namespace Vaskel::Community::Support {

// CRC-32 of the ZIP format (APPNOTE 4.4.7), bit by bit.
inline std::uint32_t ZipCrc32(const std::string& data)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        crc ^= static_cast<unsigned char>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

class HandMadeZip {
public:
    struct Member {
        std::string name;
        std::string data;            // as stored (compressed when method is 8)
        std::uint32_t crc = 0;
        std::uint64_t size = 0;      // inflated size, as stated
        std::uint16_t method = 0;    // 0 stored, 8 deflated
    };

    // A member whose data is stored as it is.
    static Member Stored(const std::string& name, const std::string& content)
    {
        return {name, content, ZipCrc32(content), content.size(), 0};
    }

    // Adds the member's local header and data.
    void Add(const Member& member)
    {
        m_entries.push_back({member, m_bytes.size()});
        Put(m_bytes, 0x04034b50u, 4);
        Put(m_bytes, 20, 2);
        Put(m_bytes, 0, 2);
        Put(m_bytes, member.method, 2);
        Put(m_bytes, 0, 4);   // time and date
        Put(m_bytes, member.crc, 4);
        Put(m_bytes, member.data.size(), 4);
        Put(m_bytes, member.size, 4);
        Put(m_bytes, member.name.size(), 2);
        Put(m_bytes, 0, 2);
        m_bytes += member.name;
        m_bytes += member.data;
    }

    // The archive: every member added, then `extraNames` more directory
    // entries named "x" that point at the first member's data; with zip64
    // the counts and sizes go into a ZIP64 end record.
    std::string Finish(std::uint64_t extraNames = 0, bool zip64 = false) const
    {
        std::string directory;
        const auto entry = [&directory](const Member& member, std::uint64_t offset) {
            Put(directory, 0x02014b50u, 4);
            Put(directory, 20, 2);
            Put(directory, 20, 2);
            Put(directory, 0, 2);
            Put(directory, member.method, 2);
            Put(directory, 0, 4);
            Put(directory, member.crc, 4);
            Put(directory, member.data.size(), 4);
            Put(directory, member.size, 4);
            Put(directory, member.name.size(), 2);
            Put(directory, 0, 2);   // extra
            Put(directory, 0, 2);   // comment
            Put(directory, 0, 2);   // disk
            Put(directory, 0, 2);   // internal attributes
            Put(directory, 0, 4);   // external attributes
            Put(directory, offset, 4);
            directory += member.name;
        };
        for (const auto& [member, offset] : m_entries)
            entry(member, offset);
        if (extraNames > 0) {
            Member other = m_entries.front().member;
            other.name = "x";
            const std::size_t start = directory.size();
            entry(other, m_entries.front().offset);
            const std::string one = directory.substr(start);
            directory.reserve(directory.size() + extraNames * one.size());
            for (std::uint64_t i = 1; i < extraNames; ++i)
                directory += one;
        }
        const std::uint64_t members = m_entries.size() + extraNames;
        std::string archive = m_bytes + directory;
        const std::uint64_t directoryOffset = m_bytes.size();
        if (zip64) {
            const std::uint64_t recordOffset = archive.size();
            Put(archive, 0x06064b50u, 4);
            Put(archive, 44, 8);
            Put(archive, 45, 2);
            Put(archive, 45, 2);
            Put(archive, 0, 4);
            Put(archive, 0, 4);
            Put(archive, members, 8);
            Put(archive, members, 8);
            Put(archive, directory.size(), 8);
            Put(archive, directoryOffset, 8);
            Put(archive, 0x07064b50u, 4);
            Put(archive, 0, 4);
            Put(archive, recordOffset, 8);
            Put(archive, 1, 4);
        }
        Put(archive, 0x06054b50u, 4);
        Put(archive, 0, 2);
        Put(archive, 0, 2);
        Put(archive, zip64 ? 0xFFFF : members, 2);
        Put(archive, zip64 ? 0xFFFF : members, 2);
        Put(archive, zip64 ? 0xFFFFFFFFu : directory.size(), 4);
        Put(archive, zip64 ? 0xFFFFFFFFu : directoryOffset, 4);
        Put(archive, 0, 2);
        return archive;
    }

    // The first member of an archive a zip library wrote (its local header
    // read back): to reuse its compressed data.
    static Member FirstMember(const std::string& archive)
    {
        const auto get = [&archive](std::size_t at, int width) {
            std::uint64_t value = 0;
            for (int i = width; i-- > 0;)
                value = (value << 8) | static_cast<unsigned char>(archive[at + static_cast<std::size_t>(i)]);
            return value;
        };
        Member member;
        member.method = static_cast<std::uint16_t>(get(8, 2));
        member.crc = static_cast<std::uint32_t>(get(14, 4));
        const std::size_t compressed = get(18, 4);
        member.size = get(22, 4);
        const std::size_t nameLength = get(26, 2);
        const std::size_t extraLength = get(28, 2);
        member.name = archive.substr(30, nameLength);
        member.data = archive.substr(30 + nameLength + extraLength, compressed);
        return member;
    }

    // `value` as `width` little-endian bytes onto `out`.
    static void Put(std::string& out, std::uint64_t value, int width)
    {
        for (int i = 0; i < width; ++i)
            out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }

private:
    struct Placed {
        Member member;
        std::uint64_t offset;
    };
    std::string m_bytes;
    std::vector<Placed> m_entries;
};

} // namespace Vaskel::Community::Support
