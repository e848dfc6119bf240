#include "Data/LogManager.h"

#include "Common/SWToolkit/ResourceMap.h"

#include <mutex>

namespace Vaskel::Training {

namespace {
constexpr std::uint32_t LowMark = 80;
constexpr std::uint32_t HighMark = 120;

// The cache knows only IDs: this hands the registered loader the scope of
// the request under way (set under the manager's lock before each Get).
class ScopedLoader final : public SwToolkit::IFunction1<TrainingLog*, const int&> {
public:
    TrainingLog* Call(const int& logId) override { return loader->Call(logId, scope); }

    LogManager::Loader* loader = nullptr;   // not owned
    LogManager::LoadScope scope = LogManager::LoadScope::Header;
};
} // namespace

class LogManagerImp : public SwToolkit::TResourceMap<int, TrainingLog> {
public:
    LogManagerImp() : TResourceMap(LowMark, HighMark) {}
    mutable std::mutex mutex;
    ScopedLoader scopedLoader;
};

LogManager::LogManager() : m_imp(std::make_unique<LogManagerImp>()) {}

LogManager::~LogManager() = default;

std::shared_ptr<TrainingLog> LogManager::GetLog(const int& logId, LoadScope scope)
{
    std::lock_guard<std::mutex> guard(m_imp->mutex);
    m_imp->scopedLoader.scope = scope;
    return m_imp->Get(logId);
}

void LogManager::SetLoader(Loader* loader)
{
    std::lock_guard<std::mutex> guard(m_imp->mutex);
    m_imp->scopedLoader.loader = loader;
    // Without a loader the cache must see none, so that it caches nothing.
    m_imp->SetLoader(loader ? &m_imp->scopedLoader : nullptr);
}

void LogManager::Discard(int logId)
{
    std::shared_ptr<TrainingLog> log;
    {
        std::lock_guard<std::mutex> guard(m_imp->mutex);
        log = m_imp->Remove(logId);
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

} // namespace Vaskel::Training
