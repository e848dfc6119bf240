#include "Programs/Trevalo/Navigator/PackageArchive.h"

#include "Community/KvZip.h"
#include "Community/ZipBounds.h"
#include "Community/ZipLibrary.h"

#include <cctype>
#include <fstream>
#include <memory>
#include <system_error>
#include <vector>

namespace Vaskel::Navigator {
namespace {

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
    // A zip starts with a local file header, or with the end record when it is empty.
    std::ifstream in(file, std::ios::binary);
    char head[4] = {};
    if (!in.read(head, sizeof head))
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
    std::uint64_t total = 0;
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
        total += size;
        if (total > limits.maxTotalSize)
            throw PackageError("the package's files together are larger than a package may hold ("
                               + std::to_string(limits.maxTotalSize >> 20) + " MiB)");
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

std::filesystem::path WritePackageDraft(const std::filesystem::path& archive,
                                        const std::vector<std::filesystem::path>& files)
{
    std::string bytes;
    try {
        bytes = Community::ZipFiles(files, std::nullopt);
    } catch (const Community::ZipError& error) {
        throw PackageError(error.what());
    }
    std::filesystem::path draft = archive;
    draft += ".part";
    std::ofstream out(draft, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::error_code ignored;
        std::filesystem::remove(draft, ignored);
        throw PackageError("the package cannot be written to " + archive.string());
    }
    return draft;
}

void CommitPackageDraft(const std::filesystem::path& draft, const std::filesystem::path& archive)
{
    std::error_code renamed;
    std::filesystem::rename(draft, archive, renamed);
    if (renamed) {
        std::error_code ignored;
        std::filesystem::remove(draft, ignored);
        throw PackageError("the package cannot be written to " + archive.string() + ": " + renamed.message());
    }
}

} // namespace Vaskel::Navigator
