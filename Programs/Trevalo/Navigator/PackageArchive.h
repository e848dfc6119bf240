#pragma once
// The export package (".vte"): a zip archive of one service record file per
// exported item. Reading takes every entry by its base name (a backslash
// counts as a folder separator) and refuses the whole archive when an entry
// names an absolute path, a drive or "..", when its end records name too
// many entries or too large a list of them, or when one entry states more
// than the entry bound; as damaged, naming the fault, when its layout is not
// one a careful reader takes: entries that overlap one another or the list
// (one entry's data counted many times), a local header that says other
// than its record, a list that holds other than its end record counts (a
// 16-bit count that wrapped past 65,535 excepted: the list is read whole),
// a second list behind another end record, a ZIP64 figure missing. Nothing
// is imported then: all this is judged before anything is inflated. There is no bound on
// all entries together: a whole diary is one package, and what it needs is
// judged against the room on the disk (RoomToImport). The entries go to
// disk one at a time, never all into memory.
//
// Writing streams: each record file is added to a draft archive on disk,
// which reads it only when the archive is written, one file at a time; the
// files are written in batches so that the records never all lie on disk
// at once. Each batch is deflated onto the end of the draft, never
// rewriting what is already there, and the list of entries is written once
// at the end. The writer keeps to the bounds the reader judges, so what the
// diary writes it reads back.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/types.h>

namespace Vaskel::Navigator {

// Why a package could not be read or written.
class PackageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The disk a package was written to, or unpacked onto, is full.
class PackageDiskFull : public PackageError {
public:
    using PackageError::PackageError;
};

// A central directory record takes 46 bytes, the entry's name ("12345.xml")
// and its extra fields (at most 12 bytes as the writer makes them): about
// 70 bytes an entry, so 200,000 entries take about 14 MiB of directory,
// read once whole, and about 16 MB as the reader keeps them.
struct PackageLimits {
    std::size_t maxEntries = 200000;
    std::size_t maxEntrySize = 64u << 20;          // bytes, inflated
    std::uint64_t maxDirectorySize = 32u << 20;    // bytes, the archive's list of entries
};

// An open package whose layout, every entry name and stated size have been
// judged:
// its entries are then unpacked one at a time, each into a file of the
// caller's, in archive order (folders and empty names skipped). Not
// copyable; one thread at a time.
class TPackageReader {
public:
    // Opens the archive and judges its list of entries and every local
    // header before anything is inflated. Throws PackageError for a file
    // that is no archive (or no regular file), a damaged layout, an entry or
    // a size the rules refuse.
    explicit TPackageReader(const std::filesystem::path& archive, const PackageLimits& limits = {});
    ~TPackageReader();
    TPackageReader(const TPackageReader&) = delete;
    TPackageReader& operator=(const TPackageReader&) = delete;

    std::size_t Count() const { return m_entries.size(); }
    // What the entries state they inflate to: the largest, and all together.
    std::uint64_t LargestSize() const { return m_largest; }
    std::uint64_t TotalSize() const { return m_total; }
    // The entry's base name in the package, and what it states it inflates to.
    const std::string& Name(std::size_t index) const { return m_entries.at(index).name; }
    std::uint64_t Size(std::size_t index) const { return m_entries.at(index).size; }

    // Inflates the entry into `target` (replaced), from where the open found
    // its data (its local header is not read again). An entry that inflates
    // beyond or short of what it states, or not to its CRC, is refused as
    // damaged; so is an encrypted one, or one neither stored nor deflated.
    // Bytes after its deflate stream, within its stored size, are left
    // unread.
    // `goOn` is asked after each block written; false stops the unpacking.
    // Throws PackageError when the entry cannot be read or written
    // (PackageDiskFull when the disk of `target` is full; a link at
    // `target` is not followed), is refused, or was stopped; what was
    // written until then stays in `target` (its owner removes it).
    void Unpack(std::size_t index, const std::filesystem::path& target,
                const std::function<bool()>& goOn = {}) const;

private:
    // What is kept of an entry from the list: about 80 bytes, so that
    // 200,000 entries cost some 16 MB however the list was laid out.
    struct Entry {
        std::string name;
        std::uint64_t size = 0;     // inflated, as stated
        std::uint64_t packed = 0;   // as stored
        std::uint64_t dataAt = 0;   // where its data begins, as the open judged it
        std::uint32_t crc = 0;
        std::uint16_t method = 0;
        std::uint16_t flags = 0;
    };
    struct Archive;
    std::unique_ptr<Archive> m_archive;
    std::vector<Entry> m_entries;
    std::uint64_t m_largest = 0;
    std::uint64_t m_total = 0;
};

// What the log stored from a record of `recordBytes` takes on the disk. A
// log's file holds its samples and beats in binary: a record of the usual
// channels stores about a quarter of its text, one of short dense samples
// (one or two digits each, stored as eight bytes) up to four times it; a
// file takes a page at least. Likely: what a whole diary's worth costs;
// at most: the bound one record never passes.
std::uint64_t StoredBytesLikely(std::uint64_t recordBytes);
std::uint64_t StoredBytesAtMost(std::uint64_t recordBytes);

// The bytes an import of the package likely needs free on the disk of the
// data folder: the largest entry (they are unpacked one at a time, each
// removed once read) and what the stored logs take. Where it guesses low,
// each record is checked again before it is stored (StoredBytesAtMost).
std::uint64_t RoomToImport(const TPackageReader& package);

// Whether the file is a zip archive (a package), whatever its name: by its
// first bytes, or by its end records when other bytes lie before it; false
// for a text log, an unreadable or a missing file.
bool IsPackageFile(const std::filesystem::path& file);

// A package written into a draft file: the record files are added one at a
// time and zipped in batches, each file removed once it is in the draft.
// Add, TakeBatch and Refusal belong to one thread, Zip and Finish to one
// (maybe another) thread: a batch can be zipped while the next is gathered.
// Finish zips the last batch and checks the draft against the bounds a
// reader takes. The draft goes when the writer goes unless it was finished;
// the caller moves a finished draft into place. Not copyable.
class TPackageWriter {
public:
    // Deflate level 6: five times faster than the highest (9) on service
    // records, for a file 9 % larger; the user waits for the export, and a
    // package is written far more rarely than it is kept.
    static constexpr int CompressionLevel = 6;

    // Will write the draft at `draft` (replaced). Throws PackageError.
    explicit TPackageWriter(std::filesystem::path draft, const PackageLimits& limits = {});
    ~TPackageWriter();
    TPackageWriter(const TPackageWriter&) = delete;
    TPackageWriter& operator=(const TPackageWriter&) = delete;

    // Why the file cannot be an entry (empty: it can): more entries than a
    // package may hold, or larger than an entry may be.
    std::string Refusal(const std::filesystem::path& file) const;
    // Adds the file, to be entered under its bare name. Throws PackageError
    // when Refusal would refuse it.
    void Add(const std::filesystem::path& file);
    // The files added and not yet taken, and their bytes.
    std::uint64_t Pending() const { return m_pending; }
    // How many files were added in all.
    std::size_t Count() const { return m_count; }
    // The files added since the last batch was taken: the caller zips them.
    std::vector<std::filesystem::path> TakeBatch();

    // Zips the batch into the draft and removes its files. `goOn` is asked
    // as the zipping goes; false stops it (PackageError, the draft is then
    // no package). A file source opens its file only while it is zipped, one
    // at a time: a batch of thousands holds no descriptor meanwhile. Throws
    // PackageError.
    void Zip(const std::vector<std::filesystem::path>& batch, const std::function<bool()>& goOn = {});
    // Zips the last batch and checks the whole draft; it is kept then.
    // Throws PackageError when it holds nothing or is beyond the bounds.
    void Finish(const std::vector<std::filesystem::path>& batch, const std::function<bool()>& goOn = {});

private:
    // What the list of entries at the end says of an entry appended.
    struct Written {
        std::string name;
        std::uint32_t crc;
        std::uint32_t packed;
        std::uint32_t size;
        std::uint64_t offset;
        std::uint16_t time;
        std::uint16_t date;
    };
    void Append(const std::filesystem::path& file, std::vector<char>& in, std::vector<char>& out, void* deflater,
                const std::function<bool()>& goOn);
    void Put(const void* bytes, std::size_t size);
    void WriteDirectory();

    std::filesystem::path m_draft;
    PackageLimits m_limits;
    std::vector<std::filesystem::path> m_batch;
    std::uint64_t m_pending = 0;
    std::size_t m_count = 0;
    std::size_t m_zipped = 0;
    bool m_finished = false;
    int m_fd = -1;                  // the draft, open from the first batch on
    std::uint64_t m_end = 0;        // where the next entry goes
    std::vector<Written> m_written;
};

// The job was stopped before the package was written.
class PackageCancelled : public PackageError {
public:
    using PackageError::PackageError;
};

// A copy of the draft the diary made beside the package: its path (its
// folders reached without links) and the file's identity, so that only
// that file is ever removed by name later.
struct DraftCopy {
    std::filesystem::path path;
    dev_t device = 0;
    ino_t inode = 0;
};

// Puts the finished draft in the package's place. The rename into place is
// the one moment the package is written: this returns only once it has
// happened, and before it the package's path is as it was. `goOn` is asked
// just before the rename (and, on another file system, as the copy goes);
// false stops it with PackageCancelled. When the two are on different file
// systems, the draft is first copied into a new file of a name of its own
// beside the package (".<package name>.<random letters>.vte.part", made
// exclusively, never over anything there, no link followed; a name that is
// taken is given up for another), and that copy is renamed. `coming` is
// told each name (its folder reached without links) before a file is made
// under it, and `made` of the file made, before anything is written into
// it: so a note can name it whenever a kill comes. Throws PackageError
// (PackageDiskFull when the package's disk is full; a copy that cannot be
// made names its folder and why); no copy stays then.
void CommitPackageDraft(const std::filesystem::path& draft, const std::filesystem::path& package,
                        const std::function<bool()>& goOn = {},
                        const std::function<void(const DraftCopy& copy)>& made = {},
                        const std::function<void(const std::filesystem::path& copy)>& coming = {});

// The random letters of a copy's name come from `part` instead (tests make
// them foreseeable); empty restores the random ones. Returns the previous.
using DraftNamePart = std::function<std::string()>;
DraftNamePart UseDraftNamePart(DraftNamePart part);

} // namespace Vaskel::Navigator
