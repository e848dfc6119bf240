#include "Community/ZipBounds.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vaskel::Community {

namespace {

// Record layouts of the ZIP format (APPNOTE 4.3.14 to 4.3.16).
constexpr std::string_view EndSignature("PK\x05\x06", 4);
constexpr std::string_view Zip64LocatorSignature("PK\x06\x07", 4);
constexpr std::string_view Zip64EndSignature("PK\x06\x06", 4);
constexpr std::size_t EndSize = 22;
constexpr std::size_t MaxCommentSize = 0xFFFF;
constexpr std::size_t Zip64LocatorSize = 20;
constexpr std::size_t Zip64EndSize = 56;

// `size` bytes from `offset`, or none when the archive has not that many.
using ReadAt = std::function<std::optional<std::string>(std::uint64_t offset, std::size_t size)>;

std::uint64_t Little(std::string_view bytes, std::size_t at, std::size_t width)
{
    std::uint64_t value = 0;
    for (std::size_t i = width; i-- > 0;)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

ZipDirectoryFault NoArchive()
{
    return {false, "it is no zip archive"};
}

std::optional<ZipDirectoryFault> Judge(std::uint64_t members, std::uint64_t directoryBytes, const ZipDirectoryBounds& bounds)
{
    if (members > bounds.maxMembers)
        return ZipDirectoryFault{true, "it names " + std::to_string(members) + " files, more than "
                                           + std::to_string(bounds.maxMembers)};
    if (directoryBytes > bounds.maxDirectoryBytes)
        return ZipDirectoryFault{true, "its list of files takes " + std::to_string(directoryBytes)
                                           + " bytes, more than " + std::to_string(bounds.maxDirectoryBytes)};
    return std::nullopt;
}

// One end record found in the archive's tail, with the ZIP64 end record
// its locator points at, where it has one.
struct EndRecord {
    std::uint64_t at = 0;   // where the end record lies
    std::uint64_t disk = 0;
    std::uint64_t directoryDisk = 0;
    std::uint64_t membersHere = 0;
    std::uint64_t members = 0;
    std::uint64_t size = 0;
    std::uint64_t offset = 0;
    bool located = false;                 // a ZIP64 locator lies right before it
    std::uint64_t zip64At = 0;            // where the locator says the ZIP64 end record lies
    std::optional<std::string> zip64;     // that record, when it is one
};

EndRecord ReadEnd(std::string_view tail, std::size_t at, std::uint64_t tailStart, std::uint64_t archiveSize,
                  const ReadAt& read)
{
    EndRecord end;
    end.at = tailStart + at;
    end.disk = Little(tail, at + 4, 2);
    end.directoryDisk = Little(tail, at + 6, 2);
    end.membersHere = Little(tail, at + 8, 2);
    end.members = Little(tail, at + 10, 2);
    end.size = Little(tail, at + 12, 4);
    end.offset = Little(tail, at + 16, 4);
    const std::optional<std::string> locator =
        end.at >= Zip64LocatorSize ? read(end.at - Zip64LocatorSize, Zip64LocatorSize) : std::nullopt;
    if (!locator || std::string_view(*locator).substr(0, 4) != Zip64LocatorSignature)
        return end;
    end.located = true;
    end.zip64At = Little(*locator, 8, 8);
    std::optional<std::string> record =
        end.zip64At <= archiveSize - std::min<std::uint64_t>(archiveSize, Zip64EndSize)
            ? read(end.zip64At, Zip64EndSize)
            : std::nullopt;
    if (record && std::string_view(*record).substr(0, 4) == Zip64EndSignature)
        end.zip64 = std::move(record);
    return end;
}

// The archive's last bytes, where an end record with its comment lies.
struct Tail {
    std::string bytes;
    std::uint64_t start = 0;   // where they lie in the archive
};

// None when there are too few for an end record.
std::optional<Tail> ReadTail(std::uint64_t archiveSize, const ReadAt& read)
{
    const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(archiveSize, EndSize + MaxCommentSize));
    std::optional<std::string> bytes = size < EndSize ? std::nullopt : read(archiveSize - size, size);
    if (!bytes)
        return std::nullopt;
    return Tail{std::move(*bytes), archiveSize - size};
}

std::optional<ZipDirectoryFault> Refusal(std::uint64_t archiveSize, const ReadAt& read, const ZipDirectoryBounds& bounds)
{
    const std::optional<Tail> tail = ReadTail(archiveSize, read);
    if (!tail)
        return NoArchive();
    bool found = false;
    for (std::size_t at = tail->bytes.size() - EndSize + 1; at-- > 0;) {
        if (std::string_view(tail->bytes).substr(at, 4) != EndSignature)
            continue;
        found = true;
        const EndRecord end = ReadEnd(tail->bytes, at, tail->start, archiveSize, read);
        // A ZIP64 locator right before the end record: its record's figures
        // are the ones the library takes where the end record holds the
        // "see ZIP64" value.
        if (!end.located) {
            // The library refuses a directory that would reach past its own
            // end record before it allocates a member: bytes of a member
            // that happen to look like an end record are no candidate.
            if (end.offset + end.size > end.at)
                continue;
            if (std::optional<ZipDirectoryFault> refused =
                    Judge(std::max(end.membersHere, end.members), end.size, bounds))
                return refused;
            continue;
        }
        const auto plain = [](std::uint64_t value, std::uint64_t seeZip64) { return value == seeZip64 ? 0 : value; };
        if (std::optional<ZipDirectoryFault> refused =
                Judge(std::max(plain(end.membersHere, 0xFFFF), plain(end.members, 0xFFFF)),
                      plain(end.size, 0xFFFFFFFF), bounds))
            return refused;
        if (!end.zip64)
            return NoArchive();
        const std::uint64_t zip64Members = std::max(Little(*end.zip64, 24, 8), Little(*end.zip64, 32, 8));
        if (std::optional<ZipDirectoryFault> refused = Judge(zip64Members, Little(*end.zip64, 40, 8), bounds))
            return refused;
    }
    if (!found)
        return NoArchive();
    return std::nullopt;
}

ZipDirectoryFault Damaged(std::string text)
{
    return {false, std::move(text), true};
}

// Where the end record's directory lies and whether it ends right where
// the end records begin; none when its ZIP64 end record is missing.
std::optional<ZipDirectoryPlace> Directory(const EndRecord& end)
{
    if (!end.located)
        return ZipDirectoryPlace{end.offset, end.size, end.members, end.at, false};
    if (!end.zip64)
        return std::nullopt;
    const std::string_view record(*end.zip64);
    return ZipDirectoryPlace{Little(record, 48, 8), Little(record, 40, 8), Little(record, 32, 8), end.zip64At, true};
}

bool EndsRightBefore(const EndRecord& end, const ZipDirectoryPlace& place)
{
    if (place.offset > place.endsBefore || place.size != place.endsBefore - place.offset)
        return false;
    // The ZIP64 end record itself lies right before its locator.
    return !end.located
           || (end.zip64At + 12 <= end.at - Zip64LocatorSize
               && Little(*end.zip64, 4, 8) == end.at - Zip64LocatorSize - end.zip64At - 12);
}

// Why the end record taken contradicts itself, or its ZIP64 end record.
std::optional<ZipDirectoryFault> Contradiction(const EndRecord& end, const ZipDirectoryPlace& place)
{
    if (end.disk != 0 || end.directoryDisk != 0)
        return Damaged("it is one part of an archive split over several disks");
    if (end.membersHere != end.members)
        return Damaged("its end record counts " + std::to_string(end.membersHere) + " files on its disk and "
                       + std::to_string(end.members) + " in all");
    if (!end.located)
        return std::nullopt;
    const std::string_view record(*end.zip64);
    if (Little(record, 16, 4) != 0 || Little(record, 20, 4) != 0 || Little(record, 24, 8) != place.members)
        return Damaged("it is one part of an archive split over several disks");
    // Each figure of the plain end record is "see ZIP64" or the same (a
    // count cut to 16 bits as some writers cut it).
    const bool agree = (end.members == 0xFFFF || end.members == (place.members & 0xFFFF))
                       && (end.size == 0xFFFFFFFF || end.size == place.size)
                       && (end.offset == 0xFFFFFFFF || end.offset == place.offset);
    if (!agree)
        return Damaged("its end record and its ZIP64 end record disagree");
    return std::nullopt;
}

// An archive with bytes put before it and its offsets not moved: its end
// record's list lies that many bytes later than the record says, and so
// does the local header its first record points at. How many bytes, or
// none.
std::optional<std::uint64_t> BytesBefore(const EndRecord& end, const ReadAt& read)
{
    constexpr std::size_t RecordSize = 46;
    if (end.located || end.size < RecordSize || end.offset + end.size >= end.at)
        return std::nullopt;
    const std::uint64_t before = end.at - end.size - end.offset;
    const std::optional<std::string> first = read(end.at - end.size, RecordSize);
    if (!first || std::string_view(*first).substr(0, 4) != std::string_view("PK\x01\x02", 4))
        return std::nullopt;
    const std::optional<std::string> local = read(Little(*first, 42, 4) + before, 4);
    if (!local || *local != std::string_view("PK\x03\x04", 4))
        return std::nullopt;
    return before;
}

std::optional<ZipDirectoryFault> Taken(std::uint64_t archiveSize, const ReadAt& read, const ZipDirectoryBounds& bounds,
                                       ZipDirectoryPlace& place)
{
    const std::optional<Tail> tail = ReadTail(archiveSize, read);
    if (!tail)
        return NoArchive();
    std::optional<EndRecord> taken;
    std::optional<EndRecord> last;   // the whole end record nearest the end
    bool later = false;   // an end record's signature after the one taken
    for (std::size_t at = tail->bytes.size() - 4 + 1; at-- > 0;) {
        if (std::string_view(tail->bytes).substr(at, 4) != EndSignature)
            continue;
        if (at + EndSize > tail->bytes.size()) {
            later = true;
            continue;
        }
        const EndRecord end = ReadEnd(tail->bytes, at, tail->start, archiveSize, read);
        if (!last)
            last = end;
        const std::optional<ZipDirectoryPlace> here = Directory(end);
        if (!here || !EndsRightBefore(end, *here)) {
            later = later || !taken;
            continue;
        }
        if (taken)
            return Damaged("it holds two lists of files, each ending where an end record begins");
        if (later)
            return Damaged("another end record follows the one that ends its list of files");
        taken = end;
        place = *here;
    }
    if (!taken && last) {
        if (const std::optional<std::uint64_t> before = BytesBefore(*last, read))
            return Damaged(*before == 1 ? std::string("1 byte lies before it that its offsets do not count")
                                        : std::to_string(*before) + " bytes lie before it that its offsets do not count");
    }
    if (!taken)
        return NoArchive();
    if (std::optional<ZipDirectoryFault> contradiction = Contradiction(*taken, place))
        return contradiction;
    return Judge(place.members, place.size, bounds);
}

} // namespace

std::optional<ZipDirectoryFault> CheckZipDirectory(const std::string& archive, const ZipDirectoryBounds& bounds)
{
    return Refusal(archive.size(),
                   [&archive](std::uint64_t offset, std::size_t size) -> std::optional<std::string> {
                       if (offset > archive.size() || size > archive.size() - offset)
                           return std::nullopt;
                       return archive.substr(static_cast<std::size_t>(offset), size);
                   },
                   bounds);
}

std::optional<ZipDirectoryFault> CheckZipDirectory(const std::filesystem::path& archive, const ZipDirectoryBounds& bounds)
{
    // Opened without waiting: a pipe or a device given as an archive would
    // hold the reader for as long as nobody writes into it.
    const int fd = ::open(archive.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return ZipDirectoryFault{false, "it cannot be read"};
    const std::unique_ptr<int, void (*)(int*)> closing(new int(fd), [](int* open) {
        ::close(*open);
        delete open;
    });
    return CheckZipDirectory(fd, bounds);
}

namespace {

// The archive behind a descriptor, read with pread; a fault when it is no
// regular file.
std::optional<ZipDirectoryFault> FileReader(int fd, std::uint64_t& size, ReadAt& read)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return ZipDirectoryFault{false, "it cannot be read"};
    if (!S_ISREG(status.st_mode))
        return ZipDirectoryFault{false, "it is no regular file"};
    size = static_cast<std::uint64_t>(status.st_size);
    read = [fd, size](std::uint64_t offset, std::size_t count) -> std::optional<std::string> {
        if (offset > size || count > size - offset)
            return std::nullopt;
        std::string bytes(count, '\0');
        std::size_t got = 0;
        while (got < count) {
            const ssize_t more = ::pread(fd, bytes.data() + got, count - got, static_cast<off_t>(offset + got));
            if (more < 0 && errno == EINTR)
                continue;
            if (more <= 0)
                return std::nullopt;
            got += static_cast<std::size_t>(more);
        }
        return bytes;
    };
    return std::nullopt;
}

} // namespace

std::optional<ZipDirectoryFault> CheckZipDirectory(int fd, const ZipDirectoryBounds& bounds)
{
    std::uint64_t size = 0;
    ReadAt read;
    if (std::optional<ZipDirectoryFault> fault = FileReader(fd, size, read))
        return fault;
    return Refusal(size, read, bounds);
}

std::optional<ZipDirectoryFault> FindZipDirectory(int fd, const ZipDirectoryBounds& bounds, ZipDirectoryPlace& place)
{
    std::uint64_t size = 0;
    ReadAt read;
    if (std::optional<ZipDirectoryFault> fault = FileReader(fd, size, read))
        return fault;
    return Taken(size, read, bounds, place);
}

} // namespace Vaskel::Community
