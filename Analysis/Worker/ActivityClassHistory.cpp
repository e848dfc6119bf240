/*
 * Gathers an athlete's recent logs in one pass into a session count, a sum of peaks, a time span
 * and a starting class. An activityClass built from the first three then moves that class by at
 * most one table row. Failures return as negative numbers, on which UpdateActivityClass keeps the
 * class.
 */
#include "Analysis/Worker/ActivityClassHistory.h"

#include "Analysis/Engine/trainingEffect.h"
#include "Analysis/Worker/AnalysisRules.h"

#include <cmath>

namespace Vaskel::Analysis {

double ComputeActivityClass(Training::IAnalysisStore& data, int athleteId, SwToolkit::TDateTime start)
{
    try {
        const std::optional<Training::IAnalysisStore::TrainingHistory> history = data.GetTrainingHistory(athleteId, start);
        if (!history)
            return -1;
        double previous = history->ActivityClass;
        SwToolkit::TDateTime earliest = start;
        double best = 0;
        int count = 0;
        double sum = 0;
        for (const Training::IAnalysisStore::RecentLog& log : history->Logs) {
            // The history weighs whole peaks, as logs stored them before
            // their decimals were kept: a rest whose peak rounds to 0 is no
            // session.
            const double peak = RoundHalfEven(log.PeakEpoc);
            if (!(peak > 0))
                continue;
            const double days = start - log.StartTime;
            // Logs aged 2, 6.5 and 9 days give the class of the 6.5-day one; an age of 0 never
            // qualifies.
            if (days < 7 && days > best && log.SampleInterval != 0) {
                best = days;
                previous = log.LogActivityClass;
            }
            ++count;
            sum += peak;
            if (log.StartTime < earliest)
                earliest = log.StartTime;
        }
        // Without a counted session, earliest still equals start, so the span is 0 and ends here
        // too.
        if (start - earliest <= 7)
            return -2;
        // Part days are dropped: a span of 20.8 days is passed as 20.
        const activityClass earned(static_cast<int>(std::trunc(start - earliest)), count, sum);
        return earned.update(previous);
    } catch (...) {
        return -1;
    }
}

} // namespace Vaskel::Analysis
