/*
 * Connects the model to its two events, at construction or later when the owner asks, and turns
 * seconds from the log start into sample positions.
 */
#include "Programs/Trevalo/LogDetails/Model/TrainingLogDetailsModel.h"

#include "Data/LogManager.h"

namespace Vaskel::Training {

TrainingLogDetailsModel::TrainingLogDetailsModel(LogManager& logs, bool subscribe) : m_logs(logs)
{
    if (subscribe)
        SubscribeEvents();
    m_sampleIndex.SetValue(0);
    m_isManualLog.SetValue(true);
}

void TrainingLogDetailsModel::SubscribeEvents()
{
    // The null checks make a second call harmless: no handler is subscribed twice.
    if (!m_refreshLogDetailsObserver)
        m_refreshLogDetailsObserver =
            std::make_unique<RefreshObserver>(this, &TrainingLogDetailsModel::OnRefreshLogDetails);
    if (!m_timeWindowObserver)
        m_timeWindowObserver = std::make_unique<TimeWindowObserver>(this, &TrainingLogDetailsModel::OnTimeWindow);
}

TrainingLogDetailsModel::TrainingLogDetailsModel() : TrainingLogDetailsModel(LogManager::Instance()) {}

TrainingLogDetailsModel::~TrainingLogDetailsModel()
{
    m_timeWindowObserver.reset();
    m_refreshLogDetailsObserver.reset();
}

long TrainingLogDetailsModel::Position(double seconds) const
{
    const int interval = m_storeInterval.GetValue();
    if (interval == 0)
        return 0;
    // The cast drops the fraction: 95 s at an interval of 10 s is position 9.
    return static_cast<long>(seconds / interval);
}

} // namespace Vaskel::Training
