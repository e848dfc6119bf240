#pragma once
// The export package (".vte"): a zip archive of one service record file per
// exported item. Reading takes every entry by its base name (a backslash
// counts as a folder separator) and refuses the whole archive when an entry
// names an absolute path, a drive or "..", when there are too many entries,
// or when one inflates beyond the bound; nothing is extracted then. Writing
// goes through a file beside the target that replaces it only when whole.
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vaskel::Navigator {

// Why a package could not be read or written.
class PackageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PackageLimits {
    std::size_t maxEntries = 10000;
    std::size_t maxEntrySize = 64u << 20;   // bytes, inflated
};

struct PackageEntry {
    std::string name;      // the base name
    std::string content;
};

// The entries, in archive order (folders and empty names skipped). Throws
// PackageError for a file that is no archive, an entry the rules refuse, or
// when the zip library cannot be loaded.
std::vector<PackageEntry> ReadPackage(const std::filesystem::path& archive, const PackageLimits& limits = {});

// Whether the file is a zip archive by its first bytes (a package), whatever
// its name; false for a text log, an unreadable or a missing file.
bool IsPackageFile(const std::filesystem::path& file);

// Writes the files, each under its bare name, into a new archive at the
// path. Throws PackageError; the path is then left as it was.
void WritePackage(const std::filesystem::path& archive, const std::vector<std::filesystem::path>& files);

// A folder only this user can enter, removed with everything in it when the
// object goes.
class TPrivateFolder {
public:
    TPrivateFolder();
    ~TPrivateFolder();
    TPrivateFolder(const TPrivateFolder&) = delete;
    TPrivateFolder& operator=(const TPrivateFolder&) = delete;
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace Vaskel::Navigator
