#pragma once
// Packages laid out byte by byte (APPNOTE 4.3), for what no zip writer
// makes: local headers listed under several names or several times, lists
// whose end record miscounts them, end records hidden in comments or
// after the real one.
#include <cstdint>
#include <string>
#include <vector>

#include <zlib.h>

namespace Vaskel::Navigator::Testing {

class CraftedZip {
public:
    // A record of the list of entries: what it says of its entry.
    struct Record {
        std::string name;
        std::uint64_t offset = 0;   // of the local header
        std::uint32_t crc = 0;
        std::uint64_t packed = 0;
        std::uint64_t size = 0;
        std::uint16_t method = 0;   // 0 stored, 8 deflated
        std::uint16_t flags = 0;
        std::string extra;
        std::string comment;
    };

    // The archive as laid out so far.
    std::string bytes;

    // `value` as `width` little-endian bytes onto `out`.
    static void Put(std::string& out, std::uint64_t value, int width)
    {
        for (int i = 0; i < width; ++i, value >>= 8)
            out += static_cast<char>(value & 0xFF);
    }

    static std::uint32_t Crc(const std::string& content)
    {
        return static_cast<std::uint32_t>(
            ::crc32(::crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())));
    }

    // The content as a raw deflate stream, as zlib makes it.
    static std::string Deflated(const std::string& content)
    {
        z_stream stream {};
        ::deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        std::string out(::deflateBound(&stream, static_cast<uLong>(content.size())), '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
        stream.avail_in = static_cast<uInt>(content.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        ::deflate(&stream, Z_FINISH);
        out.resize(stream.total_out);
        ::deflateEnd(&stream);
        return out;
    }

    // Appends a local header and the entry's data: stored, or deflated with
    // `deflate`. With `descriptor` the header's figures are zero and a data
    // descriptor (with its signature) follows the data. The record that
    // lists the entry truly.
    Record Entry(const std::string& name, const std::string& content, bool deflate = false, bool descriptor = false)
    {
        return Packed(name, deflate ? Deflated(content) : content, Crc(content), content.size(), deflate ? 8 : 0,
                      descriptor);
    }

    // Appends a local header and `data` as they are, stated to inflate to
    // `size` bytes of CRC `crc` by `method`; the record that lists it so.
    Record Packed(const std::string& name, const std::string& data, std::uint32_t crc, std::uint64_t size,
                  std::uint16_t method, bool descriptor = false)
    {
        Record record;
        record.name = name;
        record.offset = bytes.size();
        record.crc = crc;
        record.packed = data.size();
        record.size = size;
        record.method = method;
        record.flags = descriptor ? 0x0008 : 0;
        Put(bytes, 0x04034b50u, 4);
        Put(bytes, 20, 2);
        Put(bytes, record.flags, 2);
        Put(bytes, record.method, 2);
        Put(bytes, 0, 4);   // time and date
        Put(bytes, descriptor ? 0 : record.crc, 4);
        Put(bytes, descriptor ? 0 : record.packed, 4);
        Put(bytes, descriptor ? 0 : record.size, 4);
        Put(bytes, name.size(), 2);
        Put(bytes, 0, 2);
        bytes += name;
        bytes += data;
        if (descriptor) {
            Put(bytes, 0x08074b50u, 4);
            Put(bytes, record.crc, 4);
            Put(bytes, record.packed, 4);
            Put(bytes, record.size, 4);
        }
        return record;
    }

    // The record's bytes in the list of entries.
    static std::string Listed(const Record& record)
    {
        std::string out;
        Put(out, 0x02014b50u, 4);
        Put(out, 20, 2);
        Put(out, 20, 2);
        Put(out, record.flags, 2);
        Put(out, record.method, 2);
        Put(out, 0, 4);
        Put(out, record.crc, 4);
        Put(out, record.packed, 4);
        Put(out, record.size, 4);
        Put(out, record.name.size(), 2);
        Put(out, record.extra.size(), 2);
        Put(out, record.comment.size(), 2);
        Put(out, 0, 2);   // disk
        Put(out, 0, 2);   // internal attributes
        Put(out, 0, 4);   // external attributes
        Put(out, record.offset, 4);
        return out + record.name + record.extra + record.comment;
    }

    // An end record (no ZIP64) counting `members`, of a list of `size`
    // bytes at `offset`.
    static std::string End(std::uint64_t members, std::uint64_t size, std::uint64_t offset,
                           const std::string& comment = {})
    {
        std::string out;
        Put(out, 0x06054b50u, 4);
        Put(out, 0, 4);   // disks
        Put(out, members, 2);
        Put(out, members, 2);
        Put(out, size, 4);
        Put(out, offset, 4);
        Put(out, comment.size(), 2);
        return out + comment;
    }

    // Appends the records as the list of entries and an end record counting
    // `counted` (all of them when negative, cut to its 16 bits).
    void Finish(const std::vector<Record>& records, long long counted = -1)
    {
        const std::uint64_t at = bytes.size();
        for (const Record& record : records)
            bytes += Listed(record);
        bytes += End(counted < 0 ? records.size() : static_cast<std::uint64_t>(counted), bytes.size() - at, at);
    }
};

} // namespace Vaskel::Navigator::Testing
