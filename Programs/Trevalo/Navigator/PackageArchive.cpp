#include "Programs/Trevalo/Navigator/PackageArchive.h"

#include "Community/ZipBounds.h"
#include "Community/ZipLibrary.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cctype>
#include <fstream>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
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


// The base name of an entry, or why it is refused.
std::string BaseName(const std::string& name)
{
    std::string path = name;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    const bool drive = path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
    if (path.empty() || path.front() == '/' || drive)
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

// Inflates the entry into `target`, at most `allowed` bytes (what it
// states, within the bounds): the stated size may lie, the bound holds for
// what really comes out.
void UnpackEntry(const Community::TZipLibrary& libzip, zip_t* archive, zip_uint64_t index, const std::string& name,
                 std::uint64_t allowed, const std::filesystem::path& target, const std::function<bool()>& goOn)
{
    std::unique_ptr<zip_file_t, decltype(&::zip_fclose)> entry(libzip.zip_fopen_index(archive, index, 0),
                                                               libzip.zip_fclose);
    if (!entry)
        throw PackageError("the entry " + name + " cannot be read: " + libzip.zip_strerror(archive));
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (!out)
        throw PackageError("the entry " + name + " cannot be unpacked");
    std::uint64_t written = 0;
    std::vector<char> buffer(1u << 16);
    for (;;) {
        const zip_int64_t read = libzip.zip_fread(entry.get(), buffer.data(), buffer.size());
        if (read < 0)
            throw PackageError("the entry " + name + " cannot be read");
        if (read == 0)
            break;
        written += static_cast<std::uint64_t>(read);
        if (written > allowed)
            throw PackageError("the entry " + name + " is larger than it says or than a package entry may be");
        if (!out.write(buffer.data(), read))
            throw PackageError("the entry " + name + " cannot be unpacked");
        if (goOn && !goOn())
            throw PackageError("the unpacking of " + name + " was stopped");
    }
    out.close();
    if (!out)
        throw PackageError("the entry " + name + " cannot be unpacked");
}

// The zip library, or a PackageError saying why it cannot be loaded.
const Community::TZipLibrary& ZipLibrary()
{
    try {
        return Community::TZipLibrary::Instance();
    } catch (const Community::ZipError& error) {
        throw PackageError(error.what());
    }
}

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
    return start == std::string("PK\x03\x04", 4) || start == std::string("PK\x05\x06", 4);
}

// The open archive, closed with its holder: also when the reader's own
// construction refuses the package half-way.
struct TPackageReader::Archive {
    const Community::TZipLibrary& libzip;
    zip_t* zip;
    ~Archive() { libzip.zip_discard(zip); }
};

TPackageReader::TPackageReader(const std::filesystem::path& file, const PackageLimits& limits)
{
    // The library reads the whole list of entries it is given: its size and
    // length are judged from the archive's end records first.
    if (const std::optional<Community::ZipDirectoryFault> fault =
            Community::CheckZipDirectory(file, {limits.maxEntries, limits.maxDirectorySize})) {
        if (fault->beyondBounds)
            throw PackageError("the package is larger than a package may be: " + fault->text);
        throw PackageError("the file is no export package: " + file.string());
    }
    const Community::TZipLibrary& libzip = ZipLibrary();
    int error = 0;
    zip_t* zip = libzip.zip_open(file.c_str(), ZIP_RDONLY, &error);
    if (zip == nullptr)
        throw PackageError("the file is no export package: " + file.string());
    m_archive.reset(new Archive{libzip, zip});
    const zip_int64_t count = libzip.zip_get_num_entries(zip, 0);
    if (count < 0 || static_cast<std::size_t>(count) > limits.maxEntries)
        throw PackageError("the package holds more files than a package may");
    // Every name and stated size is judged before anything is inflated.
    for (zip_int64_t index = 0; index < count; ++index) {
        zip_stat_t stat;
        if (libzip.zip_stat_index(zip, static_cast<zip_uint64_t>(index), 0, &stat) != 0 || stat.name == nullptr)
            throw PackageError("the package's list of files cannot be read");
        std::string base = BaseName(stat.name);
        if (base.empty() || base == ".")
            continue;
        const std::uint64_t size = (stat.valid & ZIP_STAT_SIZE) != 0 ? stat.size : limits.maxEntrySize;
        if (size > limits.maxEntrySize)
            throw PackageError(std::string("the entry ") + stat.name + " is larger than a package entry may be");
        m_total += size;
        m_largest = std::max(m_largest, size);
        m_entries.push_back({static_cast<std::uint64_t>(index), std::move(base), size});
    }
}

TPackageReader::~TPackageReader() = default;

void TPackageReader::Unpack(std::size_t index, const std::filesystem::path& target,
                            const std::function<bool()>& goOn) const
{
    const Entry& entry = m_entries.at(index);
    UnpackEntry(m_archive->libzip, m_archive->zip, entry.index, entry.name, entry.size, target, goOn);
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

TPackageWriter::TPackageWriter(std::filesystem::path draft, const PackageLimits& limits)
    : m_draft(std::move(draft)), m_limits(limits)
{
    ZipLibrary();
    std::error_code ignored;
    std::filesystem::remove(m_draft, ignored);
}

TPackageWriter::~TPackageWriter()
{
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

namespace {

int GoOnOrCancel(zip_t*, void* goOn)
{
    const auto& ask = *static_cast<const std::function<bool()>*>(goOn);
    return ask && !ask() ? 1 : 0;
}

} // namespace

void TPackageWriter::Zip(const std::vector<std::filesystem::path>& batch, const std::function<bool()>& goOn)
{
    if (batch.empty())
        return;
    const Community::TZipLibrary& libzip = ZipLibrary();
    int code = 0;
    // The first batch makes the draft; each later one adds to it.
    zip_t* zip = libzip.zip_open(m_draft.c_str(), m_zipped == 0 ? ZIP_CREATE | ZIP_TRUNCATE : 0, &code);
    if (zip == nullptr)
        throw PackageError("the package cannot be written to " + m_draft.string());
    std::unique_ptr<zip_t, decltype(&::zip_discard)> open(zip, libzip.zip_discard);
    const auto failed = [&](const std::filesystem::path& file) {
        return PackageError("the record " + file.filename().string() + " cannot be added: " + libzip.zip_strerror(zip));
    };
    for (const std::filesystem::path& file : batch) {
        zip_source_t* source = libzip.zip_source_file(zip, file.c_str(), 0, -1);
        if (source == nullptr)
            throw failed(file);
        const zip_int64_t index =
            libzip.zip_file_add(zip, file.filename().c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            libzip.zip_source_free(source);
            throw failed(file);
        }
        if (libzip.zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                                            static_cast<zip_uint32_t>(CompressionLevel)) != 0)
            throw failed(file);
    }
    libzip.zip_register_cancel_callback_with_state(zip, &GoOnOrCancel, nullptr,
                                                   const_cast<std::function<bool()>*>(&goOn));
    if (libzip.zip_close(zip) != 0) {
        const std::string why = libzip.zip_strerror(zip);
        libzip.zip_register_cancel_callback_with_state(zip, nullptr, nullptr, nullptr);
        if (goOn && !goOn())
            throw PackageError("the writing of the package was stopped");
        throw PackageError("the package cannot be written to " + m_draft.string() + ": " + why);
    }
    open.release();   // closed, and freed with it
    m_zipped += batch.size();
    std::error_code ignored;
    for (const std::filesystem::path& file : batch)
        std::filesystem::remove(file, ignored);
}

void TPackageWriter::Finish(const std::vector<std::filesystem::path>& batch, const std::function<bool()>& goOn)
{
    Zip(batch, goOn);
    if (m_zipped == 0)
        throw PackageError("the package would hold no record");
    // What a reader judges first: the draft is only kept when it passes.
    if (const std::optional<Community::ZipDirectoryFault> fault =
            Community::CheckZipDirectory(m_draft, {m_limits.maxEntries, m_limits.maxDirectorySize}))
        throw PackageError("the package would be larger than a package may be: " + fault->text);
    m_finished = true;
}

namespace {

bool DiskFull(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

PackageError WriteFailure(const std::filesystem::path& package, int error)
{
    const std::filesystem::path folder = std::filesystem::absolute(package).parent_path();
    if (DiskFull(error))
        return PackageDiskFull("the disk of " + folder.string() + " is full");
    return PackageError("the package cannot be written to " + package.string() + ": "
                        + std::generic_category().message(error));
}

// The copy's new file beside the package, made exclusively under a name
// of its own; its descriptor, or -1 with errno.
int MakeCopyFile(int folder, const std::string& packageName, std::string& name)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = "." + packageName + "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".vte.part";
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
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, buffer.data() + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0)
                return errno;
            done += put;
        }
    }
    // The rename must not put a package in place whose bytes are not yet
    // on the disk.
    return ::fsync(to) == 0 ? 0 : errno;
}

} // namespace

void CommitPackageDraft(const std::filesystem::path& draft, const std::filesystem::path& package,
                        const std::function<bool()>& goOn, const std::function<void(const DraftCopy& copy)>& made)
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
        throw WriteFailure(package, renameError);
    }
    // Another file system: a copy beside the package, renamed there, so the
    // package's path holds the old file or the whole new one, never a part.
    std::filesystem::path folderPath = std::filesystem::absolute(package).parent_path();
    const TOpenFile folder(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::string name;
    const TOpenFile copy(folder.fd < 0 ? -1 : MakeCopyFile(folder.fd, package.filename().string(), name));
    int error = copy.fd < 0 ? errno : 0;
    struct stat made_status {};
    if (error == 0 && ::fstat(copy.fd, &made_status) != 0)
        error = errno;
    try {
        if (error == 0 && made) {
            // Named by the folders it really lies in, so that whoever removes
            // it by the note needs no link to reach it.
            folderPath = std::filesystem::canonical(folderPath);
            made({folderPath / name, made_status.st_dev, made_status.st_ino});
        }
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
    throw WriteFailure(package, error);
}

} // namespace Vaskel::Navigator
