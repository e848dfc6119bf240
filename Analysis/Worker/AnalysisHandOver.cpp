// The worker's steps that run on the main thread while the worker waits:
// they alone write into the shared log, its file and the database.
#include "Analysis/Engine/epocThroughSilences.h"
#include "Analysis/Engine/trainingEffect.h"
#include "Analysis/Worker/AnalysisEvents.h"
#include "Analysis/Worker/AnalysisRules.h"
#include "Analysis/Worker/thrAnalyze.h"
#include "Common/SWToolkit/ErrorLog.h"
#include "Common/SWToolkit/FormatResString.h"
#include "Data/AnalysisStore.h"
#include "Data/CoachAthleteHandler.h"
#include "Data/HeartRateGaps.h"
#include "Data/LogManager.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

using Vaskel::DebugTrace;
using Vaskel::Training::TrainingLog;
namespace Rules = Vaskel::Analysis;
namespace Events = Vaskel::ValueEvents;

namespace {

int AnalysedType(int logType)
{
    return (logType == 10 || logType == 11) ? 10 : 3;
}

// A result truncated toward zero to a whole number. The engine's arithmetic
// leaves a few units in the last place on whole results (beats of 750 ms give
// 79.99999999999997 per minute): a value that close to a whole number is that
// number, or a steady 80 per minute would be stored as 79. A result the
// engine could not reach (not a number: a log too short for its longest
// window) is stored as 0, not as whatever the conversion would make of it.
int WholeTowardZero(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double nearest = std::round(value);
    if (std::abs(value - nearest) <= 1e-9 * std::max(1.0, std::abs(value)))
        return static_cast<int>(nearest);
    return static_cast<int>(value);
}

// At most `limit` values, converted to the element type of the container
// (a std::vector, or the Series a log's field holds).
template <class Container>
Container SeriesOf(const std::unique_ptr<double[]>& data, std::int32_t length, std::int32_t limit)
{
    using T = typename Container::value_type;
    const std::int32_t n = std::max(0, std::min(length, limit));
    Container values(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) {
        const double value = data[static_cast<std::size_t>(i)];
        if constexpr (std::is_integral_v<T>)
            values[static_cast<std::size_t>(i)] = WholeTowardZero(value);
        else
            values[static_cast<std::size_t>(i)] = value;
    }
    return values;
}

// The analysis' EPOC with the model at rest through the gaps, on the
// intensity the analysis found for each stored sample.
void RestThroughGaps(Vaskel::Storage::Series<double>& epoc, const nux& engine,
                     const Vaskel::Training::HeartRateGaps& gaps, int storeInterval)
{
    std::vector<double> curve(epoc.begin(), epoc.end());
    std::vector<double> intensity(static_cast<std::size_t>(std::max(0, engine.intensityLength)));
    for (std::size_t i = 0; i < intensity.size(); ++i)
        intensity[i] = engine.intensityData[i] / 100.0;
    const std::vector<bool> heard = Rules::HeardMask(curve.size(), gaps, storeInterval);
    restThroughSilences(curve, intensity, heard, storeInterval / 60.0);
    std::copy(curve.begin(), curve.end(), epoc.begin());
}

// The highest EPOC the log keeps for a heard second, the peak its curve
// shows; the engine's own maximum only when the log keeps no EPOC.
double HeardPeak(const Vaskel::Storage::Series<double>& epoc, double engineMaximum,
                 const Vaskel::Training::HeartRateGaps& gaps, int storeInterval)
{
    if (epoc.empty())
        return std::isfinite(engineMaximum) ? std::max(0.0, engineMaximum) : 0.0;
    double peak = 0.0;
    for (std::size_t i = 0; i < epoc.size(); ++i)
        if (!Vaskel::Training::InHeartRateGap(gaps, i, storeInterval) && std::isfinite(epoc[i]))
            peak = std::max(peak, epoc[i]);
    return peak;
}

// Where a log's stored samples heard nothing. Without such a sample the
// engine's own summary values stand: they are those of every second.
struct Silences {
    Silences(const Vaskel::Training::HeartRateGaps& gaps, int storeInterval, std::size_t count)
        : heard(Rules::HeardMask(gaps.empty() || storeInterval < 1 ? 0 : count, gaps, storeInterval)),
          any(std::find(heard.begin(), heard.end(), false) != heard.end())
    {
    }
    // The largest stored sample heard, or the engine's maximum truncated
    // as the samples are.
    int MaximumOf(const Vaskel::Storage::Series<int>& samples, double engineMaximum) const
    {
        return any ? Rules::HeardMaximum(samples, heard) : WholeTowardZero(engineMaximum);
    }
    const std::vector<bool> heard;
    const bool any;
};

template <class Container>
void LengthenTo(Container& series, std::size_t length)
{
    using T = typename Container::value_type;
    const T last = series.empty() ? T{} : series.back();
    if (series.size() < length)
        series.resize(length, last);
}

} // namespace

void TthrAnalyze::PrepareNextLog()
{
    {
        std::lock_guard lock(m_mutex);
        FCurrentLogId = FQueue.front();
        FQueue.pop_front();
    }
    // Read whole: the worker corrects its beats and the save after the
    // analysis rewrites every series.
    std::shared_ptr<TrainingLog> log = CurrentLog(true);
    m_currentGone = !log;
    if (!log) {
        DebugTrace().Write("Analyze log ") << FCurrentLogId << " skipped: the log is gone\n";
        return;
    }
    auto lock = log->Lock();
    try {
        trainingEffect effect(log->GetLogNxActivityClass().GetValue());
        log->GetLogPersonalEpocLevel1().SetValue(Rules::RoundHalfEven(effect.epocForLevel(2.0)));
        log->GetLogPersonalEpocLevel2().SetValue(Rules::RoundHalfEven(effect.epocForLevel(3.0)));
        log->GetLogPersonalEpocLevel3().SetValue(Rules::RoundHalfEven(effect.epocForLevel(4.0)));
        log->GetLogPersonalEpocLevel4().SetValue(Rules::RoundHalfEven(effect.epocForLevel(5.0)));
    } catch (const teException& error) {
        // The EPOC limits stay; the store interval below is still made valid,
        // otherwise the engine would refuse the log for its output interval.
        DebugTrace().Write("Analyze log ") << FCurrentLogId << ": " << error.message() << "\n";
    }
    const int storeInterval = log->GetStoreInterval().GetValue();
    if (storeInterval < 1 || storeInterval > 10)
        log->GetStoreInterval().SetValue(10);
    // Saved with the pass's results (or its unanalysable mark): one save per pass.
    lock.unlock();
    // The activity class lives in the database; without one there is no batch.
    if (FDataModule)
        UpdateActivityClass(*log);
}

void TthrAnalyze::StoreResults()
{
    std::shared_ptr<TrainingLog> log = CurrentLog();
    if (!log)
        return;
    {
        auto lock = log->Lock();
        TrainingLog& l = *log;
        nux& engine = *FEngine;
        const int s = l.GetStoreInterval().GetValue();
        const double duration = l.GetDuration().GetValue();
        auto limitOf = [&](std::int32_t count) {
            if (s > 0 && static_cast<double>(count) * s > duration)
                return static_cast<std::int32_t>(duration / s);
            return count;
        };

        Vaskel::Training::TrainingLogFields& fields = l.GetFields();
        TakeCorrectedInto(l);
        l.GetLogAnalyzed().SetValue(true);
        // The series are made in the fields' own type and moved in; the heart
        // rate alone goes through a std::vector for its statistics.
        using Vaskel::Storage::Series;
        auto hr = SeriesOf<std::vector<int>>(engine.hrData, engine.hrLength, limitOf(engine.hrLength));
        auto epoc = SeriesOf<Series<double>>(engine.fatigueData, engine.fatigueLength, limitOf(engine.fatigueLength));
        auto ventilation = SeriesOf<Series<int>>(engine.ventilationData, engine.ventilationLength,
                                                 limitOf(engine.ventilationLength));
        auto respiration = SeriesOf<Series<int>>(engine.rrData, engine.rrLength, limitOf(engine.rrLength));
        auto vo2 = SeriesOf<Series<int>>(engine.vo2Data, engine.vo2Length, limitOf(engine.vo2Length));
        auto energy = SeriesOf<Series<double>>(engine.kcalData, engine.kcalLength, limitOf(engine.kcalLength));

        // The seconds of a gap hold what the analysis drew over a silence:
        // EPOC rests there, and the summary counts only what was heard.
        const Vaskel::Training::HeartRateGaps gaps = Vaskel::Training::ReadHeartRateGaps(l);
        const Silences silences(gaps, s, std::max({energy.size(), vo2.size(), respiration.size(), ventilation.size()}));
        l.GetTotalEnergyConsumption().SetValue(WholeTowardZero(
            silences.any ? Rules::EnergyAtWork(energy, gaps, s) : engine.totalEnergyConsumption()));
        if (!gaps.empty() && s > 0)
            RestThroughGaps(epoc, engine, gaps, s);
        const double peakEpoc = HeardPeak(epoc, engine.maximalFatigue(), gaps, s);
        // Kept with its decimals: the details, the graph and the print
        // round the one value alike.
        l.GetPeakEpoc().SetValue(peakEpoc);
        l.GetLogType().SetValue(AnalysedType(l.GetLogType().GetValue()));
        const double levels[4] = {l.GetLogPersonalEpocLevel1().GetValue(), l.GetLogPersonalEpocLevel2().GetValue(),
                                  l.GetLogPersonalEpocLevel3().GetValue(), l.GetLogPersonalEpocLevel4().GetValue()};
        l.GetTrainingEffect().SetValue(Rules::TrainingEffectFor(peakEpoc, levels));
        // The athlete's maxima grow from these: with silences, only the
        // samples heard give them.
        l.GetMaxOxygenConsumption().SetValue(silences.MaximumOf(vo2, engine.maximalVO2InSession()));
        l.GetMaxBreathingFrequency().SetValue(silences.MaximumOf(respiration, engine.maximalRRInSession()));
        l.GetMaxVentilation().SetValue(silences.MaximumOf(ventilation, engine.maximalVentilationInSession()));

        const Rules::HeartRateStatistics statistics =
            Rules::HeartRateStatisticsOf(Vaskel::Training::HeardSamples(hr, gaps, s), l.GetHrLowLimit().GetValue(),
                                         l.GetHrHighLimit().GetValue(), s);
        const std::vector<int> altitudes = l.GetAltitudeSamples().GetValue();
        if (hr.size() < altitudes.size()) {
            LengthenTo(hr, altitudes.size());
            LengthenTo(epoc, altitudes.size());
            LengthenTo(ventilation, altitudes.size());
            LengthenTo(respiration, altitudes.size());
            LengthenTo(vo2, altitudes.size());
            LengthenTo(energy, altitudes.size());
        }
        fields.HrSamples.Set() = hr;
        fields.EffortSamples.Set() = std::move(epoc);
        fields.VentilationSamples.Set() = std::move(ventilation);
        fields.RespirationSamples.Set() = std::move(respiration);
        fields.Vo2Samples.Set() = std::move(vo2);
        fields.EnergySamples.Set() = std::move(energy);
        l.GetMinHr().SetValue(statistics.Min);
        l.GetMaxHr().SetValue(statistics.Max);
        l.GetAvgHr().SetValue(statistics.Avg);
        l.GetSecondsAbove().SetValue(statistics.SecondsAbove);
        l.GetSecondsBelow().SetValue(statistics.SecondsBelow);
        l.GetSecondInside().SetValue(statistics.SecondsInside);
        l.Save();
    }

    if (FDataModule) {
        FDataModule->StoreLogSummary(FCurrentLogId);
        if (Vaskel::SwToolkit::TSingleton<Vaskel::TCoachAthleteHandler>::Instance().GetLoggedUser().UpdatePP) {
            int maxHr, maxRespiration, maxVentilation;
            {
                auto lock = log->Lock();
                maxHr = log->GetMaxHr().GetValue();
                maxRespiration = log->GetMaxBreathingFrequency().GetValue();
                maxVentilation = log->GetMaxVentilation().GetValue();
            }
            FDataModule->RaiseAthleteMaxima(FCurrentLogId, maxHr, maxRespiration, maxVentilation);
        }
    }

    Events::RefreshLocalDataEvent::Publisher().Notify(Events::RefreshLocalDataEvent(Events::RefreshLocalData{}));
    Events::LogMergeEvent::Publisher().Notify(Events::LogMergeEvent(Events::LogMerge{FCurrentLogId}));

    bool announce;
    {
        auto lock = log->Lock();
        announce = !Rules::HasAltitude(log->GetAltitudeSamples().GetValue()) && log->GetStoreInterval().GetValue() == 1;
    }
    if (announce)
        Events::LogIsAnalyzedEvent::Publisher().Notify(Events::LogIsAnalyzedEvent(Events::LogIsAnalyzed{log}));
}

void TthrAnalyze::TakeCorrectedInto(TrainingLog& log)
{
    // Moved in once: a step that fails after this one (and marks the log)
    // leaves the series where it is.
    if (!m_corrected)
        return;
    log.GetFields().CorrectedSamples.Set() = std::move(*m_corrected);
    m_corrected.reset();
}

void TthrAnalyze::MarkLogUnanalyzable()
{
    std::shared_ptr<TrainingLog> log = CurrentLog();
    if (!log)
        return;
    int type;
    {
        auto lock = log->Lock();
        type = AnalysedType(log->GetLogType().GetValue());
        TakeCorrectedInto(*log);
        log->GetLogType().SetValue(type);
        log->Save();
    }
    if (FDataModule)
        FDataModule->SetLogItemType(FCurrentLogId, type);
    Events::RefreshLocalDataEvent::Publisher().Notify(Events::RefreshLocalDataEvent(Events::RefreshLocalData{}));
    AnnounceNoResults();
}

void TthrAnalyze::AnnounceNoResults()
{
    Events::LogNotAnalyzedEvent::Publisher().Notify(Events::LogNotAnalyzedEvent(Events::LogNotAnalyzed{FCurrentLogId}));
}
