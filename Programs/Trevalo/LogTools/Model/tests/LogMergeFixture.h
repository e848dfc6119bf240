#pragma once
// The log communicator plugged into a data module over a fresh database,
// with helpers that store a watch log and a belt log of the same exercise.
#include "Data/tests/TrDataLogsFixture.h"
#include "LogTools/LogCommunicator.h"
#include "Programs/Trevalo/LogTools/Model/LogMergeController.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace Vaskel::Testing {

inline void PlugCommunicator(TTrData* data)
{
    Training::PlugDataModule(SwToolkit::TSingleton<Training::LogCommunicator>::Instance(), data);
}

// A data module over a fresh database with the communicator plugged in and
// one athlete, Anna, whose logs the tests merge.
class MergeDiaryFixture : public TrDataLogsFixture {
protected:
    void SetUp() override
    {
        TrDataLogsFixture::SetUp();
        PlugCommunicator(m_data.get());
        m_athlete = NewTestAthlete("Anna");
    }
    void TearDown() override
    {
        PlugCommunicator(nullptr);
        TrDataLogsFixture::TearDown();
    }

    int m_athlete = -1;
};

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

// The wizard's steps up to the alignment: the watch log and the belt log
// picked and loaded, their beats aligned.
inline void LoadAndAlign(Training::LogMergeController& controller, int watch, int belt)
{
    controller.GetSelectedLogId().SetValue(watch);
    controller.GetLoadWatchLogCommand().Execute();
    controller.GetSelectedLogId().SetValue(belt);
    controller.GetLoadBeltLogCommand().Execute();
    controller.GetCreateCorrectorCommand().Execute();
}

// One heart's beats in pairs of 2 s, pair k at 2k s of the session: 900 + d
// and 1100 - d ms, d = 37k mod 100, so that no stretch of pairs matches
// another; every pair beats at 60 per minute, no beat faster than 60000 /
// 900 = 66.7 or slower than 60000 / 1100 = 54.5 per minute. Pairs `from`
// to `to` (not included).
inline std::vector<int> Pairs(int from, int to)
{
    std::vector<int> beats;
    for (int k = from; k < to; ++k) {
        const int d = 37 * k % 100;
        beats.push_back(900 + d);
        beats.push_back(1100 - d);
    }
    return beats;
}

inline std::vector<int> Joined(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> beats;
    for (const std::vector<int>& part : parts)
        beats.insert(beats.end(), part.begin(), part.end());
    return beats;
}

} // namespace Vaskel::Testing
