/*
 * Fills a log with fixed header values and eleven series, all built from one integer and one real
 * pattern, and saves it once everything is set.
 */
#include "bench/common/DayLog.h"

#include "Data/LogManager.h"

#include <vector>

namespace Vaskel::ZkTools::Bench {

void WriteDayLog(const std::string& path, int id)
{
    Training::TrainingLog log(path);
    log.GetLogId().SetValue(id);
    log.GetStoreInterval().SetValue(1);
    // At a store interval of one second the duration equals the sample count; change the two
    // together.
    log.GetDuration().SetValue(DaySeconds);
    log.GetStartTime().SetValue(45000.25);
    std::vector<int> ints(DaySeconds);
    std::vector<double> doubles(DaySeconds);
    for (int i = 0; i < DaySeconds; ++i) {
        // The integers run from 100 to 179 and start over at sample 80; the reals run from 0 to
        // 99.5 and start over at sample 200.
        ints[static_cast<std::size_t>(i)] = 100 + i % 80;
        doubles[static_cast<std::size_t>(i)] = 0.5 * (i % 200);
    }
    log.GetHrSamples().SetValue(ints);
    log.GetAltitudeSamples().SetValue(ints);
    log.GetVentilationSamples().SetValue(ints);
    log.GetVo2Samples().SetValue(ints);
    log.GetRespirationSamples().SetValue(ints);
    log.GetCadenceSamples().SetValue(ints);
    log.GetTempSamples().SetValue(ints);
    log.GetEffortSamples().SetValue(doubles);
    log.GetSpeedSamples().SetValue(doubles);
    log.GetDistanceSamples().SetValue(doubles);
    log.GetEnergySamples().SetValue(doubles);
    log.Save();
}

} // namespace Vaskel::ZkTools::Bench
