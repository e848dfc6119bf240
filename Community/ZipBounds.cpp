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

std::optional<ZipDirectoryFault> Refusal(std::uint64_t archiveSize, const ReadAt& read, const ZipDirectoryBounds& bounds,
                                         ZipDirectoryPlace* place = nullptr)
{
    // The end record taken: the one whose comment reaches the end, else the
    // one nearest the end.
    bool placed = false;
    bool placedExactly = false;
    const auto tell = [&](bool exact, const ZipDirectoryPlace& here) {
        if (place == nullptr || placedExactly || (placed && !exact))
            return;
        *place = here;
        placed = true;
        placedExactly = exact;
    };
    const std::size_t tailSize =
        static_cast<std::size_t>(std::min<std::uint64_t>(archiveSize, EndSize + MaxCommentSize));
    const std::uint64_t tailStart = archiveSize - tailSize;
    const std::optional<std::string> tail = read(tailStart, tailSize);
    if (!tail || tailSize < EndSize)
        return NoArchive();
    const std::string_view bytes(*tail);
    bool found = false;
    for (std::size_t at = tailSize - EndSize + 1; at-- > 0;) {
        if (bytes.substr(at, 4) != EndSignature)
            continue;
        found = true;
        const std::uint64_t entriesHere = Little(bytes, at + 8, 2);
        const std::uint64_t entries = Little(bytes, at + 10, 2);
        const std::uint64_t directoryBytes = Little(bytes, at + 12, 4);
        // A ZIP64 locator right before the end record: its record's figures
        // are the ones the library takes where the end record holds the
        // "see ZIP64" value.
        const std::uint64_t endOffset = tailStart + at;
        const bool exact = at + EndSize + Little(bytes, at + 20, 2) == tailSize;
        const std::optional<std::string> locator = endOffset >= Zip64LocatorSize
            ? read(endOffset - Zip64LocatorSize, Zip64LocatorSize)
            : std::nullopt;
        if (!locator || std::string_view(*locator).substr(0, 4) != Zip64LocatorSignature) {
            if (std::optional<ZipDirectoryFault> refused =
                    Judge(std::max(entriesHere, entries), directoryBytes, bounds))
                return refused;
            tell(exact, {Little(bytes, at + 16, 4), directoryBytes, entries, endOffset});
            continue;
        }
        const auto plain = [](std::uint64_t value, std::uint64_t seeZip64) { return value == seeZip64 ? 0 : value; };
        if (std::optional<ZipDirectoryFault> refused =
                Judge(std::max(plain(entriesHere, 0xFFFF), plain(entries, 0xFFFF)),
                      plain(directoryBytes, 0xFFFFFFFF), bounds))
            return refused;
        const std::uint64_t recordOffset = Little(*locator, 8, 8);
        const std::optional<std::string> record =
            recordOffset <= archiveSize - std::min<std::uint64_t>(archiveSize, Zip64EndSize)
                ? read(recordOffset, Zip64EndSize)
                : std::nullopt;
        if (!record || std::string_view(*record).substr(0, 4) != Zip64EndSignature)
            return NoArchive();
        const std::uint64_t zip64Members = std::max(Little(*record, 24, 8), Little(*record, 32, 8));
        if (std::optional<ZipDirectoryFault> refused = Judge(zip64Members, Little(*record, 40, 8), bounds))
            return refused;
        tell(exact, {Little(*record, 48, 8), Little(*record, 40, 8), Little(*record, 32, 8), recordOffset});
    }
    if (!found)
        return NoArchive();
    return std::nullopt;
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

std::optional<ZipDirectoryFault> CheckZipDirectory(int fd, const ZipDirectoryBounds& bounds, ZipDirectoryPlace* place)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return ZipDirectoryFault{false, "it cannot be read"};
    if (!S_ISREG(status.st_mode))
        return ZipDirectoryFault{false, "it is no regular file"};
    const std::uint64_t size = static_cast<std::uint64_t>(status.st_size);
    return Refusal(size,
                   [fd, size](std::uint64_t offset, std::size_t count) -> std::optional<std::string> {
                       if (offset > size || count > size - offset)
                           return std::nullopt;
                       std::string bytes(count, '\0');
                       std::size_t got = 0;
                       while (got < count) {
                           const ssize_t read = ::pread(fd, bytes.data() + got, count - got,
                                                        static_cast<off_t>(offset + got));
                           if (read < 0 && errno == EINTR)
                               continue;
                           if (read <= 0)
                               return std::nullopt;
                           got += static_cast<std::size_t>(read);
                       }
                       return bytes;
                   },
                   bounds, place);
}

} // namespace Vaskel::Community
