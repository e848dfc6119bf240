#include "Programs/Trevalo/Navigator/PackageArchive.h"

#include "Community/ZipBounds.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cctype>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/types.h>
#include <time.h>
#include <zlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vaskel::Navigator {
namespace {

// A descriptor closed with its holder.
struct TOpenFile {
    int fd;
    explicit TOpenFile(int descriptor) : fd(descriptor) {}
    ~TOpenFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
    TOpenFile(const TOpenFile&) = delete;
    TOpenFile& operator=(const TOpenFile&) = delete;
};

// Writes all `size` bytes; 0, or the errno of the failure.
int WriteAll(int fd, const char* bytes, std::size_t size)
{
    for (std::size_t done = 0; done < size;) {
        const ssize_t put = ::write(fd, bytes + done, size - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return errno;
        done += static_cast<std::size_t>(put);
    }
    return 0;
}

bool DiskFull(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

PackageDiskFull FullDisk(const std::filesystem::path& file)
{
    return PackageDiskFull("the disk of " + std::filesystem::absolute(file).parent_path().string() + " is full");
}


// The base name of an entry (empty for a folder), or why it is refused.
std::string BaseName(const std::string& name)
{
    std::string path = name;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    const bool drive = path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
    if ((!path.empty() && path.front() == '/') || drive)
        throw PackageError("the package names a file outside itself: " + name);
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (path.compare(start, end - start, "..") == 0 && end - start == 2)
            throw PackageError("the package names a file outside itself: " + name);
        start = end + 1;
    }
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Record layouts of the ZIP format (APPNOTE 4.3.7, 4.3.12, 4.3.14 to 4.3.16).
// The writer makes them so: deflated entries named in UTF-8, the sizes
// written into the local header once the entry is deflated (the draft is a
// file of the writer's own, so it can go back), ZIP64 records only where a
// figure does not fit its field.
constexpr std::uint32_t LocalSignature = 0x04034b50;
constexpr std::uint32_t CentralSignature = 0x02014b50;
constexpr std::uint32_t EndSignature = 0x06054b50;
constexpr std::uint32_t Zip64EndSignature = 0x06064b50;
constexpr std::uint32_t Zip64LocatorSignature = 0x07064b50;
constexpr std::uint16_t Utf8Names = 0x0800;
constexpr std::uint16_t Deflated = 8;
constexpr std::uint16_t Version = 20;        // deflate
constexpr std::uint16_t Zip64Version = 45;
constexpr std::uint16_t MadeOnUnix = 3 << 8;
constexpr std::size_t LocalHeaderSize = 30;
constexpr std::size_t LocalFiguresAt = 14;   // crc, packed and inflated size
constexpr std::uint64_t Beyond16 = 0xFFFF;
constexpr std::uint64_t Beyond32 = 0xFFFFFFFF;

// Little-endian figures of the ZIP format's records.
std::uint64_t Figure(const char* bytes, std::size_t width)
{
    std::uint64_t value = 0;
    for (std::size_t i = width; i-- > 0;)
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

// Reads exactly `size` bytes at `offset`; false when the file has fewer.
bool ReadAt(int fd, char* into, std::size_t size, std::uint64_t offset)
{
    for (std::size_t got = 0; got < size;) {
        const ssize_t read = ::pread(fd, into + got, size - got, static_cast<off_t>(offset + got));
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            return false;
        got += static_cast<std::size_t>(read);
    }
    return true;
}

bool ValidUtf8(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // How many continuation bytes the lead byte announces (9: none is).
        const std::size_t more = lead < 0x80           ? 0
                                 : (lead >> 5) == 0x6  ? 1
                                 : (lead >> 4) == 0xE  ? 2
                                 : (lead >> 3) == 0x1E ? 3
                                                       : 9;
        if (more == 9 || (more > 0 && more >= text.size() - i))
            return false;
        for (std::size_t k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2)
                return false;
        i += more + 1;
    }
    return true;
}

// A name the archive does not flag as UTF-8 and that is not: its bytes
// taken one for one as Latin-1, so that it shows.
std::string ShownName(std::string name, bool flaggedUtf8)
{
    if (flaggedUtf8 || ValidUtf8(name))
        return name;
    std::string shown;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            shown += c;
        } else {
            shown += static_cast<char>(0xC0 | (byte >> 6));
            shown += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return shown;
}

constexpr std::size_t CentralRecordSize = 46;
constexpr std::uint16_t Encrypted = 0x0001;
constexpr std::uint16_t Stored = 0;

// A raw inflate stream, ended with its holder.
struct TInflater {
    z_stream stream {};
    bool open = false;
    TInflater() { open = ::inflateInit2(&stream, -MAX_WBITS) == Z_OK; }
    ~TInflater()
    {
        if (open)
            ::inflateEnd(&stream);
    }
    TInflater(const TInflater&) = delete;
    TInflater& operator=(const TInflater&) = delete;
};

} // namespace

bool IsPackageFile(const std::filesystem::path& file)
{
    // A zip starts with a local file header, or with the end record when it
    // is empty. Only a regular file is read, never waited on.
    const TOpenFile in(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status {};
    char head[4] = {};
    if (in.fd < 0 || ::fstat(in.fd, &status) != 0 || !S_ISREG(status.st_mode)
        || ::pread(in.fd, head, sizeof head, 0) != static_cast<ssize_t>(sizeof head))
        return false;
    const std::string start(head, sizeof head);
    if (start == std::string("PK\x03\x04", 4) || start == std::string("PK\x05\x06", 4))
        return true;
    // One with other bytes before it is known by its end records: it is
    // then read as a package, and refused by what is wrong with it.
    const PackageLimits limits;
    Community::ZipDirectoryPlace place;
    const std::optional<Community::ZipDirectoryFault> fault =
        Community::FindZipDirectory(in.fd, {limits.maxEntries, limits.maxDirectorySize}, place);
    return !fault || fault->damaged || fault->beyondBounds;
}

// The open archive, closed with its holder: also when the reader's own
// construction refuses the package half-way.
struct TPackageReader::Archive {
    int fd = -1;
    std::uint64_t size = 0;
    ~Archive()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

namespace {

// What a record of the list says of its entry.
struct TRecord {
    std::string_view name;
    std::uint64_t size = 0;
    std::uint64_t packed = 0;
    std::uint64_t offset = 0;
    std::uint32_t crc = 0;
    std::uint16_t method = 0;
    std::uint16_t flags = 0;
};

constexpr std::uint16_t WithDescriptor = 0x0008;
constexpr std::size_t DescriptorSize = 12;   // crc and sizes, without the optional signature

PackageError Damaged(const std::string& why)
{
    return PackageError("the package is damaged: " + why);
}

// Where an entry's data begins and where its bytes end, as its local
// header places them.
struct TLocal {
    std::uint64_t dataAt = 0;
    std::uint64_t end = 0;
};

// Room read beyond a local header's name for its extra fields, so that one
// read takes the whole header of an entry as writers make them.
constexpr std::size_t LikelyExtra = 64;

// Reads the entry's local header, which must lie where its record says and
// before the list of entries (`list`); returns where the entry's data
// begins and its bytes end. `header` is room for the reading, kept from one
// entry to the next. The first header that says other than its record
// (name, method, encryption, CRC and sizes, those of a data descriptor zero
// or the same) is kept in `disagreement`: overlapping entries are told
// before it, being the graver fault and the likelier cause.
TLocal LocalEnd(int fd, const TRecord& record, const Community::ZipDirectoryPlace& list, std::string& header,
                std::string& disagreement)
{
    const std::string name(record.name);
    const std::uint64_t directoryAt = list.offset;
    const auto noHeader = [&] { return Damaged("the entry " + name + " has no local header where its record says"); };
    if (record.offset >= directoryAt && record.offset < list.endsBefore)
        throw Damaged("the record of the entry " + name + " points into the package's list of files");
    if (record.offset > directoryAt || LocalHeaderSize > directoryAt - record.offset)
        throw noHeader();
    // The header, its name and likely extra fields in one read: the list
    // begins after them, so they are all in the file.
    header.resize(static_cast<std::size_t>(
        std::min<std::uint64_t>(LocalHeaderSize + record.name.size() + LikelyExtra, directoryAt - record.offset)));
    if (!ReadAt(fd, header.data(), header.size(), record.offset)
        || std::string_view(header).substr(0, 4) != std::string_view("PK\x03\x04", 4))
        throw noHeader();
    const char* local = header.data();
    const std::size_t nameSize = Figure(local + 26, 2);
    const std::size_t extraSize = Figure(local + 28, 2);
    const std::uint64_t dataAt = record.offset + LocalHeaderSize + nameSize + extraSize;
    const auto localFlags = static_cast<std::uint16_t>(Figure(local + 6, 2));
    const bool described = ((localFlags | record.flags) & WithDescriptor) != 0;
    const std::uint64_t descriptor = described ? DescriptorSize : 0;
    if (dataAt > directoryAt || record.packed > directoryAt - dataAt || descriptor > directoryAt - dataAt - record.packed)
        throw Damaged("the entry " + name + " reaches into the package's list of files");
    const TLocal placed{dataAt, dataAt + record.packed + descriptor};
    if (!disagreement.empty())
        return placed;
    // Longer extra fields than were guessed are read now (they lie before
    // the list, as was just judged).
    const std::size_t whole = LocalHeaderSize + nameSize + extraSize;
    if (header.size() < whole) {
        const std::size_t had = header.size();
        header.resize(whole);
        if (!ReadAt(fd, header.data() + had, whole - had, record.offset + had))
            throw noHeader();
        local = header.data();
    }
    const std::string_view named = std::string_view(header).substr(LocalHeaderSize, nameSize + extraSize);
    std::uint64_t size = Figure(local + 22, 4);
    std::uint64_t packed = Figure(local + 18, 4);
    // A local ZIP64 field holds the inflated, then the stored size.
    for (std::size_t extra = nameSize; extra + 4 <= named.size();) {
        const char* field = named.data() + extra;
        const std::size_t fieldSize = Figure(field + 2, 2);
        if (extra + 4 + fieldSize > named.size())
            break;
        std::size_t used = 0;
        for (std::uint64_t* figure : {&size, &packed}) {
            if (Figure(field, 2) != 0x0001 || *figure != Beyond32 || used + 8 > fieldSize)
                continue;
            *figure = Figure(field + 4 + used, 8);
            used += 8;
        }
        extra += 4 + fieldSize;
    }
    const auto agrees = [described](std::uint64_t local, std::uint64_t listed) {
        return local == listed || (described && local == 0);
    };
    if (named.substr(0, nameSize) != record.name || Figure(local + 8, 2) != record.method
        || ((localFlags ^ record.flags) & Encrypted) != 0 || !agrees(Figure(local + 14, 4), record.crc)
        || !agrees(packed, record.packed) || !agrees(size, record.size))
        disagreement = "the entry " + name + " is described otherwise where its data lies than in the list of files";
    return placed;
}

// Where an entry's bytes lie: from its local header to the end of its data.
struct TSpan {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::size_t record = 0;   // where its record lies in the list
};

} // namespace

TPackageReader::TPackageReader(const std::filesystem::path& file, const PackageLimits& limits)
    : m_archive(std::make_unique<Archive>())
{
    const auto noPackage = [&] { return PackageError("the file is no export package: " + file.string()); };
    const auto unreadable = [] { return PackageError("the package's list of files cannot be read"); };
    const auto lacksZip64 = [](const TRecord& record) {
        return "the entry " + std::string(record.name) + " lacks a ZIP64 figure its record points to";
    };
    const auto tooLarge = [](const std::string& why) {
        return PackageError("the package is larger than a package may be: " + why);
    };
    // Opened without waiting: a pipe or a device is refused, never read.
    m_archive->fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (m_archive->fd < 0)
        throw noPackage();
    // The list's size and length are judged from the archive's end records
    // before a byte of it is read.
    Community::ZipDirectoryPlace place;
    if (const std::optional<Community::ZipDirectoryFault> fault = Community::FindZipDirectory(
            m_archive->fd, {limits.maxEntries, limits.maxDirectorySize}, place)) {
        if (fault->beyondBounds)
            throw tooLarge(fault->text);
        if (fault->damaged)
            throw Damaged(fault->text);
        throw noPackage();
    }
    struct stat status {};
    if (::fstat(m_archive->fd, &status) != 0)
        throw noPackage();
    m_archive->size = static_cast<std::uint64_t>(status.st_size);
    // The list is read whole (it is within its bound) and only what each
    // entry needs is kept: a name, sizes and where its data lies. Every
    // entry's local header is judged against its record on the way: nothing
    // is inflated before the layout of the whole package has passed.
    std::string list(static_cast<std::size_t>(place.size), '\0');
    if (!ReadAt(m_archive->fd, list.data(), list.size(), place.offset))
        throw noPackage();
    m_entries.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(place.members, limits.maxEntries)));
    std::vector<TSpan> spans;
    spans.reserve(m_entries.capacity());
    std::string disagreement;
    std::string header;
    // The list is read to its stated size, whatever the end record counts:
    // a count of 16 bits wraps past 65,535 entries, and is then checked
    // against what the list holds.
    for (std::size_t at = 0; at < list.size();) {
        if (spans.size() == limits.maxEntries)
            throw tooLarge("it names more than " + std::to_string(limits.maxEntries) + " files");
        if (list.size() - at < CentralRecordSize || list.compare(at, 4, "PK\x01\x02", 4) != 0)
            throw unreadable();
        const char* bytes = list.data() + at;
        const std::size_t nameSize = Figure(bytes + 28, 2);
        const std::size_t extraSize = Figure(bytes + 30, 2);
        const std::size_t commentSize = Figure(bytes + 32, 2);
        if (list.size() - at - CentralRecordSize < nameSize + extraSize + commentSize)
            throw unreadable();
        TRecord record;
        record.name = std::string_view(bytes + CentralRecordSize, nameSize);
        record.flags = static_cast<std::uint16_t>(Figure(bytes + 8, 2));
        record.method = static_cast<std::uint16_t>(Figure(bytes + 10, 2));
        record.crc = static_cast<std::uint32_t>(Figure(bytes + 16, 4));
        record.packed = Figure(bytes + 20, 4);
        record.size = Figure(bytes + 24, 4);
        record.offset = Figure(bytes + 42, 4);
        // The ZIP64 field holds, in this order, each figure that did not fit.
        bool zip64Field = false;
        for (std::size_t extra = 0; extra + 4 <= extraSize;) {
            const char* field = bytes + CentralRecordSize + nameSize + extra;
            const std::size_t fieldSize = Figure(field + 2, 2);
            if (extra + 4 + fieldSize > extraSize)
                break;
            if (Figure(field, 2) == 0x0001) {
                zip64Field = true;
                std::size_t used = 0;
                for (std::uint64_t* figure : {&record.size, &record.packed, &record.offset}) {
                    if (*figure != Beyond32)
                        continue;
                    if (used + 8 > fieldSize)
                        throw Damaged(lacksZip64(record));
                    *figure = Figure(field + 4 + used, 8);
                    used += 8;
                }
            }
            extra += 4 + fieldSize;
        }
        if (!zip64Field && (record.size == Beyond32 || record.packed == Beyond32 || record.offset == Beyond32))
            throw Damaged(lacksZip64(record));
        // Nothing else names an entry that has no name.
        if (record.name.empty())
            throw PackageError("the package lists a file without a name (number " + std::to_string(spans.size() + 1)
                               + " in its list of files)");
        const TLocal local = LocalEnd(m_archive->fd, record, place, header, disagreement);
        spans.push_back({record.offset, local.end, at});
        at += CentralRecordSize + nameSize + extraSize + commentSize;
        // Every name and stated size is judged before anything is inflated.
        const std::string stated(record.name);
        std::string base = BaseName(ShownName(stated, (record.flags & Utf8Names) != 0));
        if (base.empty() || base == ".")
            continue;
        if (record.size > limits.maxEntrySize)
            throw PackageError("the entry " + stated + " is larger than a package entry may be");
        m_entries.push_back(
            {std::move(base), record.size, record.packed, local.dataAt, record.crc, record.method, record.flags});
        m_total += record.size;
        m_largest = std::max(m_largest, record.size);
    }
    if (spans.size() != place.members && (place.zip64 || spans.size() % 0x10000 != place.members))
        throw Damaged("its list holds " + std::to_string(spans.size()) + " files where its end record counts "
                      + std::to_string(place.members));
    // No two entries share a byte: a package whose entries overlap would
    // inflate the same data once for each.
    // (Stable: of entries at one place, the first two listed are named.)
    std::stable_sort(spans.begin(), spans.end(), [](const TSpan& a, const TSpan& b) { return a.start < b.start; });
    for (std::size_t i = 1; i < spans.size(); ++i) {
        if (spans[i].start >= spans[i - 1].end)
            continue;
        const auto named = [&list](const TSpan& span) {
            return std::string(list, span.record + CentralRecordSize, Figure(list.data() + span.record + 28, 2));
        };
        throw Damaged("its entries " + named(spans[i - 1]) + " and " + named(spans[i]) + " overlap");
    }
    if (!disagreement.empty())
        throw Damaged(disagreement);
    m_entries.shrink_to_fit();
}

TPackageReader::~TPackageReader() = default;

// Inflates the entry into `target`, at most what it states (within the
// bounds): the stated size may lie, the bound holds for what really comes
// out, and what comes out must be what the entry's CRC says.
void TPackageReader::Unpack(std::size_t index, const std::filesystem::path& target,
                            const std::function<bool()>& goOn) const
{
    const Entry& entry = m_entries.at(index);
    const std::string& name = entry.name;
    const auto unreadable = [&](const std::string& why) {
        return PackageError("the entry " + name + " cannot be read: " + why);
    };
    if ((entry.flags & Encrypted) != 0)
        throw unreadable("it is encrypted");
    if (entry.method != Stored && entry.method != Deflated)
        throw unreadable("its compression method " + std::to_string(entry.method) + " is not supported");
    // The data is read where the open judged it to lie, not where the
    // local header says now: the file may have changed since.
    const std::uint64_t dataAt = entry.dataAt;
    if (dataAt > m_archive->size || entry.packed > m_archive->size - dataAt)
        throw unreadable("the package is damaged");
    if (entry.method == Stored && entry.packed != entry.size)
        throw unreadable("the package is damaged");

    // A full disk is told as its own kind, so that the caller can stop at
    // the first entry it cannot write instead of refusing each one after.
    const auto unwritable = [&](int error) {
        if (DiskFull(error))
            throw FullDisk(target);
        throw PackageError("the entry " + name + " cannot be unpacked");
    };
    const TOpenFile out(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (out.fd < 0)
        unwritable(errno);
    TInflater inflater;
    if (!inflater.open)
        throw unreadable("the inflater cannot be made");
    z_stream& stream = inflater.stream;
    std::vector<char> in(1u << 16);
    std::vector<char> outBlock(1u << 16);
    std::uint64_t read = 0;
    std::uint64_t written = 0;
    uLong crc = ::crc32(0, nullptr, 0);
    const bool deflated = entry.method == Deflated;
    bool ended = !deflated;
    const auto put = [&](const char* bytes, std::size_t size) {
        written += size;
        if (written > entry.size)
            throw PackageError("the entry " + name + " is larger than it says or than a package entry may be");
        crc = ::crc32(crc, reinterpret_cast<const Bytef*>(bytes), static_cast<uInt>(size));
        if (const int error = WriteAll(out.fd, bytes, size))
            unwritable(error);
    };
    // Bytes after the end of the deflate stream but within the stored size
    // are no part of the entry: they are left unread, however many there
    // are, as other careful readers leave them.
    while (read < entry.packed && !(deflated && ended)) {
        const std::size_t block = static_cast<std::size_t>(std::min<std::uint64_t>(in.size(), entry.packed - read));
        if (!ReadAt(m_archive->fd, in.data(), block, dataAt + read))
            throw unreadable("the package is damaged");
        read += block;
        if (!deflated) {
            put(in.data(), block);
        } else {
            stream.next_in = reinterpret_cast<Bytef*>(in.data());
            stream.avail_in = static_cast<uInt>(block);
            do {
                stream.next_out = reinterpret_cast<Bytef*>(outBlock.data());
                stream.avail_out = static_cast<uInt>(outBlock.size());
                const int result = ::inflate(&stream, Z_NO_FLUSH);
                if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
                    throw unreadable("the package is damaged");
                put(outBlock.data(), outBlock.size() - stream.avail_out);
                if (result == Z_STREAM_END) {
                    ended = true;
                    break;
                }
                if (result == Z_BUF_ERROR && stream.avail_in == 0)
                    break;
            } while (stream.avail_in > 0 || stream.avail_out == 0);
        }
        if (goOn && !goOn())
            throw PackageError("the unpacking of " + name + " was stopped");
    }
    if (!ended || written != entry.size || static_cast<std::uint32_t>(crc) != entry.crc)
        throw unreadable("the package is damaged");
}

namespace {
constexpr std::uint64_t Page = 4096;
}

std::uint64_t StoredBytesLikely(std::uint64_t recordBytes)
{
    return std::max(Page, recordBytes / 3);
}

std::uint64_t StoredBytesAtMost(std::uint64_t recordBytes)
{
    return 4 * recordBytes + Page;
}

std::uint64_t RoomToImport(const TPackageReader& package)
{
    std::uint64_t stored = 0;
    for (std::size_t i = 0; i < package.Count(); ++i)
        stored += StoredBytesLikely(package.Size(i));
    return package.LargestSize() + stored;
}

namespace {

// Thrown from here, not returned: a PackageDiskFull returned as its base
// would lose its kind.
[[noreturn]] void ThrowWriteFailure(const std::filesystem::path& package, int error)
{
    if (DiskFull(error))
        throw FullDisk(package);
    throw PackageError("the package cannot be written to " + package.string() + ": "
                       + std::generic_category().message(error));
}


void Little(std::string& bytes, std::uint64_t value, int width)
{
    for (int i = 0; i < width; ++i, value >>= 8)
        bytes += static_cast<char>(value & 0xFF);
}

// The file's time as the DOS time and date a zip entry carries (local time,
// two-second steps, from 1980 on).
std::pair<std::uint16_t, std::uint16_t> DosTime(const struct stat& status)
{
    struct tm local {};
    const time_t when = status.st_mtime;
    if (::localtime_r(&when, &local) == nullptr || local.tm_year < 80)
        return {0, (1 << 5) | 1};
    return {static_cast<std::uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2)),
            static_cast<std::uint16_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday)};
}

// A raw deflate stream (no zlib header), ended with its holder.
struct TDeflater {
    z_stream stream {};
    bool open = false;
    TDeflater()
    {
        open = ::deflateInit2(&stream, TPackageWriter::CompressionLevel, Z_DEFLATED, -MAX_WBITS, 8,
                              Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~TDeflater()
    {
        if (open)
            ::deflateEnd(&stream);
    }
    TDeflater(const TDeflater&) = delete;
    TDeflater& operator=(const TDeflater&) = delete;
};

constexpr std::size_t BlockSize = 1u << 20;

} // namespace

TPackageWriter::TPackageWriter(std::filesystem::path draft, const PackageLimits& limits)
    : m_draft(std::move(draft)), m_limits(limits)
{
    std::error_code ignored;
    std::filesystem::remove(m_draft, ignored);
}

TPackageWriter::~TPackageWriter()
{
    if (m_fd >= 0)
        ::close(m_fd);
    std::error_code ignored;
    for (const std::filesystem::path& file : m_batch)
        std::filesystem::remove(file, ignored);
    if (!m_finished)
        std::filesystem::remove(m_draft, ignored);
}

std::string TPackageWriter::Refusal(const std::filesystem::path& file) const
{
    if (m_count >= m_limits.maxEntries)
        return "the package would hold more than " + std::to_string(m_limits.maxEntries) + " records";
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error)
        return "its record cannot be read: " + error.message();
    if (size > m_limits.maxEntrySize)
        return "its record is larger than a package entry may be (" + std::to_string(m_limits.maxEntrySize >> 20)
               + " MiB)";
    return {};
}

void TPackageWriter::Add(const std::filesystem::path& file)
{
    if (const std::string refusal = Refusal(file); !refusal.empty())
        throw PackageError(refusal);
    m_batch.push_back(file);
    ++m_count;
    std::error_code ignored;
    m_pending += std::filesystem::file_size(file, ignored);
}

std::vector<std::filesystem::path> TPackageWriter::TakeBatch()
{
    m_pending = 0;
    return std::exchange(m_batch, {});
}

void TPackageWriter::Put(const void* bytes, std::size_t size)
{
    if (const int error = WriteAll(m_fd, static_cast<const char*>(bytes), size))
        ThrowWriteFailure(m_draft, error);
    m_end += size;
}

void TPackageWriter::Append(const std::filesystem::path& file, std::vector<char>& in, std::vector<char>& out,
                            void* deflater, const std::function<bool()>& goOn)
{
    const auto failed = [&](int error) {
        return PackageError("the record " + file.filename().string() + " cannot be added: "
                            + std::generic_category().message(error));
    };
    const TOpenFile source(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    if (source.fd < 0 || ::fstat(source.fd, &status) != 0)
        throw failed(errno);
    // The entry's figures go into 32-bit fields: a record never comes near
    // (the entry bound is far below), and one that did is refused, not cut.
    if (!S_ISREG(status.st_mode) || static_cast<std::uint64_t>(status.st_size) >= Beyond32 / 2)
        throw PackageError("the record " + file.filename().string() + " cannot be added: it is no record file");
    const std::string name = file.filename().string();
    const auto [time, date] = DosTime(status);
    Written entry{name, 0, 0, 0, m_end, time, date};
    std::string header;
    Little(header, LocalSignature, 4);
    Little(header, Version, 2);
    Little(header, Utf8Names, 2);
    Little(header, Deflated, 2);
    Little(header, time, 2);
    Little(header, date, 2);
    Little(header, 0, 12);   // crc and sizes, once known
    Little(header, name.size(), 2);
    Little(header, 0, 2);
    header += name;
    Put(header.data(), header.size());

    z_stream& stream = static_cast<TDeflater*>(deflater)->stream;
    ::deflateReset(&stream);
    std::uint64_t size = 0;
    std::uint64_t packed = 0;
    uLong crc = ::crc32(0, nullptr, 0);
    for (bool last = false; !last;) {
        ssize_t got = 0;
        do
            got = ::read(source.fd, in.data(), in.size());
        while (got < 0 && errno == EINTR);
        if (got < 0)
            throw failed(errno);
        last = got == 0;
        size += static_cast<std::uint64_t>(got);
        crc = ::crc32(crc, reinterpret_cast<const Bytef*>(in.data()), static_cast<uInt>(got));
        stream.next_in = reinterpret_cast<Bytef*>(in.data());
        stream.avail_in = static_cast<uInt>(got);
        int result = Z_OK;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = static_cast<uInt>(out.size());
            result = ::deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            if (result == Z_STREAM_ERROR)
                throw PackageError("the record " + name + " cannot be deflated");
            const std::size_t have = out.size() - stream.avail_out;
            Put(out.data(), have);
            packed += have;
        } while (stream.avail_out == 0 || (last && result != Z_STREAM_END));
        if (size >= Beyond32 / 2)
            throw PackageError("the record " + name + " cannot be added: it grew while it was added");
        if (goOn && !goOn())
            throw PackageError("the writing of the package was stopped");
    }
    entry.crc = static_cast<std::uint32_t>(crc);
    entry.packed = static_cast<std::uint32_t>(packed);
    entry.size = static_cast<std::uint32_t>(size);
    std::string figures;
    Little(figures, entry.crc, 4);
    Little(figures, entry.packed, 4);
    Little(figures, entry.size, 4);
    if (::pwrite(m_fd, figures.data(), figures.size(), static_cast<off_t>(entry.offset + LocalFiguresAt))
        != static_cast<ssize_t>(figures.size()))
        ThrowWriteFailure(m_draft, errno);
    m_written.push_back(std::move(entry));
}

void TPackageWriter::Zip(const std::vector<std::filesystem::path>& batch, const std::function<bool()>& goOn)
{
    if (batch.empty())
        return;
    // The first batch makes the draft; each later one is appended to it, and
    // what is already there is never read or written again.
    if (m_fd < 0) {
        m_fd = ::open(m_draft.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_fd < 0)
            ThrowWriteFailure(m_draft, errno);
        m_end = 0;
    }
    TDeflater deflater;
    if (!deflater.open)
        throw PackageError("the package cannot be written: the deflater cannot be made");
    std::vector<char> in(BlockSize);
    std::vector<char> out(BlockSize);
    const std::uint64_t start = m_end;
    const std::size_t entries = m_written.size();
    try {
        for (const std::filesystem::path& file : batch)
            Append(file, in, out, &deflater, goOn);
    } catch (...) {
        // A batch is added whole or not at all: the draft is cut back to the
        // batches before it.
        m_written.resize(entries);
        if (::ftruncate(m_fd, static_cast<off_t>(start)) == 0
            && ::lseek(m_fd, static_cast<off_t>(start), SEEK_SET) >= 0)
            m_end = start;
        throw;
    }
    m_zipped += batch.size();
    std::error_code ignored;
    for (const std::filesystem::path& file : batch)
        std::filesystem::remove(file, ignored);
}

void TPackageWriter::WriteDirectory()
{
    const std::uint64_t directoryAt = m_end;
    std::string bytes;
    for (const Written& entry : m_written) {
        const bool farOffset = entry.offset >= Beyond32;
        Little(bytes, CentralSignature, 4);
        Little(bytes, MadeOnUnix | (farOffset ? Zip64Version : Version), 2);
        Little(bytes, farOffset ? Zip64Version : Version, 2);
        Little(bytes, Utf8Names, 2);
        Little(bytes, Deflated, 2);
        Little(bytes, entry.time, 2);
        Little(bytes, entry.date, 2);
        Little(bytes, entry.crc, 4);
        Little(bytes, entry.packed, 4);
        Little(bytes, entry.size, 4);
        Little(bytes, entry.name.size(), 2);
        Little(bytes, farOffset ? 12 : 0, 2);   // extra field
        Little(bytes, 0, 2);                     // comment
        Little(bytes, 0, 2);                     // disk
        Little(bytes, 0, 2);                     // internal attributes
        Little(bytes, std::uint64_t{0100644} << 16, 4);
        Little(bytes, farOffset ? Beyond32 : entry.offset, 4);
        bytes += entry.name;
        if (farOffset) {
            Little(bytes, 0x0001, 2);   // ZIP64 extended information
            Little(bytes, 8, 2);
            Little(bytes, entry.offset, 8);
        }
        if (bytes.size() >= BlockSize) {
            Put(bytes.data(), bytes.size());
            bytes.clear();
        }
    }
    const std::uint64_t count = m_written.size();
    const std::uint64_t directorySize = m_end + bytes.size() - directoryAt;
    const bool zip64 = count >= Beyond16 || directoryAt >= Beyond32 || directorySize >= Beyond32;
    if (zip64) {
        const std::uint64_t recordAt = m_end + bytes.size();
        Little(bytes, Zip64EndSignature, 4);
        Little(bytes, 44, 8);   // the record's size after this field
        Little(bytes, MadeOnUnix | Zip64Version, 2);
        Little(bytes, Zip64Version, 2);
        Little(bytes, 0, 4);
        Little(bytes, 0, 4);
        Little(bytes, count, 8);
        Little(bytes, count, 8);
        Little(bytes, directorySize, 8);
        Little(bytes, directoryAt, 8);
        Little(bytes, Zip64LocatorSignature, 4);
        Little(bytes, 0, 4);
        Little(bytes, recordAt, 8);
        Little(bytes, 1, 4);
    }
    Little(bytes, EndSignature, 4);
    Little(bytes, 0, 2);
    Little(bytes, 0, 2);
    Little(bytes, std::min(count, Beyond16), 2);
    Little(bytes, std::min(count, Beyond16), 2);
    Little(bytes, std::min(directorySize, Beyond32), 4);
    Little(bytes, std::min(directoryAt, Beyond32), 4);
    Little(bytes, 0, 2);
    Put(bytes.data(), bytes.size());
}

void TPackageWriter::Finish(const std::vector<std::filesystem::path>& batch, const std::function<bool()>& goOn)
{
    Zip(batch, goOn);
    if (m_zipped == 0)
        throw PackageError("the package would hold no record");
    WriteDirectory();
    if (::fsync(m_fd) != 0)
        ThrowWriteFailure(m_draft, errno);
    ::close(std::exchange(m_fd, -1));
    // What a reader judges first: the draft is only kept when it passes.
    if (const std::optional<Community::ZipDirectoryFault> fault =
            Community::CheckZipDirectory(m_draft, {m_limits.maxEntries, m_limits.maxDirectorySize}))
        throw PackageError("the package would be larger than a package may be: " + fault->text);
    m_finished = true;
}

namespace {

DraftNamePart& NamePart()
{
    static DraftNamePart part;
    return part;
}

// Twelve letters and digits from the kernel's random source, as mkstemp
// takes: a name nobody else can foresee, so none can be planted or held
// there before it is made.
std::string RandomNamePart()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[12];
    std::size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t read = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            throw PackageError(std::string("no random name can be had for the package's copy: ")
                               + std::generic_category().message(errno));
        got += static_cast<std::size_t>(read);
    }
    std::string part;
    for (const unsigned char byte : bytes)
        part += letters[byte % (sizeof letters - 1)];
    return part;
}

// The copy's new file beside the package, made exclusively under a name
// of its own, each name told to `coming` before it is tried; its
// descriptor, or -1 with errno.
int MakeCopyFile(int folder, const std::string& packageName, std::string& name,
                 const std::function<void(const std::string& name)>& coming)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = "." + packageName + "." + (NamePart() ? NamePart()() : RandomNamePart()) + ".vte.part";
        if (coming)
            coming(name);
        const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Copies the draft into `to`, asking `goOn` after each block; the errno of
// a failure, ECANCELED when stopped, 0 when whole (and on the disk).
int CopyInto(const std::filesystem::path& draft, int to, const std::function<bool()>& goOn)
{
    const TOpenFile from(::open(draft.c_str(), O_RDONLY | O_CLOEXEC));
    if (from.fd < 0)
        return errno;
    std::vector<char> buffer(1u << 20);
    for (;;) {
        if (goOn && !goOn())
            return ECANCELED;
        const ssize_t got = ::read(from.fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            break;
        if (const int error = WriteAll(to, buffer.data(), static_cast<std::size_t>(got)))
            return error;
    }
    // The rename must not put a package in place whose bytes are not yet
    // on the disk.
    return ::fsync(to) == 0 ? 0 : errno;
}

} // namespace

DraftNamePart UseDraftNamePart(DraftNamePart part)
{
    std::swap(NamePart(), part);
    return part;
}

void CommitPackageDraft(const std::filesystem::path& draft, const std::filesystem::path& package,
                        const std::function<bool()>& goOn, const std::function<void(const DraftCopy& copy)>& made,
                        const std::function<void(const std::filesystem::path& copy)>& coming)
{
    const auto cancelled = [] { return PackageCancelled("the writing of the package was stopped"); };
    std::error_code ignored;
    if (goOn && !goOn()) {
        std::filesystem::remove(draft, ignored);
        throw cancelled();
    }
    if (::rename(draft.c_str(), package.c_str()) == 0)
        return;
    const int renameError = errno;
    if (renameError != EXDEV) {
        std::filesystem::remove(draft, ignored);
        ThrowWriteFailure(package, renameError);
    }
    // Another file system: a copy beside the package, renamed there, so the
    // package's path holds the old file or the whole new one, never a part.
    std::filesystem::path folderPath = std::filesystem::absolute(package).parent_path();
    const TOpenFile folder(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::string name;
    int copyFd = -1;
    int error = 0;
    struct stat made_status {};
    try {
        // Named by the folders it really lies in, so that whoever removes it
        // by the note needs no link to reach it.
        std::error_code unknown;
        if (folder.fd >= 0 && (made || coming))
            folderPath = std::filesystem::canonical(folderPath, unknown);
        if (folder.fd < 0 || unknown)
            error = folder.fd < 0 ? errno : unknown.value();
        else
            copyFd = MakeCopyFile(folder.fd, package.filename().string(), name, [&](const std::string& tried) {
                if (coming)
                    coming(folderPath / tried);
            });
        if (error == 0 && copyFd < 0)
            error = errno;
    } catch (...) {
        std::filesystem::remove(draft, ignored);
        throw;
    }
    const TOpenFile copy(copyFd);
    // The copy's folder and the real cause: the package's path names a file
    // that may not even be there.
    if (error != 0) {
        std::filesystem::remove(draft, ignored);
        if (DiskFull(error))
            throw FullDisk(folderPath / name);
        throw PackageError("no copy of the package can be made in " + folderPath.string() + ": "
                           + std::generic_category().message(error));
    }
    if (::fstat(copy.fd, &made_status) != 0)
        error = errno;
    try {
        if (error == 0 && made)
            made({folderPath / name, made_status.st_dev, made_status.st_ino});
    } catch (...) {
        ::unlinkat(folder.fd, name.c_str(), 0);
        std::filesystem::remove(draft, ignored);
        throw;
    }
    if (error == 0)
        error = CopyInto(draft, copy.fd, goOn);
    // The last moment a Cancel holds: after the rename the package is written.
    if (error == 0 && goOn && !goOn())
        error = ECANCELED;
    if (error == 0 && ::renameat(folder.fd, name.c_str(), folder.fd, package.filename().c_str()) != 0)
        error = errno;
    std::filesystem::remove(draft, ignored);
    if (error == 0)
        return;
    if (copy.fd >= 0)
        ::unlinkat(folder.fd, name.c_str(), 0);
    if (error == ECANCELED)
        throw cancelled();
    ThrowWriteFailure(package, error);
}

} // namespace Vaskel::Navigator
