#pragma once
// Averages value series over their windows. Without a confidence input each
// output is the cut-off-Hanning-weighted mean of its input's window. With
// one, input 0 is a confidence series (already shaped by its window
// shape): output 0 is its window sum and output i the confidence-weighted
// mean of input i; a window without confidence repeats the last result
// that came from a full, confident window (or, before there is one, gives
// the plain weighted mean).
//
// Every input has input 0's width, window, delay and step. One output per
// input. checkConfiguration forgets the remembered results. One thread at
// a time.
//
// Also RRcheckFunction, the range check that follows the weighting of the
// respiration rate.
#include "Analysis/Dataflow/jigsawFunction.h"
#include "Analysis/Dataflow/windowShape.h"

#include <vector>

class confidenceWeightingFunction : public jigsawFunction {
public:
    explicit confidenceWeightingFunction(bool confidenceInput) : m_confidenceInput(confidenceInput) {}

    void compute() override;
    std::string checkConfiguration() override;
    const struct jigsawFunction::inputLimits& inputLimits() const override;
    const struct jigsawFunction::outputSettings& outputSettings() const override;

private:
    // The window of input i weighted by the piece's own cut-off Hanning weights.
    qScalar weightedMean(int i) const;
    qScalar confidentMean(int i, const quantity& confidence, double total);

    std::vector<qScalar> m_rememberedValues; // per value input; empty scalar until set
    double m_minimumConfidence = 0;
    bool m_confidenceInput;
    cutOffHanningWindow m_weights;
};

// Each respiration rate limited to the physiological range, 6 to 100 per
// minute. Input 0 respiration rate (a frequency); output 0 "correctedRR".
class RRcheckFunction : public jigsawFunction {
public:
    void compute() override;
    const struct jigsawFunction::inputLimits& inputLimits() const override;
    const struct jigsawFunction::outputSettings& outputSettings() const override;
};
