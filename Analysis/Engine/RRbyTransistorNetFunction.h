#pragma once
// The respiration rate picked out of a short-time spectrum of the
// beat-interval series: a fixed two-unit network rates every frequency of
// the breathing band from the frequency, the heart rate and two spectral
// characteristics; the frequency with the largest rated power wins.
//
// Inputs: 0 the spectra (width B > 1), 1 heart rate, 2 and 3 two spectral
// frequencies, optionally 4 a validity series (a point counts where it is
// not 0). Outputs: 0 the respiration frequency, 1 its power. One value
// per point on each. One thread at a time.
#include "Analysis/Dataflow/jigsawFunction.h"
#include "Analysis/Engine/netEvaluate.h"

#include <vector>

class RRbyTransistorNetFunction : public jigsawFunction {
public:
    // The breathing band in hertz.
    RRbyTransistorNetFunction(double lowerLimit, double upperLimit);

    void compute() override;
    std::string checkConfiguration() override;
    const struct jigsawFunction::inputLimits& inputLimits() const override;
    const struct jigsawFunction::outputSettings& outputSettings() const override;

    // The rating network (4 inputs: Hz, beats per minute × 0.005, Hz, Hz).
    static const netWeights network;

private:
    double m_lowerLimit;
    double m_upperLimit;
    bool m_hadEstimate = false; // set by the first valid point, never reset
    std::vector<double> m_spectrum;
};
