#include "Data/LogManager.h"

#include "Common/OS/ProgramThreads.h"
#include "Common/SWToolkit/ResourceMap.h"
#include "Data/LogHeaderStore.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace Vaskel::Training {

namespace {
constexpr std::uint32_t LowMark = 80;
constexpr std::uint32_t HighMark = 120;
// The series that logs nobody holds may keep in memory together. The count
// alone lets 120 long logs (up to about 40 MB of series each) stay. This
// is room for some ninety logs of two hours with every channel and their
// beats (there the count is the tighter bound), so that going back and
// forth between a month's logs reads nothing again, but for one or two
// logs at a record's bounds only. What views and the analysis hold is theirs.
constexpr std::size_t SeriesBytesBound = 64u * 1024u * 1024u;

// What a cached log weighs against that bound; nothing while a thread still
// uses it (it stays, and is weighed again at the next request).
std::optional<std::size_t> WeighSeries(TrainingLog& log)
{
    const auto lock = log.TryLock();
    if (!lock.owns_lock())
        return std::nullopt;
    return log.SeriesBytes();
}

// The cache knows only IDs: this hands the registered loader the scope of
// the request under way (set under the manager's lock before each Get).
// It also keeps the IDs it loaded, so that the logs of a loader that goes
// can all be let go.
class ScopedLoader final : public SwToolkit::IFunction1<TrainingLog*, const int&> {
public:
    TrainingLog* Call(const int& logId) override
    {
        loaded.insert(logId);
        return loader->Call(logId, scope);
    }

    LogManager::Loader* loader = nullptr;   // not owned
    LogManager::LoadScope scope = LogManager::LoadScope::Header;
    std::set<int> loaded;
};
// Whether the file of this stamp was last written long enough ago that a
// later write shows in its modification time (file systems keep it in
// ticks of up to a few milliseconds; some in whole seconds).
bool Settled(const LogHeaderStore::Stamp& stamp)
{
    constexpr std::int64_t Margin = 3'000'000'000;   // nanoseconds
    const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    return stamp.modified < now - Margin;
}

} // namespace

class LogManagerImp : public SwToolkit::TResourceMap<int, TrainingLog> {
public:
    LogManagerImp() : TResourceMap(LowMark, HighMark) {}
    mutable std::mutex mutex;
    ScopedLoader scopedLoader;
    LogManager::FileNames* fileNames = nullptr;   // not owned
    LogHeaderStore store;   // the header cache, kept in its file when there is one
    std::string storeName;   // read into `store` at the first header read from a file
    bool storeOpen = false;
    std::jthread checker;   // stamps the store's files ahead of the grids (CheckStoredHeaders)
    std::optional<Os::ProgramThreadMark> checkerCounted;   // from the checker's start until it is joined
};

LogManager::LogManager() : m_imp(std::make_unique<LogManagerImp>()) {}

LogManager::~LogManager()
{
    StopChecking();
    m_imp->store.Save();
}

std::shared_ptr<TrainingLog> LogManager::GetLog(const int& logId, LoadScope scope)
{
    std::lock_guard<std::mutex> guard(m_imp->mutex);
    m_imp->scopedLoader.scope = scope;
    std::shared_ptr<TrainingLog> log = m_imp->Get(logId);
    // Whoever holds it now may change it: its header is taken from the log
    // while it is cached, and from its written file after.
    m_imp->store.Forget(logId);
    // Logs let go since the last request may have read their series: held
    // here, this one is not among those dropped.
    m_imp->Trim(SeriesBytesBound, WeighSeries);
    return log;
}

void LogManager::Unload(int logId)
{
    std::lock_guard<std::mutex> guard(m_imp->mutex);
    m_imp->Drop(logId);
}

bool LogManager::GetHeader(int logId, LogHeader& header)
{
    return GetHeader(logId, header.row, header.activityId);
}

bool LogManager::GetHeader(int logId, UpperGridData& row, int& activityId)
{
    std::lock_guard<std::mutex> guard(m_imp->mutex);
    if (m_imp->Contains(logId)) {
        const std::shared_ptr<TrainingLog> log = m_imp->Get(logId);
        if (!log)
            return false;
        auto lock = log->Lock();
        AssignHeader(HeaderOf(log->GetFields()), row, activityId);
        return true;
    }
    LogHeaderStore& store = m_imp->store;
    if (store.Known(logId, row, activityId))
        return true;
    if (m_imp->fileNames) {
        OpenStore();
        const std::string fileName = m_imp->fileNames->Call(logId);
        LogHeaderStore::Stamp stamp;
        // Stamped before the read: a file changed meanwhile will not match.
        const bool exists = LogHeaderStore::StampOf(fileName, stamp);
        if (!exists || !store.Check(logId, stamp, row, activityId)) {
            // A file written moments ago may be written again within the
            // same tick of the file system's clock, keeping its size: its
            // stamp would still match, and the store file would show the
            // old header in every later run. Such a header is kept for
            // this run only.
            const bool settled = exists && Settled(stamp);
            AssignHeader(store.Put(logId, ReadLogHeader(fileName), settled ? &stamp : nullptr), row, activityId);
        }
        return true;
    }
    if (!m_imp->scopedLoader.loader)
        return false;
    const std::unique_ptr<TrainingLog> log(m_imp->scopedLoader.loader->Call(logId, LoadScope::Header));
    if (!log)
        return false;
    AssignHeader(store.Put(logId, HeaderOf(log->GetFields()), nullptr), row, activityId);
    return true;
}

void LogManager::CheckHeaders(std::span<const int> logIds)
{
    std::lock_guard<std::mutex> guard(m_imp->mutex);
    if (!m_imp->fileNames)
        return;
    OpenStore();
    ConfirmStamps(logIds);
}

void LogManager::ConfirmStamps(std::span<const int> logIds)
{
    LogHeaderStore& store = m_imp->store;
    std::vector<int> ids;
    // The names one after the other, each ended by a zero byte: one block
    // rather than thousands of small ones.
    std::string text;
    std::vector<std::size_t> starts;
    for (int logId : logIds) {
        // The store's look-up first: it follows the order of the IDs.
        if (!store.Unchecked(logId) || m_imp->Contains(logId))
            continue;
        const std::string name = m_imp->fileNames->Call(logId);
        if (ids.empty()) {
            // Room for all at once, their names about as long as the first.
            ids.reserve(logIds.size());
            starts.reserve(logIds.size());
            text.reserve(logIds.size() * (name.size() + 8));
        }
        ids.push_back(logId);
        starts.push_back(text.size());
        text += name;
        text += '\0';
    }
    std::vector<const char*> names(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i)
        names[i] = text.c_str() + starts[i];
    std::vector<std::optional<LogHeaderStore::Stamp>> stamps(ids.size());
    LogHeaderStore::StampsOf(names, stamps);
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (stamps[i])
            store.Confirm(ids[i], *stamps[i]);
}

void LogManager::CheckStoredHeaders(const std::stop_token& stop)
{
    // Small batches: a caller waits for the lock at most one batch's time
    // (a fraction of a millisecond).
    constexpr std::size_t Batch = 256;
    try {
        std::vector<int> ids;
        ids.reserve(Batch);
        for (std::size_t at = 0;;) {
            std::lock_guard<std::mutex> guard(m_imp->mutex);
            if (stop.stop_requested() || !m_imp->fileNames)
                return;
            OpenStore();
            if (at >= m_imp->store.StoredCount())
                return;
            ids.clear();
            at = m_imp->store.UncheckedIds(at, Batch, ids);
            ConfirmStamps(ids);
        }
    } catch (...) {
        // Only ahead of time: what is left is stamped when it is shown.
    }
}

void LogManager::StopChecking()
{
    if (m_imp->checker.joinable()) {
        m_imp->checker.request_stop();
        m_imp->checker.join();
    }
    m_imp->checkerCounted.reset();
}

void LogManager::OpenStore()
{
    if (!m_imp->storeOpen) {
        m_imp->store.Open(m_imp->storeName);
        m_imp->storeOpen = true;
    }
}

void LogManager::SetFileNames(FileNames* names, std::string headerStore)
{
    StopChecking();
    std::lock_guard<std::mutex> guard(m_imp->mutex);
    m_imp->store.Save();
    m_imp->store.Open({});
    m_imp->storeName = std::move(headerStore);
    m_imp->storeOpen = false;
    m_imp->fileNames = names;
    if (names && !m_imp->storeName.empty()) {
        m_imp->checkerCounted.emplace("LogManager header checker");
        try {
            m_imp->checker = std::jthread([this](std::stop_token stop) { CheckStoredHeaders(stop); });
        } catch (const std::system_error&) {
            // No thread to be had: the grids stamp what they show themselves.
            m_imp->checkerCounted.reset();
        }
    }
}

void LogManager::SetLoader(Loader* loader)
{
    StopChecking();
    std::lock_guard<std::mutex> guard(m_imp->mutex);
    // The logs of the loader that goes are its diary's: none of them may be
    // handed out for another's ID of the same number. Those nobody holds
    // go now (writing their pending changes into their own files); a
    // holder keeps its log, which is no longer the cache's.
    if (loader != m_imp->scopedLoader.loader) {
        std::vector<std::shared_ptr<TrainingLog>> released;
        for (int logId : m_imp->scopedLoader.loaded)
            if (std::shared_ptr<TrainingLog> log = m_imp->Remove(logId))
                released.push_back(std::move(log));
        m_imp->scopedLoader.loaded.clear();
        released.clear();
    }
    m_imp->scopedLoader.loader = loader;
    // Another loader may mean other logs.
    m_imp->store.Save();
    m_imp->store.Open({});
    m_imp->storeOpen = false;
    // Without a loader the cache must see none, so that it caches nothing.
    m_imp->SetLoader(loader ? &m_imp->scopedLoader : nullptr);
}

void LogManager::ReleaseLoader(Loader* loader)
{
    {
        std::lock_guard<std::mutex> guard(m_imp->mutex);
        if (loader == nullptr || m_imp->scopedLoader.loader != loader)
            return;
    }
    SetFileNames(nullptr);
    SetLoader(nullptr);
}

void LogManager::Discard(int logId)
{
    std::shared_ptr<TrainingLog> log;
    {
        std::lock_guard<std::mutex> guard(m_imp->mutex);
        log = m_imp->Remove(logId);
        m_imp->store.Remove(logId);
    }
    // Outside the manager's lock: a holder may be using the log right now.
    if (log)
        log->Discard();
}

std::size_t LogManager::CachedCount() const
{
    std::lock_guard<std::mutex> guard(m_imp->mutex);
    return m_imp->Size();
}

std::size_t LogManager::CachedHeaderCount() const
{
    std::lock_guard<std::mutex> guard(m_imp->mutex);
    return m_imp->store.Size();
}

} // namespace Vaskel::Training
