#pragma once
// The export package (".vte"): a zip archive of one service record file per
// exported item. Reading takes every entry by its base name (a backslash
// counts as a folder separator) and refuses the whole archive when an entry
// names an absolute path, a drive or "..", when its end records name too
// many entries or too large a list of them, or when one entry or all of
// them together inflate beyond the bounds; nothing is imported then. The
// entries go to disk one at a time, never all into memory. Writing goes
// through a draft beside the target that replaces it only when whole.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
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

// An open package whose every entry name and stated size has been judged:
// its entries are then unpacked one at a time, each into a file of the
// caller's, in archive order (folders and empty names skipped). Not
// copyable; one thread at a time.
class TPackageReader {
public:
    // Opens the archive and judges its list of entries before anything is
    // inflated. Throws PackageError for a file that is no archive, an entry
    // or a size the rules refuse, or when the zip library cannot be loaded.
    explicit TPackageReader(const std::filesystem::path& archive, const PackageLimits& limits = {});
    ~TPackageReader();
    TPackageReader(const TPackageReader&) = delete;
    TPackageReader& operator=(const TPackageReader&) = delete;

    std::size_t Count() const { return m_entries.size(); }
    // The entry's base name in the package.
    const std::string& Name(std::size_t index) const { return m_entries.at(index).name; }

    // Inflates the entry into `target` (replaced). An entry that inflates
    // beyond what it states is refused as damaged. `goOn` is asked after
    // each block written; false stops the unpacking. Throws PackageError
    // when the entry cannot be read or written, is refused, or was stopped;
    // what was written until then stays in `target` (its owner removes it).
    void Unpack(std::size_t index, const std::filesystem::path& target,
                const std::function<bool()>& goOn = {}) const;

private:
    struct Entry {
        std::uint64_t index;
        std::string name;
        std::uint64_t size;
    };
    struct Archive;
    std::unique_ptr<Archive> m_archive;
    std::vector<Entry> m_entries;
};

// Whether the file is a zip archive by its first bytes (a package), whatever
// its name; false for a text log, an unreadable or a missing file.
bool IsPackageFile(const std::filesystem::path& file);

// Writes the files, each under its bare name, into a new archive beside the
// path (the path with ".part" added) and returns that draft; the path itself
// is untouched until CommitPackageDraft. Throws PackageError; no draft is
// left then.
std::filesystem::path WritePackageDraft(const std::filesystem::path& archive,
                                        const std::vector<std::filesystem::path>& files);
// Puts the draft in the archive's place. Throws PackageError; the draft is
// removed and the path left as it was then.
void CommitPackageDraft(const std::filesystem::path& draft, const std::filesystem::path& archive);

} // namespace Vaskel::Navigator
