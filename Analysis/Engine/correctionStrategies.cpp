#include "Analysis/Engine/correctionStrategies.h"

#include <cmath>
#include <limits>

using ac = artifactCorrection;

double dummyCorrection::correctRun(std::int32_t start, std::int32_t end, const std::vector<ac::beatKind>&,
                                   const double* intervals, double before, double after, std::vector<double>& values,
                                   std::vector<ac::resultKind>& kinds, const double&, std::int32_t position)
{
    const std::int32_t m = end - start;
    values.push_back(before);
    kinds.push_back(ac::unchanged);
    values.insert(values.end(), intervals + start, intervals + end);
    kinds.insert(kinds.end(), m, ac::keptArtifact);
    values.push_back(after);
    kinds.push_back(ac::unchanged);

    // Distance of the run (and of the beat after it) from the line between
    // the anchors. A trailing run has no beat after it: that term is left
    // out, the divisor kept.
    const double slope = (after - before) / (m + 1);
    const std::int32_t last = position == ac::trailingRun ? m - 1 : m;
    double cost = 0;
    for (std::int32_t i = 0; i <= last; ++i)
        cost += std::fabs(intervals[start + i] - before - i * slope);
    return cost / (m + 2);
}

double linearCorrection::correctRun(std::int32_t start, std::int32_t end, const std::vector<ac::beatKind>&,
                                    const double*, double before, double after, std::vector<double>& values,
                                    std::vector<ac::resultKind>& kinds, const double& duration, std::int32_t position)
{
    const std::int32_t m = end - start;
    const double mean = (before + after) * 0.5;
    const double beats = std::floor(duration / mean + 0.5);
    if (!(beats <= maxFilledBeats))  // not-a-number included
        return std::numeric_limits<double>::infinity();

    if (beats >= 1) {
        const std::int64_t g = static_cast<std::int64_t>(beats);
        const double step = (after - before) / (beats + 1);
        const double offset = duration / beats - mean;
        values.reserve(static_cast<std::size_t>(g) + 2);
        kinds.reserve(static_cast<std::size_t>(g) + 2);
        values.push_back(before);
        kinds.push_back(ac::unchanged);
        for (std::int64_t i = 1; i <= g; ++i)
            values.push_back(before + static_cast<double>(i) * step + offset);
        kinds.insert(kinds.end(), static_cast<std::size_t>(g), g < m ? ac::merged : ac::interpolated);
        values.push_back(after);
        kinds.push_back(ac::unchanged);
        return std::fabs(offset) * beats / (beats + 2);
    }

    // Shorter than half a beat: the run's time goes to the shorter anchor
    // (the earlier on a tie), in a leading run always to the real beat after.
    const bool toBefore = before <= after && position != ac::leadingRun;
    values.push_back(toBefore ? before + duration : before);
    kinds.push_back(toBefore ? ac::merged : ac::unchanged);
    values.push_back(toBefore ? after : after + duration);
    kinds.push_back(toBefore ? ac::unchanged : ac::merged);
    return duration * 0.5;
}
