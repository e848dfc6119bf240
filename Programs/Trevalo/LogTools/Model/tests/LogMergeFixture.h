#pragma once
// The log communicator plugged into a data module over a fresh database,
// with helpers that store a watch log and a belt log of the same exercise.
#include "Data/tests/TrDataLogsFixture.h"
#include "LogTools/LogCommunicator.h"

#include <string>
#include <vector>

namespace Vaskel::Testing {

inline void PlugCommunicator(TTrData* data)
{
    Training::PlugDataModule(SwToolkit::TSingleton<Training::LogCommunicator>::Instance(), data);
}

struct StoredLogSpec {
    std::string name;
    double start;        // date-time, days
    double duration;     // seconds
    std::vector<int> intervals;
    std::vector<int> heartRates;
};

// Fills a log the way a download does, from the given description.
inline void FillLog(Training::TrainingLog& log, const StoredLogSpec& spec)
{
    log.GetLogName().SetValue(spec.name);
    log.GetStartTime().SetValue(spec.start);
    log.GetDuration().SetValue(spec.duration);
    log.GetIbiSamples().SetValue(std::vector<double>(spec.intervals.begin(), spec.intervals.end()));
    log.GetHrSamples().SetValue(spec.heartRates);
    log.GetStoreInterval().SetValue(1);
}

} // namespace Vaskel::Testing
