/*
 * Runs artifactCorrection on a plain array and copies its vectors into arrays the object owns,
 * with exceptions turned into a return code.
 */
#include "Analysis/Engine/IBICorrection.h"

#include <algorithm>
#include <limits>

#include "Analysis/Engine/artifactCorrection.h"

const char* IBICorrection::version()
{
    return "2.1.2";
}

std::int32_t IBICorrection::correct(const double* intervals, std::int32_t intervalCount)
{
    // The old result goes first, so that either error return leaves null arrays and zero counts.
    corrected.reset();
    flags.reset();
    count = 0;
    flaggedCount = 0;
    if (intervals == nullptr || intervalCount < 1)
        return 1;
    try {
        artifactCorrection correction;
        correction.correct(intervals, intervalCount);
        const std::size_t n = correction.correctedIntervals.size();
        if (n != correction.correctedFlags.size() || n > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
            return 2;
        auto values = std::make_unique<double[]>(n);
        auto marks = std::make_unique<double[]>(n);
        std::copy(correction.correctedIntervals.begin(), correction.correctedIntervals.end(), values.get());
        std::int32_t marked = 0;
        for (std::size_t i = 0; i < n; ++i) {
            marks[i] = correction.correctedFlags[i] ? 1.0 : 0.0;
            marked += correction.correctedFlags[i] ? 1 : 0;
        }
        // The members are filled only here, after the allocations and copies that may throw, so a
        // failure leaves no half result.
        corrected = std::move(values);
        flags = std::move(marks);
        count = static_cast<std::int32_t>(n);
        flaggedCount = marked;
        return 0;
    } catch (...) {
        return 2;
    }
}
