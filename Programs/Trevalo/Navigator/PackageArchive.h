#pragma once
// The export package (".vte"): a zip archive of one service record file per
// exported item. Reading takes every entry by its base name (a backslash
// counts as a folder separator) and refuses the whole archive when an entry
// names an absolute path, a drive or "..", when its end records name too
// many entries or too large a list of them, or when one entry or all of
// them together inflate beyond the bounds; nothing is imported then. The
// entries go to disk one at a time, never all into memory. Writing goes
// through a file beside the target that replaces it only when whole.
#include <cstddef>
#include <cstdint>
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
    std::size_t maxEntrySize = 64u << 20;          // bytes, inflated
    std::uint64_t maxTotalSize = 1024ull << 20;    // bytes, all entries inflated
    std::uint64_t maxDirectorySize = 4u << 20;     // bytes, the archive's list of entries
};

struct PackageFile {
    std::string name;             // the entry's base name
    std::filesystem::path file;   // where its content was unpacked
};

// Unpacks the entries, in archive order (folders and empty names skipped),
// each into a file of its own in `folder`, one after the other. Every name
// and stated size is judged before anything is inflated; an entry that
// inflates beyond what it states is refused as damaged. Throws
// PackageError for a file that is no archive, an entry or a size the rules
// refuse, a file that cannot be written, or when the zip library cannot be
// loaded; what was unpacked until then stays in `folder` (whose owner
// removes it).
std::vector<PackageFile> UnpackPackage(const std::filesystem::path& archive, const std::filesystem::path& folder,
                                       const PackageLimits& limits = {});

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
