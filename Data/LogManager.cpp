#include "Data/LogManager.h"

#include "Common/SWToolkit/ResourceMap.h"

#include <mutex>

namespace Vaskel::Training {

namespace {
constexpr std::uint32_t LowMark = 80;
constexpr std::uint32_t HighMark = 120;
} // namespace

class LogManagerImp : public SwToolkit::TResourceMap<int, TrainingLog> {
public:
    LogManagerImp() : TResourceMap(LowMark, HighMark) {}
    mutable std::mutex mutex;
};

LogManager::LogManager() : m_imp(std::make_unique<LogManagerImp>()) {}

LogManager::~LogManager() = default;

std::shared_ptr<TrainingLog> LogManager::GetLog(const int& logId)
{
    std::lock_guard<std::mutex> guard(m_imp->mutex);
    return m_imp->Get(logId);
}

void LogManager::SetLoader(Loader* loader)
{
    std::lock_guard<std::mutex> guard(m_imp->mutex);
    m_imp->SetLoader(loader);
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
