#pragma once
// LogHeaderStore: the grid headers of stored logs, in memory and in one file
// beside the logs, so that a program started again shows its log grids
// without opening every log file. The store file stays open while its
// headers are wanted: its index is held, each header is read from it when
// asked for (through a small window, as grids ask in the order of the
// file), rather than megabytes of them kept beside the grids' own rows. The
// open file is the one read even when it is replaced meanwhile; a header
// that can no longer be read from it (the file cut short in place) is read
// from its log file. Each header is kept with the stamp of the
// log file it was read from (size, modification time, inode): a file
// changed, replaced or removed since no longer matches, and its header is
// read again. A header whose stamp was checked in this run is "known" and
// is handed out without looking at the file again, until Forget. The store
// is only a cache: a damaged or missing store file reads as empty, and a
// store that cannot be written is simply not kept.
//
// Not thread-safe (the log manager serialises it); not copyable.
#include "Common/SWToolkit/SharedTextCache.h"
#include "Data/LogHeader.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vaskel::Training {

class LogHeaderStore {
public:
    // Which version of a log file a header was read from.
    struct Stamp {
        std::int64_t size = 0;
        std::int64_t modified = 0;   // nanoseconds since the epoch
        std::uint64_t inode = 0;
        bool operator==(const Stamp&) const = default;
    };
    // The stamp of the file now; false when there is no such file.
    static bool StampOf(const std::string& fileName, Stamp& stamp);
    // The stamps of many files at once, as StampOf gives them (none for a
    // file that is not there): each folder is looked up once, and the work
    // is shared among a few threads where the process may run on several
    // cores.
    static void StampsOf(std::span<const char* const> fileNames, std::span<std::optional<Stamp>> stamps);

    // Empty: no file given yet.
    LogHeaderStore() = default;
    ~LogHeaderStore();
    LogHeaderStore(const LogHeaderStore&) = delete;
    LogHeaderStore& operator=(const LogHeaderStore&) = delete;

    // Forgets what it holds and reads the store file (an empty name: no
    // file, headers kept in memory only). Unreadable content counts as none.
    void Open(std::string fileName);
    // The header checked in this run, into `row` and `activityId` (see
    // AssignHeader: every field the header gives is assigned, texts shared
    // with the header held or with those of headers read shortly before;
    // the activity name, end and colour are the caller's to set); false
    // (both unchanged) when there is none.
    bool Known(int logId, UpperGridData& row, int& activityId);
    // The header read from a file of this stamp, as Known gives it, which
    // makes it known; false (both unchanged) when there is none.
    bool Check(int logId, const Stamp& stamp, UpperGridData& row, int& activityId);
    // Whether the store holds a header read from a file whose stamp this
    // run has not checked yet.
    bool Unchecked(int logId) const;
    // The stamp of the log's file now: a header read from a file of this
    // stamp becomes known (as by Check); any other is left as it was.
    void Confirm(int logId, const Stamp& stamp);
    // The IDs of up to `most` headers of the store file, from the position
    // `from` on in the order of their IDs, whose stamps this run has not
    // checked (Unchecked), appended to `ids`; the position after the last
    // one looked at (Size of the file's index at its end).
    std::size_t UncheckedIds(std::size_t from, std::size_t most, std::vector<int>& ids) const;
    // Entries of the store file's index (known or not, gone or not).
    std::size_t StoredCount() const { return m_stored.size(); }
    // Keeps a header just read (known from now on); a header without a
    // stamp (no file) stays in memory only.
    const LogHeader& Put(int logId, LogHeader header, const Stamp* stamp);
    // The log may change: its header must be checked again.
    void Forget(int logId);
    // The log is gone: its header goes, from the file too at the next save.
    void Remove(int logId);
    // Writes the store file when anything was put since it was read.
    void Save();

    // Headers held, known or not.
    std::size_t Size() const;

private:
    // One per log the store holds (tens of thousands): 48 bytes, the store
    // file's offsets in four bytes each (a store file of 4 GiB or more is
    // not read).
    struct Entry {
        Stamp stamp;
        // Null while it is only in the store file (at `stored`): a header
        // handed out is made from its bytes each time, which costs about
        // what a copy does.
        std::unique_ptr<LogHeader> header;
        int id = 0;
        std::uint32_t stored = 0;
        std::uint32_t storedSize = 0;
        bool stamped = false;   // read from a file of `stamp`
        bool known = false;     // stamp checked (or read) in this run
        bool gone = false;      // an entry of the store file no longer held
    };
    // The entry held for the ID; null when there is none.
    Entry* Find(int logId);
    const Entry* Find(int logId) const;
    // The entry for the ID, made (empty) when there is none.
    Entry& Make(int logId);
    // The entry's header, into `row` and `activityId` (every field); false
    // when its bytes in the store file cannot be read or do not read as a
    // header.
    bool CopyOut(const Entry& entry, UpperGridData& row, int& activityId);
    // The bytes [at, at + length) of the open store file, valid until the
    // next call; null when they cannot be read.
    const char* Read(std::size_t at, std::size_t length);
    void CloseFile();

    std::string m_fileName;
    int m_file = -1;             // the store file read, while its entries are held
    std::size_t m_fileSize = 0;
    // The part of the file read last, from m_windowAt: reused from header to
    // header, so that its pages are touched once.
    static constexpr std::size_t kWindowBytes = std::size_t(256) << 10;
    static constexpr std::size_t kJumpBytes = std::size_t(4) << 10;   // read after a jump
    std::unique_ptr<char[]> m_window;
    std::size_t m_windowAt = 0;
    std::size_t m_windowFilled = 0;
    std::string m_longHeader;    // a header longer than the window
    // The store file's entries in the order of their IDs (a vector rather
    // than a map: one block for thousands of them).
    std::vector<Entry> m_stored;
    std::unordered_map<int, Entry> m_added;   // entries of IDs the file did not hold
    // The texts of the headers read and put last, shared by the rows made
    // of them (an athlete's name, notes that repeat).
    SwToolkit::SharedTextCache m_texts;
    // Grids ask for IDs mostly in the order of the file or against it: the
    // entry after the last one found is tried first, then the one before it.
    mutable std::size_t m_next = 0;
    bool m_changed = false;
};

} // namespace Vaskel::Training
