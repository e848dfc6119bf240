#pragma once
// A stored log waiting for analysis, and what the correction and the engine
// make of its beats on their own, with the same person values the worker
// hands them: for tests and the bench that set the worker beside the engine.
#include "Analysis/Engine/IBICorrection.h"
#include "Analysis/Engine/nux.h"
#include "Data/TrainingLog.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace Vaskel::Testing {

// The person every such log is stored for.
struct AnalysedPerson {
    static constexpr int Age = 35;
    static constexpr int Height = 175;
    static constexpr double Weight = 70.0;
    static constexpr int MaxHr = 185;
    static constexpr double MaxMet = 12.0;
    static constexpr double LungVolume = 5.0;
};

// Seconds of the beats, as a downloaded log's duration is stored.
inline double DurationOf(const std::vector<double>& beats)
{
    double total = 0;
    for (double beat : beats)
        total += beat;
    return std::floor(total / 1000.0);
}

// Writes the log `id` at `path`: type 6 (waiting), the person above, heart
// rate limits, the beats and, when given, an altitude series. False when the
// file could not be written.
inline bool StoreWaitingLog(const std::string& path, int id, const std::vector<double>& beats, int storeInterval,
                            int lowLimit, int highLimit, const std::vector<int>& altitudes = {})
{
    Training::TrainingLog log(path);
    log.GetLogId().SetValue(id);
    log.GetLogName().SetValue("Run " + std::to_string(id));
    log.GetAthleteName().SetValue("Ann");
    log.GetLogType().SetValue(6);
    log.GetStoreInterval().SetValue(storeInterval);
    log.GetLogNxActivityClass().SetValue(5.0);
    log.GetLogNxAge().SetValue(AnalysedPerson::Age);
    log.GetLogNxLength().SetValue(AnalysedPerson::Height);
    log.GetLogWeight().SetValue(AnalysedPerson::Weight);
    log.GetLogNxIsMale().SetValue(true);
    log.GetLogNxMaxHr().SetValue(AnalysedPerson::MaxHr);
    log.GetLogNxMaxMet().SetValue(AnalysedPerson::MaxMet);
    log.GetLogNxLungVolume().SetValue(AnalysedPerson::LungVolume);
    log.GetHrLowLimit().SetValue(lowLimit);
    log.GetHrHighLimit().SetValue(highLimit);
    log.GetDuration().SetValue(DurationOf(beats));
    log.GetIbiSamples().SetValue(beats);
    if (!altitudes.empty())
        log.GetAltitudeSamples().SetValue(altitudes);
    return log.Save();
}

// The correction of the beats and one run of a fresh engine given the
// corrected beats, their artifact flags and the person above.
inline void CorrectAndAnalyse(const std::vector<double>& beats, int storeInterval, IBICorrection& correction,
                              nux& engine)
{
    correction.correct(beats.data(), static_cast<std::int32_t>(beats.size()));
    const std::int32_t count = correction.correctedCount();
    engine.setAge(AnalysedPerson::Age);
    engine.setHeight(AnalysedPerson::Height);
    engine.setWeight(AnalysedPerson::Weight);
    engine.setSex(true);
    engine.setMaximalHR(AnalysedPerson::MaxHr);
    engine.setMaximalMET(AnalysedPerson::MaxMet);
    engine.setVitalCapacity(AnalysedPerson::LungVolume);
    engine.setOutputInterval(storeInterval);
    engine.setIBI(correction.correctedSeries(), count);
    engine.setArtifacts(correction.artifactFlags(), count);
    engine.analyze();
}

} // namespace Vaskel::Testing
