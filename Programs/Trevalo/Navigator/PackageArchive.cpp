#include "Programs/Trevalo/Navigator/PackageArchive.h"

#include "Community/KvZip.h"
#include "Community/ZipLibrary.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <system_error>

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

std::string ReadEntry(const Community::TZipLibrary& libzip, zip_t* archive, zip_uint64_t index, const std::string& name,
                      std::size_t maxSize)
{
    std::unique_ptr<zip_file_t, decltype(&::zip_fclose)> file(libzip.zip_fopen_index(archive, index, 0),
                                                              libzip.zip_fclose);
    if (!file)
        throw PackageError("the entry " + name + " cannot be read: " + libzip.zip_strerror(archive));
    std::string content;
    char buffer[65536];
    for (;;) {
        const zip_int64_t read = libzip.zip_fread(file.get(), buffer, sizeof buffer);
        if (read < 0)
            throw PackageError("the entry " + name + " cannot be read");
        if (read == 0)
            break;
        // The stored size may lie: the bound holds for what really comes out.
        if (content.size() + static_cast<std::size_t>(read) > maxSize)
            throw PackageError("the entry " + name + " is larger than a package entry may be");
        content.append(buffer, static_cast<std::size_t>(read));
    }
    return content;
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

std::vector<PackageEntry> ReadPackage(const std::filesystem::path& file, const PackageLimits& limits)
{
    const Community::TZipLibrary& libzip = ZipLibrary();
    int error = 0;
    std::unique_ptr<zip_t, decltype(&::zip_discard)> archive(libzip.zip_open(file.c_str(), ZIP_RDONLY, &error),
                                                             libzip.zip_discard);
    if (!archive)
        throw PackageError("the file is no export package: " + file.string());
    const zip_int64_t count = libzip.zip_get_num_entries(archive.get(), 0);
    if (count < 0 || static_cast<std::size_t>(count) > limits.maxEntries)
        throw PackageError("the package holds more files than a package may");
    // Every name is checked before anything is read.
    std::vector<std::pair<zip_uint64_t, std::string>> names;
    for (zip_int64_t index = 0; index < count; ++index) {
        zip_stat_t stat;
        if (libzip.zip_stat_index(archive.get(), static_cast<zip_uint64_t>(index), 0, &stat) != 0
            || stat.name == nullptr)
            throw PackageError("the package's list of files cannot be read");
        if ((stat.valid & ZIP_STAT_SIZE) != 0 && stat.size > limits.maxEntrySize)
            throw PackageError(std::string("the entry ") + stat.name + " is larger than a package entry may be");
        std::string base = BaseName(stat.name);
        if (!base.empty() && base != "." )
            names.emplace_back(static_cast<zip_uint64_t>(index), std::move(base));
    }
    std::vector<PackageEntry> entries;
    for (const auto& [index, name] : names)
        entries.push_back({name, ReadEntry(libzip, archive.get(), index, name, limits.maxEntrySize)});
    return entries;
}

void WritePackage(const std::filesystem::path& archive, const std::vector<std::filesystem::path>& files)
{
    std::string bytes;
    try {
        bytes = Community::ZipFiles(files, std::nullopt);
    } catch (const Community::ZipError& error) {
        throw PackageError(error.what());
    }
    std::filesystem::path partial = archive;
    partial += ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(partial, ignored);
            throw PackageError("the package cannot be written to " + archive.string());
        }
    }
    std::error_code renamed;
    std::filesystem::rename(partial, archive, renamed);
    if (renamed) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        throw PackageError("the package cannot be written to " + archive.string() + ": " + renamed.message());
    }
}

TPrivateFolder::TPrivateFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "trevalix-package-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw PackageError("no temporary folder can be made");
    m_path = pattern;
}

TPrivateFolder::~TPrivateFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

} // namespace Vaskel::Navigator
