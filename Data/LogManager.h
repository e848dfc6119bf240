#pragma once
// LogManager: the one place where stored training logs are obtained. GetLog
// hands out the log of an ID as a shared pointer; all holders of one ID share
// one object, and its file is read once while it stays cached.
//
// The cache keeps at most 120 logs that nobody else holds: a miss while 120
// or more are cached first drops the (up to 40) least recently requested
// unheld ones, which writes their pending changes. Their sample series are
// bounded too (64 MiB together, a few long logs' worth): every request
// drops the least recently requested unheld logs that hold series until
// the rest are within it, so a log let go does not keep its series for long;
// asked for again, it reads them from its file on first use. A held log is
// never dropped. The manager does not know where logs live: the data module
// registers the loader that makes a log from an ID. A caller that will read
// a log whole says so, and a miss then reads the file (header and every
// series) through one open; other callers get the header only, the series
// being read when first asked for.
//
// The log grids want only the scalar values of many logs (GetHeader): those
// come from the log itself while it is cached (so that changes not saved
// yet show), else from a header cache, else from the file's text part
// alone, without making a log, and are then kept in the header cache and
// in a header store file beside the logs (LogHeaderStore), which a program
// started again reads instead of the log files whose stamps still match.
// The header cache keeps no log that the manager has handed out since its
// header was taken: a holder may change it, and the log's file is written
// when it leaves the cache (or by Save), before the next header is read
// from the file. Logs are therefore changed through the manager's logs
// only; a file replaced behind its back in the same run keeps its old
// header until the log is next handed out or discarded.
//
// Threads: GetLog, GetHeader, Unload and SetLoader may be called from any
// thread; one lock serialises them, including the loader's run and the
// eviction (a log that another thread is using is neither weighed nor
// dropped by the bound on series). The logs themselves have their own lock
// (TrainingLog::Lock). Not copyable.
#include "Common/OS/Singleton.h"
#include "Common/SWToolkit/Function.h"
#include "Data/LogHeader.h"
#include "Data/TrainingLog.h"

#include <memory>
#include <span>
#include <stop_token>

namespace Vaskel::Training {

class LogManagerImp;

class LogManager : public SwToolkit::TSingleton<LogManager> {
public:
    using LoadScope = Storage::LogFile::LoadScope;
    // Makes the log of an ID, reading as much of its file as the scope says.
    using Loader = SwToolkit::IFunction2<TrainingLog*, const int&, LoadScope>;
    // The name of the file of an ID, for reading headers without a log.
    using FileNames = SwToolkit::IFunction1<std::string, const int&>;

    // The program uses the process-wide Instance(); a test may make a manager
    // of its own. Destruction releases every cached log: those that nobody
    // else holds are destroyed, writing their pending changes.
    LogManager();
    ~LogManager();
    LogManager(const LogManager&) = delete;
    LogManager& operator=(const LogManager&) = delete;

    // The cached or newly loaded log; empty while no loader is registered.
    // An exception of the loader passes to the caller and caches nothing.
    // The scope applies to a miss only: a cached log is handed out as it is,
    // and a caller that wants all its series asks it for them (LoadSeries).
    std::shared_ptr<TrainingLog> GetLog(const int& logId, LoadScope scope = LoadScope::Header);
    // Not owned; null unregisters. The loader must stay alive while it is
    // registered. Another loader means another diary: the logs the one
    // before loaded leave the cache (those nobody holds are destroyed,
    // writing their pending changes into their own files).
    void SetLoader(Loader* loader);
    // What a diary that closes calls: unregisters its loader and file names
    // when they are still the registered ones (a diary opened since keeps
    // its own).
    void ReleaseLoader(Loader* loader);
    // Not owned; null unregisters. Without it, a header that is not cached
    // is taken from a log the loader makes (and that is then dropped).
    // `headerStore` names the header store file of these logs (empty: none);
    // it is written when the names change and when the manager goes. It is
    // read on a helper thread of the manager's from now on, which then
    // stamps the files of its headers (as CheckHeaders does), a few hundred
    // at a time under the lock, so that a program started again shows its
    // first large selection without stamping thousands of files first. The
    // names must answer on that thread until they are unregistered (which
    // waits for it).
    void SetFileNames(FileNames* names, std::string headerStore = {});

    // The grid header of the log (see above); false, with `header`
    // unchanged, when neither a loader nor file names are registered. An
    // exception of the loader passes to the caller and caches nothing.
    bool GetHeader(int logId, LogHeader& header);
    // The same into a grid row and the activity ID, as AssignHeader puts it
    // (the row shares the texts of the header cache, or of rows read
    // before it where they repeat); the row's activity name, end and
    // colour are left to the caller.
    bool GetHeader(int logId, UpperGridData& row, int& activityId);

    // For a grid about to ask for the headers of many logs one by one: the
    // files of those whose header store entries this run has not checked
    // yet are stamped together (see LogHeaderStore::StampsOf), and the
    // entries whose files still match become known, so that GetHeader
    // finds them without a look at the file each. What GetHeader gives is
    // the same with or without this; a file that no longer matches is read
    // when its header is asked for.
    void CheckHeaders(std::span<const int> logIds);

    // The log of a deleted ID: it leaves the cache and, for every holder
    // still using it, stops writing its file (see TrainingLog::Discard).
    void Discard(int logId);

    // The caller stored or read this log and nothing shows it: when nobody
    // else holds it, it leaves the cache now (writing its pending changes)
    // rather than keep its series until the bound above drops it.
    void Unload(int logId);

    // Asks the helper thread that stamps the store's files (see
    // SetFileNames) to stop and waits for it; the entries it did not reach
    // are stamped when they are shown. For a caller that needs the process
    // without the manager's thread, as one about to fork does: the thread
    // holds the manager's lock a batch at a time. Not under the lock; any
    // thread but the helper. The next SetFileNames with a store starts it
    // again.
    void StopChecking();

    // Number of cached logs (held or not).
    std::size_t CachedCount() const;
    // Number of headers in the header cache.
    std::size_t CachedHeaderCount() const;

private:
    // Reads the header store file at the first need (under the lock).
    void OpenStore();
    // Stamps the files of these logs, not cached and with store entries
    // unchecked in this run, and confirms the entries that still match
    // (under the lock).
    void ConfirmStamps(std::span<const int> logIds);
    // The helper thread's work: the store's unchecked entries, batch after
    // batch, until all are done or the thread is asked to stop.
    void CheckStoredHeaders(const std::stop_token& stop);

    std::unique_ptr<LogManagerImp> m_imp;
};

} // namespace Vaskel::Training
