/*
 * Skips the leading heard samples, then recomputes the rest of the series in order, each value
 * from the one before, by model step or resting decay.
 */
#include "Analysis/Engine/epocThroughSilences.h"

#include "Analysis/Engine/trainingEffect.h"

void restThroughSilences(std::vector<double>& epoc, std::span<const double> intensity, const std::vector<bool>& heard,
                         double minutesPerSample)
{
    auto isHeard = [&](std::size_t i) { return i < heard.size() && heard[i] && i < intensity.size(); };
    std::size_t i = 0;
    while (i < epoc.size() && isHeard(i))
        ++i;
    // A recording that opens with silence starts from zero EPOC.
    double state = i > 0 ? epoc[i - 1] : 0.0;
    const double rest = decayFactor(minutesPerSample);
    for (; i < epoc.size(); ++i) {
        state = isHeard(i) ? epocStep(intensity[i], state, minutesPerSample) : state * rest;
        epoc[i] = state;
    }
}
